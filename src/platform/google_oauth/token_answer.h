#pragma once

#include "access_credentials.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

// The bodies that Google's token and revocation endpoints answer with.
namespace TokenAnswer {
// The JSON object of a successful answer; an empty one for an empty body (revocation).
[[nodiscard]] Outcome<QJsonObject> object(const QByteArray& body);
// `base` with the token of a successful answer, its lifetime counted from now.
[[nodiscard]] Outcome<AccessCredentials> credentials(const QJsonObject& answer,
                                                     AccessCredentials base);
// The OAuth error code of a refusal ("invalid_grant"), kept only when it is a plain word.
QString errorCode(const QByteArray& body);
} // namespace TokenAnswer
