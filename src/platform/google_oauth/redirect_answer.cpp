/*
 * Reads the loopback redirect request and checks the consent answer it carries. query() accepts
 * only a GET whose target path is "/", and code() turns that query into the authorization code or
 * a refusal, checking error, then state, then code.
 */
#include "redirect_answer.h"

#include <QRegularExpression>
#include <QUrl>

std::optional<QUrlQuery> RedirectAnswer::query(const QByteArray& requestHead) {
    // Only the first line counts; value() gives an empty array for a missing part, so a short line
    // just fails the checks below.
    const QList<QByteArray> requestLine = requestHead.left(requestHead.indexOf("\r\n")).split(' ');
    const QUrl target(QString::fromLatin1(requestLine.value(1)));
    if (requestLine.value(0) != "GET" || target.path() != QLatin1String("/"))
        return std::nullopt;
    return QUrlQuery(target);
}

Outcome<QString> RedirectAnswer::code(const QUrlQuery& answer, const QByteArray& expectedState) {
    const QString error = answer.queryItemValue(QStringLiteral("error"), QUrl::FullyDecoded);
    if (!error.isEmpty()) {
        static const QRegularExpression plainWord(
            QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z_]{1,64}")));
        // The server's error text is echoed only when it is a plain word; otherwise the generic
        // "error" is shown.
        return platformError(QStringLiteral("Google Drive access was not granted (") +
                             (plainWord.match(error).hasMatch() ? error : QStringLiteral("error")) +
                             QStringLiteral(")."));
    }
    if (answer.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded).toLatin1() !=
        expectedState)
        return platformError(
            QStringLiteral("The browser's answer did not belong to this sign-in and was refused."));
    const QString code = answer.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded);
    if (code.isEmpty())
        return platformError(QStringLiteral("The browser's answer carried no authorization."));
    return code;
}
