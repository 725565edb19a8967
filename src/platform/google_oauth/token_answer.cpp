/*
 * Interprets the JSON bodies from the token and revocation endpoints. object() parses a body,
 * credentials() validates a parsed token answer and writes it into the given credentials, and
 * errorCode() extracts a printable OAuth error code from a refusal. Every malformed case collapses
 * into the same unreadable() error.
 */
#include "token_answer.h"

#include "common/bearer_token.h"
#include "common/token_lifetime.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
std::unexpected<PlatformError> unreadable() {
    return platformError(QStringLiteral("Google's sign-in answer could not be read."));
}
} // namespace

Outcome<QJsonObject> TokenAnswer::object(const QByteArray& body) {
    // A body of only whitespace counts as empty and yields an empty object, which is what a
    // revocation answers with.
    if (body.trimmed().isEmpty())
        return QJsonObject();
    const QJsonDocument document = QJsonDocument::fromJson(body);
    if (!document.isObject())
        return unreadable();
    return document.object();
}

Outcome<AccessCredentials> TokenAnswer::credentials(const QJsonObject& answer,
                                                    AccessCredentials base) {
    const QString data = answer.value(u"access_token").toString();
    const QString type = answer.value(u"token_type").toString();
    const QJsonValue lifetime = answer.value(u"expires_in");
    // A token that is no b64token would split the request header it goes into.
    // Only bearer tokens are used (the type is compared without case, as OAuth says).
    if (!isBearerToken(data) || type.compare(u"Bearer", Qt::CaseInsensitive) != 0 ||
        !lifetime.isDouble())
        return unreadable();
    // expires_in must be a JSON number; tokenExpiry makes it an absolute UTC time from now and can
    // refuse it.
    const std::optional<QDateTime> expiry =
        tokenExpiry(lifetime.toDouble(), QDateTime::currentDateTimeUtc());
    if (!expiry)
        return unreadable();
    const QJsonValue refreshToken = answer.value(u"refresh_token");
    // A refresh_token that is present but not a non-empty string is refused; an absent one keeps
    // the refresh token already in base.
    if (!refreshToken.isUndefined() && refreshToken.toString().isEmpty())
        return unreadable();
    base.accessToken = {type, data, *expiry};
    if (refreshToken.isString())
        base.refreshToken = refreshToken.toString();
    const QString scope = answer.value(u"scope").toString();
    // When scope is absent, the scopes already in base, such as the requested ones, stay.
    if (!scope.isEmpty())
        base.scopes = scope.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return base;
}

QString TokenAnswer::errorCode(const QByteArray& body) {
    static const QRegularExpression plainWord(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_]{1,64}")));
    const QString code = QJsonDocument::fromJson(body).object().value(u"error").toString();
    return plainWord.match(code).hasMatch() ? code : QStringLiteral("no reason given");
}
