#pragma once

#include "g_drive_auth_context.h"

#include <QString>

#include <optional>

// Why Drive cannot be used with this context: a sentence naming the OAuth client settings to
// add and where, when either is missing; nothing when both are set.
std::optional<QString> driveSetupProblem(const GDriveAuthContext& context);
