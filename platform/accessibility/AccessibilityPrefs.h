#pragma once

#include <optional>

// The desktop's Reduce Motion and Reduce Transparency preferences, read when asked.
// GNOME: org.gnome.desktop.interface enable-animations = false reduces motion; org.gnome.desktop.a11y.interface
// high-contrast = true reduces transparency. Without those schemas both are off.
// Tests set an in-process override, which wins over the desktop until cleared.
class AccessibilityPrefs {
public:
    static bool reduceMotion();
    static bool reduceTransparency();

    static void setReduceMotionOverride(std::optional<bool> value);
    static void setReduceTransparencyOverride(std::optional<bool> value);
    static void clearOverrides();
};
