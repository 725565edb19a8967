#pragma once

#include "platform_error.h"

#include <QByteArray>
#include <QStringView>

// Whether a token a server handed out may stand in an "Authorization: Bearer" header: the
// b64token of RFC 6750 (letters, digits, "-._~+/" and then "=" padding). Anything else, a line
// break above all, could split the request, and Qt does not check header values.
bool isBearerToken(QStringView token);

// "Bearer <token>", or an error for a token that is no b64token.
[[nodiscard]] Outcome<QByteArray> bearerAuthorization(QStringView token);
