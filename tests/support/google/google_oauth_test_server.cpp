/*
 * Imitates Google's OAuth endpoints for a loopback client using PKCE. consent checks the
 * authorization request and redirects with a one-time code. token trades that code, or a refresh
 * token, for an access token, and revoke withdraws a token. Codes, refresh tokens, access-token
 * expiries and the link from each access token to its refresh token sit in hashes and sets. The
 * Drive test server reads these through acceptsAccessToken. m_issued is one counter shared by
 * codes, refresh tokens and access tokens, so their numbers interleave.
 */
#include "google_oauth_test_server.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Fixed test client values. consent matches the id exactly, and token matches both id and secret.
const QString clientId =
    QStringLiteral("123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com");
const QString clientSecret = QStringLiteral("GOCSPX-test-secret-0123456789abcdef");

QString value(const QUrlQuery& query, const char* key) {
    return query.queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// Answers 400 with compact JSON. error_description is added only when given.
HttpResponse oauthError(const QByteArray& error, const QByteArray& description = {}) {
    QJsonObject answer{{QStringLiteral("error"), QString::fromLatin1(error)}};
    if (!description.isEmpty())
        answer.insert(QStringLiteral("error_description"), QString::fromLatin1(description));
    return HttpResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact), 400);
}
} // namespace

GoogleOAuthTestServer::GoogleOAuthTestServer(QObject* parent)
    : QObject(parent) {
    m_http.route("GET", "/o/oauth2/v2/auth", [this](const HttpRequest& r) { return consent(r); });
    m_http.route("POST", "/token", [this](const HttpRequest& r) { return token(r); });
    // Reads "token" from a form body and always answers 200 "{}", even for a token never issued.
    m_http.route("POST", "/revoke", [this](const HttpRequest& r) {
        revoke(value(QUrlQuery(QString::fromUtf8(r.body)), "token"));
        return HttpResponse::json("{}");
    });
}

OAuthClientConfig GoogleOAuthTestServer::clientConfig() const {
    return {clientId, clientSecret, m_http.url(QStringLiteral("/o/oauth2/v2/auth")),
            m_http.url(QStringLiteral("/token")), m_http.url(QStringLiteral("/revoke"))};
}

// A token is accepted only if it was issued and has not expired. Revoking its refresh token
// removes it from m_accessTokens, so it fails here at once.
bool GoogleOAuthTestServer::acceptsAccessToken(const QByteArray& token) const {
    const auto found = m_accessTokens.constFind(token);
    return found != m_accessTokens.constEnd() && QDateTime::currentDateTimeUtc() < *found;
}

// Counts every logged /token request with that grant_type, refused ones included.
int GoogleOAuthTestServer::tokenRequests(const QString& grantType) const {
    int count = 0;
    for (const HttpRequest& request : m_http.requests())
        if (request.path == "/token" &&
            value(QUrlQuery(QString::fromUtf8(request.body)), "grant_type") == grantType)
            ++count;
    return count;
}

HttpResponse GoogleOAuthTestServer::consent(const HttpRequest& request) {
    const QUrlQuery& q = request.query;
    const QString redirectUri = value(q, "redirect_uri");
    // Any failed check answers 400 text instead of redirecting. The 43-character minimum is the
    // length of an unpadded base64url SHA-256 digest.
    if (value(q, "client_id") != clientId || value(q, "response_type") != QLatin1String("code") ||
        value(q, "code_challenge_method") != QLatin1String("S256") ||
        value(q, "code_challenge").size() < 43 ||
        !value(q, "scope").endsWith(QLatin1String("/auth/drive.file")) ||
        !redirectUri.startsWith(QLatin1String("http://127.0.0.1:")))
        return HttpResponse::text("invalid consent request", 400);

    const QString code = QStringLiteral("code-%1").arg(++m_issued);
    // Consent counts as shown on the first authorization, or when prompt lists "consent". Only a
    // code with consent shown can later yield a refresh token.
    const bool consentShown =
        !m_consentGiven || value(q, "prompt").split(QLatin1Char(' ')).contains(u"consent");
    m_codes.insert(code, {value(q, "code_challenge"), redirectUri, consentShown});
    m_secrets << code;
    QUrlQuery answer;
    // Only grant sets m_consentGiven. After a grant, a request without prompt=consent therefore
    // gets a code with consent not shown.
    switch (m_consentAnswer) {
    case ConsentAnswer::grant:
        m_consentGiven = true;
        answer.addQueryItem(QStringLiteral("code"), code);
        answer.addQueryItem(QStringLiteral("state"), value(q, "state"));
        break;
    // The code is real and still redeemable; only the state is replaced.
    case ConsentAnswer::wrongState:
        answer.addQueryItem(QStringLiteral("code"), code);
        answer.addQueryItem(QStringLiteral("state"), QStringLiteral("forged"));
        break;
    case ConsentAnswer::accessDenied:
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        answer.addQueryItem(QStringLiteral("state"), value(q, "state"));
        break;
    case ConsentAnswer::forgedError:
        // Anyone can send the browser to the redirect address with a query of their own; a
        // "$"-anchored check would take this code, line break and all.
        answer.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied\n"));
        answer.addQueryItem(QStringLiteral("state"), value(q, "state"));
        break;
    case ConsentAnswer::noCode:
        answer.addQueryItem(QStringLiteral("state"), value(q, "state"));
        break;
    }
    // setQuery replaces any query the redirect URI already carried.
    QUrl location(redirectUri);
    location.setQuery(answer);
    return {302, {{"Location", location.toEncoded()}}, {}};
}

