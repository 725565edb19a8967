#pragma once

#include "access_credentials.h"
#include "oauth_client_config.h"

#include "common/platform_error.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QUrl>

#include <utility>

#include <memory>

class QNetworkAccessManager;

// Why the token endpoint did not answer with a token.
struct TokenEndpointFailure {
    PlatformError error;
    // The OAuth error code of a refusal ("invalid_grant"); empty when there was none.
    QString code;

    // The grant behind the refresh token has ended: the user revoked it, or it expired (after
    // 7 days for an app in Google's testing mode). Only a new consent helps.
    bool grantEnded() const { return code == QLatin1String("invalid_grant"); }
};

// The token and revocation endpoints of an OAuth 2.0 server for installed applications.
class TokenEndpoint {
public:
    TokenEndpoint(OAuthClientConfig client, std::shared_ptr<QNetworkAccessManager> network);

    QCoro::Task<Outcome<AccessCredentials>> exchangeCode(QString code, QByteArray codeVerifier,
                                                         QUrl redirectUri, QStringList scopes);
    // New credentials for the refresh token of `expired`; the refresh token carries over
    // unless the server issues a new one.
    QCoro::Task<std::expected<AccessCredentials, TokenEndpointFailure>>
    refresh(AccessCredentials expired);
    QCoro::Task<Outcome<void>> revoke(QString token);

private:
    using FormFields = QList<std::pair<QString, QString>>;
    // The JSON object of a successful answer.
    QCoro::Task<std::expected<QJsonObject, TokenEndpointFailure>> post(QUrl endpoint,
                                                                       FormFields form);

    OAuthClientConfig m_client;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
