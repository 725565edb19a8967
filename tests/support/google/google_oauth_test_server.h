#pragma once

#include "support/loopback_http_server.h"

#include "platform/google_oauth/oauth_client_config.h"

#include <QDateTime>
#include <QHash>
#include <QSet>

#include <optional>

// Google's OAuth 2.0 endpoints for installed apps on 127.0.0.1: the consent page (which
// redirects straight back, as if the user agreed), the token endpoint (code exchange with
// PKCE S256, refresh) and revocation. The Drive test server asks it which tokens are valid.
class GoogleOAuthTestServer : public QObject {
    Q_OBJECT

public:
    enum class ConsentAnswer { grant, wrongState, accessDenied, noCode };

    explicit GoogleOAuthTestServer(QObject* parent = nullptr);

    bool listen() { return m_http.listen(); }
    OAuthClientConfig clientConfig() const;
    LoopbackHttpServer& http() { return m_http; }

    void setConsentAnswer(ConsentAnswer answer) { m_consentAnswer = answer; }
    void setAccessTokenLifetimeSeconds(int seconds) { m_lifetimeSeconds = seconds; }
    void setIssueRefreshToken(bool issue) { m_issueRefreshToken = issue; }
    void setRefuseRefresh(bool refuse) { m_refuseRefresh = refuse; }
    // Answers every successful token request with this body instead.
    void setTokenAnswerBody(std::optional<QByteArray> body) { m_tokenAnswerBody = std::move(body); }

    bool acceptsAccessToken(const QByteArray& token) const;
    int tokenRequests(const QString& grantType) const;
    QSet<QString> revokedTokens() const { return m_revoked; }

private:
    struct PendingCode {
        QString challenge;
        QString redirectUri;
    };

    HttpResponse consent(const HttpRequest& request);
    HttpResponse token(const HttpRequest& request);
    HttpResponse issueTokens(const QStringList& scopes, bool withRefreshToken);

    LoopbackHttpServer m_http;
    ConsentAnswer m_consentAnswer = ConsentAnswer::grant;
    int m_lifetimeSeconds = 3599;
    bool m_issueRefreshToken = true;
    bool m_refuseRefresh = false;
    std::optional<QByteArray> m_tokenAnswerBody;
    int m_issued = 0;
    QHash<QString, PendingCode> m_codes;
    QHash<QByteArray, QDateTime> m_accessTokens;
    QSet<QString> m_refreshTokens;
    QSet<QString> m_revoked;
};