HttpResponse GoogleOAuthTestServer::token(const HttpRequest& request) {
    const QUrlQuery form(QString::fromUtf8(request.body));
    if (value(form, "client_id") != clientId || value(form, "client_secret") != clientSecret)
        return oauthError("invalid_client");
    const QString grantType = value(form, "grant_type");
    if (grantType == QLatin1String("authorization_code")) {
        // take removes the code, so each code can be tried only once, even when the checks below
        // then fail.
        const std::optional<PendingCode> pending =
            m_codes.contains(value(form, "code")) ? std::optional(m_codes.take(value(form, "code")))
                                                  : std::nullopt;
        // The verifier is added to m_secrets even when the exchange then fails.
        const QByteArray verifier = value(form, "code_verifier").toLatin1();
        if (!verifier.isEmpty())
            m_secrets << QString::fromLatin1(verifier);
        // Hashes the verifier with SHA-256 and base64url-encodes it without padding. The result
        // must equal the challenge stored with the code.
        const QString challenge = QString::fromLatin1(
            QCryptographicHash::hash(verifier, QCryptographicHash::Sha256)
                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
        if (!pending || pending->challenge != challenge ||
            pending->redirectUri != value(form, "redirect_uri"))
            return oauthError("invalid_grant");
        // Example: a second authorization without prompt=consent, or with refresh tokens turned
        // off, gets an access token and no refresh token.
        const bool newGrant = m_issueRefreshToken && pending->consentShown;
        const QString refreshToken =
            newGrant ? QStringLiteral("1//refresh-%1").arg(++m_issued) : QString();
        if (newGrant) {
            m_refreshTokens.insert(refreshToken);
            m_secrets << refreshToken;
        }
        return issueTokens({QStringLiteral("https://www.googleapis.com/auth/drive.file")},
                           refreshToken, newGrant);
    }
    if (grantType == QLatin1String("refresh_token")) {
        const QString refreshToken = value(form, "refresh_token");
        // Revoked refresh tokens stay in m_refreshTokens; m_revoked is what refuses them.
        if (!m_refreshTokens.contains(refreshToken) || m_revoked.contains(refreshToken))
            return oauthError("invalid_grant", "Token has been expired or revoked.");
        // The answer to a refresh carries no refresh token; the old one stays valid.
        return issueTokens({QStringLiteral("https://www.googleapis.com/auth/drive.file")},
                           refreshToken, false);
    }
    return oauthError("unsupported_grant_type");
}

// Revokes each refresh token, which also drops every access token linked to it. Access tokens
// issued without a grant are left alone.
void GoogleOAuthTestServer::endGrants() {
    for (const QString& refreshToken : std::as_const(m_refreshTokens))
        revoke(refreshToken);
}

void GoogleOAuthTestServer::revoke(const QString& token) {
    // The token is added to m_revoked whatever it is. The loop then removes the access tokens
    // linked to it.
    m_revoked.insert(token);
    // Revoking a refresh token also revokes the access tokens issued from it.
    for (auto grant = m_accessTokenGrant.begin(); grant != m_accessTokenGrant.end();)
        if (*grant == token) {
            m_accessTokens.remove(grant.key());
            grant = m_accessTokenGrant.erase(grant);
        } else {
            ++grant;
        }
}

HttpResponse GoogleOAuthTestServer::issueTokens(const QStringList& scopes, const QString& grant,
                                                bool newGrant) {
    // When a canned body is set, it is sent as is: no token is recorded and the counter does not
    // move.
    if (m_tokenAnswerBody)
        return HttpResponse::json(*m_tokenAnswerBody);
    const int serial = ++m_issued;
    const QByteArray access = "ya29.access-" + QByteArray::number(serial);
    // The token expires m_lifetimeSeconds from now; with 3600 it is accepted for an hour.
    m_accessTokens.insert(access, QDateTime::currentDateTimeUtc().addSecs(m_lifetimeSeconds));
    m_secrets << QString::fromLatin1(access);
    // Only access tokens issued under a refresh token are linked, so revoke can find and remove
    // them.
    if (!grant.isEmpty())
        m_accessTokenGrant.insert(access, grant);
    QJsonObject answer{{QStringLiteral("access_token"), QString::fromLatin1(access)},
                       {QStringLiteral("expires_in"), m_lifetimeSeconds},
                       {QStringLiteral("scope"), scopes.join(QLatin1Char(' '))},
                       {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    // The refresh token appears in the answer only for a new grant. On a refresh, grant is passed
    // only to link the new access token.
    if (newGrant)
        answer.insert(QStringLiteral("refresh_token"), grant);
    return HttpResponse::json(QJsonDocument(answer).toJson(QJsonDocument::Compact));
}
