/*
 * Turns a failed identity-service reply into one user-facing sentence. It checks, in order, for an
 * oversized answer, a transport failure, the known error codes, an unreadable 2xx answer, and
 * finally a generic refusal with the HTTP status.
 */
#include "auth_error_text.h"

#include "rest_reply.h"

#include <QMetaEnum>

QString authErrorText(const RestReply& reply) {
    if (reply.tooLarge)
        return QStringLiteral("The sign-in service sent an answer too large to read.");
    // When the server was never reached, the sentence names the QNetworkReply error enum key; for
    // example, HostNotFoundError yields "(HostNotFoundError)".
    if (!reply.reachedServer())
        return QStringLiteral("The sign-in service cannot be reached (%1).")
            .arg(QLatin1String(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(
                reply.transportError)));
    // An empty code matches none of the checks below and falls through to the status-based
    // sentences.
    const QString code = reply.errorCode();
    if (code == QLatin1String("EMAIL_EXISTS"))
        return QStringLiteral("This e-mail address is already in use.");
    if (code == QLatin1String("EMAIL_NOT_FOUND") || code == QLatin1String("INVALID_PASSWORD") ||
        code == QLatin1String("INVALID_LOGIN_CREDENTIALS"))
        return QStringLiteral("The e-mail address or the password is wrong.");
    if (code == QLatin1String("INVALID_EMAIL") || code == QLatin1String("MISSING_EMAIL"))
        return QStringLiteral("The e-mail address is not valid.");
    if (code == QLatin1String("WEAK_PASSWORD") || code == QLatin1String("MISSING_PASSWORD"))
        return QStringLiteral("The password is too weak: it needs at least 6 characters.");
    if (code == QLatin1String("USER_DISABLED"))
        return QStringLiteral("This account has been disabled.");
    if (code == QLatin1String("TOO_MANY_ATTEMPTS_TRY_LATER"))
        return QStringLiteral("Too many attempts; please try again later.");
    // A 2xx reply that still arrives here carries no known error code, so its body is what could
    // not be used.
    if (reply.status >= 200 && reply.status < 300)
        return QStringLiteral("The sign-in service sent an answer that cannot be read.");
    // For example, 403 with code "PERMISSION_DENIED" gives "(HTTP 403, PERMISSION_DENIED)", and
    // 403 with no code gives just "(HTTP 403)".
    return QStringLiteral("The sign-in service refused the request (HTTP %1%2).")
        .arg(reply.status)
        .arg(code.isEmpty() ? QString() : QStringLiteral(", ") + code);
}
