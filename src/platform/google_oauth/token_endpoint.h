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

// The token and revocation endpoints of an OAuth 2.0 server for installed applications.
class TokenEndpoint {
public:
    TokenEndpoint(OAuthClientConfig client, std::shared_ptr<QNetworkAccessManager> network);

    QCoro::Task<Outcome<AccessCredentials>> exchangeCode(QString code, QByteArray codeVerifier,
                                                         QUrl redirectUri, QStringList scopes);
    // New credentials for the refresh token of `expired`; the refresh token carries over
    // unless the server issues a new one.
    QCoro::Task<Outcome<AccessCredentials>> refresh(AccessCredentials expired);
    QCoro::Task<Outcome<void>> revoke(QString token);

private:
    using FormFields = QList<std::pair<QString, QString>>;
    // The JSON object of a successful answer.
    QCoro::Task<Outcome<QJsonObject>> post(QUrl endpoint, FormFields form);

    OAuthClientConfig m_client;
    std::shared_ptr<QNetworkAccessManager> m_network;
};
