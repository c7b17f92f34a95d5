#pragma once

#include <QString>

// The X11 class hint (WM_CLASS) of a window: the instance name and the class name, either may be empty.
struct WindowClass {
    QString instanceName;
    QString className;
};
