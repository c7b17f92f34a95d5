/*
 * Forwards each screen recording permission check to the system's screen grabber.
 */
#include "core/SystemPermissionChecker.h"

#include "platform/ScreenGrabber.h"

bool SystemPermissionChecker::hasScreenRecordingPermission() const
{
    return ScreenGrabber::system()->hasPermission();
}
