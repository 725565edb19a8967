/*
 * Builds a FirebaseToken from a sign-in or refresh answer. Both entry points share tokenFrom and
 * differ only in the JSON key names. The expiry comes from tokenExpiry, given the lifetime and the
 * current time. A missing user id or refresh token, an identity token that fails isBearerToken, or
 * no expiry from tokenExpiry yields no token.
 */
#include "firebase_token_answer.h"

#include "common/bearer_token.h"
#include "common/token_lifetime.h"

namespace {
// The lifetime comes as a decimal text ("3600") from both services.
std::optional<FirebaseToken> tokenFrom(const QJsonObject& body, QLatin1String userKey,
                                       QLatin1String idTokenKey, QLatin1String refreshKey,
                                       QLatin1String lifetimeKey) {
    FirebaseToken token{body.value(userKey).toString(),
                        body.value(idTokenKey).toString(),
                        body.value(refreshKey).toString(),
                        {}};
    bool isNumber = false;
    // The lifetime must be a JSON string. "3600" gives 3600, but a bare JSON number 3600 converts
    // to an empty string and so fails as a number.
    const double lifetime = body.value(lifetimeKey).toString().toDouble(&isNumber);
    // A missing or non-numeric lifetime is handed to tokenExpiry as 0.
    const std::optional<QDateTime> expiry =
        tokenExpiry(isNumber ? lifetime : 0, QDateTime::currentDateTime());
    // The identity token goes into a request header: it must be a b64token.
    if (token.userId.isEmpty() || !isBearerToken(token.idToken) || token.refreshToken.isEmpty() ||
        !expiry)
        return std::nullopt;
    // The expiry is set only after every check passed; until then the field stays an invalid
    // QDateTime.
    token.expiry = *expiry;
    return token;
}
} // namespace

std::optional<FirebaseToken> FirebaseTokenAnswer::signIn(const QJsonObject& body) {
    return tokenFrom(body, QLatin1String("localId"), QLatin1String("idToken"),
                     QLatin1String("refreshToken"), QLatin1String("expiresIn"));
}

std::optional<FirebaseToken> FirebaseTokenAnswer::refresh(const QJsonObject& body) {
    return tokenFrom(body, QLatin1String("user_id"), QLatin1String("id_token"),
                     QLatin1String("refresh_token"), QLatin1String("expires_in"));
}
