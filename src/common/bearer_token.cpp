/*
 * Checks a token against the b64token character set and builds the Bearer header value from it,
 * refusing any token that fails the check.
 */
#include "bearer_token.h"

#include <algorithm>

namespace {
bool isTokenCharacter(QChar c) {
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~' || c == u'+' || c == u'/';
}
} // namespace

bool isBearerToken(QStringView token) {
    const auto padding =
        std::find_if_not(token.rbegin(), token.rend(), [](QChar c) { return c == u'='; });
    // Trailing "=" are set aside: "ab==" leaves the body "ab", while "==" alone leaves nothing and
    // is refused.
    const QStringView body = token.first(token.rend() - padding);
    return !body.isEmpty() && std::all_of(body.begin(), body.end(), isTokenCharacter);
}

Outcome<QByteArray> bearerAuthorization(QStringView token) {
    if (!isBearerToken(token))
        return platformError(QStringLiteral("The sign-in token is malformed and was not sent."));
    // Latin-1 loses nothing here, since every accepted character is ASCII.
    return QByteArrayLiteral("Bearer ") + token.toLatin1();
}
