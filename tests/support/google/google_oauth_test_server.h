#pragma once

#include "support/loopback_http_server.h"

#include "platform/google_oauth/oauth_client_config.h"

#include <QDateTime>
#include <QHash>
#include <QSet>
#include <QStringList>

#include <optional>

// Google's OAuth 2.0 endpoints for installed apps on 127.0.0.1: the consent page (which
// redirects straight back, as if the user agreed), the token endpoint (code exchange with
// PKCE S256, refresh) and revocation. As Google does, it issues a refresh token only for the
// user's first consent or when the consent screen was asked for again (prompt=consent), and
// refuses a revoked or expired refresh token with 400 invalid_grant. The Drive test server
// asks it which access tokens are valid.
class GoogleOAuthTestServer : public QObject {
    Q_OBJECT

public:
    enum class ConsentAnswer { grant, wrongState, accessDenied, forgedError, noCode };

    explicit GoogleOAuthTestServer(QObject* parent = nullptr);

    bool listen() { return m_http.listen(); }
    OAuthClientConfig clientConfig() const;
    LoopbackHttpServer& http() { return m_http; }

    void setConsentAnswer(ConsentAnswer answer) { m_consentAnswer = answer; }
    void setAccessTokenLifetimeSeconds(int seconds) { m_lifetimeSeconds = seconds; }
    void setIssueRefreshToken(bool issue) { m_issueRefreshToken = issue; }
    // The user removed the app's access in their Google account, or the grants expired (after
    // 7 days for an app in testing mode): every refresh token issued so far is refused with
    // invalid_grant, and the access tokens stop working.
    void endGrants();
    // Answers every successful token request with this body instead.
    void setTokenAnswerBody(std::optional<QByteArray> body) { m_tokenAnswerBody = std::move(body); }

    bool acceptsAccessToken(const QByteArray& token) const;
    int tokenRequests(const QString& grantType) const;
    QSet<QString> revokedTokens() const { return m_revoked; }
    // Every code and token handed out so far, and every PKCE verifier it was shown: what must
    // never reach a log.
    const QStringList& secretsSeen() const { return m_secrets; }

private:
    struct PendingCode {
        QString challenge;
        QString redirectUri;
        bool consentShown = false;
    };

    HttpResponse consent(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    // An access token of the grant named by its refresh token (none for a consent that gave
    // no refresh token); the answer carries the refresh token only when `newGrant`.
    HttpResponse issueTokens(const QStringList& scopes, const QString& grant, bool newGrant);
    void revoke(const QString& token);

    LoopbackHttpServer m_http;
    ConsentAnswer m_consentAnswer = ConsentAnswer::grant;
    int m_lifetimeSeconds = 3599;
    bool m_issueRefreshToken = true;
    bool m_consentGiven = false;
    std::optional<QByteArray> m_tokenAnswerBody;
    int m_issued = 0;
    QHash<QString, PendingCode> m_codes;
    QHash<QByteArray, QDateTime> m_accessTokens;
    QHash<QByteArray, QString> m_accessTokenGrant; // access token -> its refresh token
    QSet<QString> m_refreshTokens;
    QSet<QString> m_revoked;
    QStringList m_secrets;
};
