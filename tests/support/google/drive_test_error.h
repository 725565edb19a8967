#pragma once

#include "support/loopback_http_server.h"

#include <QString>

// Drive's error answer: {"error": {"code", "message", "errors": [{domain, reason, ...}]}}.
HttpResponse driveError(int status, const QString& message, const QString& reason,
                        const QString& location = {});
