/*
 * Talks to the identity service's REST endpoints for e-mail sign-in, sign-up, token refresh,
 * account lookup and password reset. Each call builds its request through request(), which adds
 * the API key header and the timeout, then sends it with RestReply::send and words any failure
 * with authErrorText. Successful sign-ins and refreshes replace the token in the shared
 * TokenStore. idToken() refreshes an expired token before handing it out, and getUser() builds on
 * idToken(). A refresh refused with a session-ending code clears the store.
 */
#include "firebase_auth_client.h"

#include "auth_error_text.h"
#include "common/logging.h"
#include "firebase_token_answer.h"
#include "rest_reply.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {
// Refusals that end the session; anything else (quota, a bad key, an outage) keeps the token.
bool endsSession(const RestReply& reply) {
    static const QStringList codes{QStringLiteral("TOKEN_EXPIRED"), QStringLiteral("USER_DISABLED"),
                                   QStringLiteral("USER_NOT_FOUND"),
                                   QStringLiteral("INVALID_REFRESH_TOKEN")};
    // Only a 400 carrying one of these codes counts. A 400 with any other code, or a 503, leaves
    // the stored token for a later try.
    return reply.status == 400 && codes.contains(reply.errorCode());
}

PlatformError unreadableAnswer() {
    return {QStringLiteral("The sign-in service sent an answer that cannot be read.")};
}
} // namespace

FirebaseAuthClient::FirebaseAuthClient(QNetworkAccessManager& network,
                                       FirebaseAuthEndpoints endpoints, TokenStore& store)
    : m_network(network)
    , m_endpoints(std::move(endpoints))
    , m_store(store) {}

QNetworkRequest FirebaseAuthClient::request(const QUrl& base, const QString& path,
                                            const QByteArray& contentType) const {
    QUrl url = base;
    // Appends to the base path instead of replacing it, so a base path "/emu" plus "/v1/token"
    // gives "/emu/v1/token".
    url.setPath(base.path() + path);
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, contentType);
    request.setRawHeader("X-Goog-Api-Key", m_endpoints.apiKey.toUtf8());
    request.setTransferTimeout(m_endpoints.timeoutMs);
    return request;
}

QCoro::Task<Outcome<FirebaseUser>> FirebaseAuthClient::signIn(QString email, QString password) {
    return signInWith(QStringLiteral("signInWithPassword"), std::move(email), std::move(password));
}

QCoro::Task<Outcome<FirebaseUser>> FirebaseAuthClient::signUp(QString email, QString password) {
    return signInWith(QStringLiteral("signUp"), std::move(email), std::move(password));
}

// The method becomes the tail of "/v1/accounts:<method>", so signIn and signUp share this body and
// differ only in endpoint.
QCoro::Task<Outcome<FirebaseUser>> FirebaseAuthClient::signInWith(QString method, QString email,
                                                                  QString password) {
    const QJsonObject payload{{QLatin1String("email"), email},
                              {QLatin1String("password"), password},
                              {QLatin1String("returnSecureToken"), true}};
    const RestReply reply = co_await RestReply::send(
        m_network,
        request(m_endpoints.identityToolkitBase, QStringLiteral("/v1/accounts:") + method,
                "application/json"),
        "POST", QJsonDocument(payload).toJson(QJsonDocument::Compact));
    // Unlike the other failures here, this error carries the unreached flag and the raw error code
    // beside the sentence.
    if (!reply.isSuccess())
        co_return std::unexpected(
            PlatformError{authErrorText(reply), !reply.reachedServer(), reply.errorCode()});
    auto token = FirebaseTokenAnswer::signIn(reply.body);
    if (!token)
        co_return std::unexpected(unreadableAnswer());
    // The e-mail is read from the answer, not taken from the argument.
    const FirebaseUser user{token->userId, reply.body.value(QLatin1String("email")).toString()};
    // The token is stored only after the answer passed validation, so a malformed answer leaves
    // any earlier sign-in in place.
    m_store.setToken(std::move(*token));
    co_return user;
}

