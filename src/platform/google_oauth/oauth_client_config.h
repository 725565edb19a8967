#pragma once

#include <QString>
#include <QUrl>

// The identity of an installed (desktop) OAuth client and the endpoints it talks to.
// All of it is deployment configuration; the secret is never logged.
struct OAuthClientConfig {
    QString clientId;
    QString clientSecret;
    QUrl authorizationEndpoint;
    QUrl tokenEndpoint;
    QUrl revokeEndpoint;
};
