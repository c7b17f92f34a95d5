/*
 * Passes the permission question on to the system's screen grabber.
 */
#include "core/permissions/SystemPermissionChecker.h"

#include "platform/screens/ScreenGrabber.h"

bool SystemPermissionChecker::hasScreenRecordingPermission() const
{
    return ScreenGrabber::system()->hasPermission();
}
