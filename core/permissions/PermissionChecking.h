#pragma once

// Questions about what the desktop lets the program do.
class PermissionChecking {
public:
    virtual ~PermissionChecking() = default;
    // Whether screen pictures show other programs' windows (an X11 display: yes; a Wayland session: no).
    virtual bool hasScreenRecordingPermission() const = 0;
};
