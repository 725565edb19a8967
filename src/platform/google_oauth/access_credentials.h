/*
 * Plain data for an OAuth grant: the access token with its UTC expiry, an optional refresh token
 * and the granted scopes.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

struct AccessToken {
    QString type;
    QString data;
    QDateTime expiry; // UTC

    bool hasExpiredAt(const QDateTime& now) const { return now > expiry; }
};

struct AccessCredentials {
    AccessToken accessToken;
    std::optional<QString> refreshToken;
    QStringList scopes;
};
