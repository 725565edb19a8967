/*
 * Keeps the Drive grant as four text entries in the shared secure storage, always visiting the
 * keys in one fixed order. saveCredentials writes them one by one and wipes all four after the
 * first failed write. getCredentials reads all four or fails. removeCredentials deletes all four
 * and reports the first failure.
 */
#include "g_drive_secure_storage.h"

#include "expiry_text.h"

#include "platform/secure_storage/secure_storage.h"

#include <array>

namespace {
const std::array<QString, 4> keys{QStringLiteral("type"), QStringLiteral("data"),
                                  QStringLiteral("expiry"), QStringLiteral("refreshToken")};
} // namespace

GDriveSecureStorage::GDriveSecureStorage(std::shared_ptr<SecureStorage> storage)
    : m_storage(std::move(storage)) {}

QCoro::Task<Outcome<void>> GDriveSecureStorage::saveCredentials(AccessToken accessToken,
                                                                QString refreshToken) {
    // The values line up with keys by position, so both arrays must keep the same order.
    const std::array<QString, 4> values{accessToken.type, accessToken.data,
                                        expiryText(accessToken.expiry), refreshToken};
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const Outcome<void> written = co_await m_storage->write(keys[i], values[i]);
        if (!written) {
            // Leave no half-written grant behind.
            co_await removeCredentials();
            // The caller gets the write error, not any error from the cleanup.
            co_return written;
        }
    }
    co_return Outcome<void>{};
}

QCoro::Task<Outcome<StoredDriveGrant>> GDriveSecureStorage::getCredentials() {
    std::array<std::optional<QString>, 4> values;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        Outcome<std::optional<QString>> read = co_await m_storage->read(keys[i]);
        // One failed read fails the whole grant; a read that succeeds with no value leaves that
        // entry absent.
        if (!read)
            co_return std::unexpected(read.error());
        values[i] = std::move(*read);
    }
    co_return StoredDriveGrant{values[0], values[1], values[2], values[3]};
}

QCoro::Task<Outcome<void>> GDriveSecureStorage::removeCredentials() {
    Outcome<void> result;
    // Keep deleting after a failure so as little as possible of the grant stays behind.
    for (const QString& key : keys) {
        const Outcome<void> removed = co_await m_storage->remove(key);
        if (!removed && result)
            result = removed;
    }
    co_return result;
}
