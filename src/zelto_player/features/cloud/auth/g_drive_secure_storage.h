#pragma once

#include "common/platform_error.h"
#include "platform/google_oauth/access_credentials.h"

#include <QCoroTask>
#include <QString>

#include <memory>
#include <optional>

class SecureStorage;

// The Drive grant as stored: each entry absent when it was never written.
struct StoredDriveGrant {
    std::optional<QString> type;
    std::optional<QString> data;
    std::optional<QString> expiry;
    std::optional<QString> refreshToken;
};

// The Drive grant in the secure storage, under "type", "data", "expiry" and "refreshToken",
// always touched in that order. The refresh token goes last, so an interrupted save never
// looks like a grant.
class GDriveSecureStorage {
public:
    explicit GDriveSecureStorage(std::shared_ptr<SecureStorage> storage);

    QCoro::Task<Outcome<void>> saveCredentials(AccessToken accessToken, QString refreshToken);
    QCoro::Task<Outcome<StoredDriveGrant>> getCredentials();
    QCoro::Task<Outcome<void>> removeCredentials();

private:
    std::shared_ptr<SecureStorage> m_storage;
};
