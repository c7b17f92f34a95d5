#pragma once

#include "core/permissions/PermissionChecking.h"

// The desktop's answers, asked afresh at every call.
class SystemPermissionChecker final : public PermissionChecking {
public:
    bool hasScreenRecordingPermission() const override;
};
