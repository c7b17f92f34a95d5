#pragma once

#include "shell/updates/UpdateCheckResult.h"

// Shows the result of a user's update check in a message box: a newer version with a button that opens its page
// in the browser, the news that the program is up to date, or why the check failed.
namespace UpdateAnnouncement {

void present(const UpdateCheckResult &result);

} // namespace UpdateAnnouncement