// Trades the stored refresh token for a new token pair. It needs a stored token, and each success
// replaces the whole stored token.
QCoro::Task<Outcome<void>> FirebaseAuthClient::refresh() {
    if (!m_store.hasToken())
        co_return platformError(QStringLiteral("Nobody is signed in."));
    // Encoded in full: a "+" left as is would read as a space in a form body.
    const QByteArray form = "grant_type=refresh_token&refresh_token=" +
                            QUrl::toPercentEncoding(m_store.token()->refreshToken);
    const RestReply reply =
        co_await RestReply::send(m_network,
                                 request(m_endpoints.secureTokenBase, QStringLiteral("/v1/token"),
                                         "application/x-www-form-urlencoded"),
                                 "POST", form);
    // Checked before isSuccess, so a session-ending 400 clears the store instead of being reported
    // as a plain refusal.
    if (endsSession(reply)) {
        qCInfo(lcAccount) << "The stored sign-in was rejected; signing out.";
        // A failure to clear is only logged; the caller still gets the expired-sign-in error.
        if (auto cleared = m_store.clear(); !cleared)
            qCWarning(lcAccount).noquote() << cleared.error().message;
        co_return platformError(
            QStringLiteral("The sign-in has expired; please sign in again (%1).")
                .arg(reply.errorCode()));
    }
    if (!reply.isSuccess())
        co_return platformError(authErrorText(reply));
    auto token = FirebaseTokenAnswer::refresh(reply.body);
    if (!token)
        co_return std::unexpected(unreadableAnswer());
    m_store.setToken(std::move(*token));
    co_return Outcome<void>();
}

// A token whose expiry is invalid or not in the future triggers one refresh. The token returned is
// the one in the store afterwards.
QCoro::Task<Outcome<QString>> FirebaseAuthClient::idToken() {
    if (!m_store.hasToken())
        co_return platformError(QStringLiteral("Nobody is signed in."));
    if (m_store.token()->hasExpired()) {
        if (auto refreshed = co_await refresh(); !refreshed)
            co_return std::unexpected(refreshed.error());
    }
    co_return m_store.token()->idToken;
}

QCoro::Task<Outcome<FirebaseUser>> FirebaseAuthClient::getUser() {
    // Fails without a lookup request when nobody is signed in or the needed refresh fails.
    const auto token = co_await idToken();
    if (!token)
        co_return std::unexpected(token.error());
    const QJsonObject payload{{QLatin1String("idToken"), *token}};
    const RestReply reply =
        co_await RestReply::send(m_network,
                                 request(m_endpoints.identityToolkitBase,
                                         QStringLiteral("/v1/accounts:lookup"), "application/json"),
                                 "POST", QJsonDocument(payload).toJson(QJsonDocument::Compact));
    if (!reply.isSuccess())
        co_return platformError(authErrorText(reply));
    // A missing or empty "users" array yields an empty object here, which the empty-id check below
    // catches.
    const QJsonObject user = reply.body.value(QLatin1String("users")).toArray().at(0).toObject();
    const QString id = user.value(QLatin1String("localId")).toString();
    if (id.isEmpty())
        co_return std::unexpected(unreadableAnswer());
    co_return FirebaseUser{id, user.value(QLatin1String("email")).toString()};
}

// Only success is checked; the body of the answer is not read.
QCoro::Task<Outcome<void>> FirebaseAuthClient::sendPasswordResetEmail(QString email) {
    const QJsonObject payload{{QLatin1String("requestType"), QLatin1String("PASSWORD_RESET")},
                              {QLatin1String("email"), email}};
    const RestReply reply = co_await RestReply::send(
        m_network,
        request(m_endpoints.identityToolkitBase, QStringLiteral("/v1/accounts:sendOobCode"),
                "application/json"),
        "POST", QJsonDocument(payload).toJson(QJsonDocument::Compact));
    if (!reply.isSuccess())
        co_return platformError(authErrorText(reply));
    co_return Outcome<void>();
}

// Purely local: the stored token is cleared and the service is not told.
Outcome<void> FirebaseAuthClient::signOut() {
    return m_store.clear();
}
