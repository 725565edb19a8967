/*
 * Signs out of Drive. logOut reads the stored grant and removes it from the secure storage. Only
 * when that removal succeeds does it start a revocation of the refresh token at Google, without
 * awaiting it. A revocation that fails is only logged.
 */
#include "g_drive_auth_mixin.h"

#include "g_drive_secure_storage.h"

#include "common/logging.h"
#include "platform/google_oauth/google_http_client.h"
#include "platform/google_oauth/token_endpoint.h"

namespace {
QCoro::Task<void> revokeAtGoogle(OAuthClientConfig client, QString refreshToken) {
    TokenEndpoint endpoint(std::move(client), newGoogleHttpClient());
    const Outcome<void> revoked = co_await endpoint.revoke(std::move(refreshToken));
    if (!revoked)
        qCWarning(lcDrive) << "The Drive grant could not be revoked at Google:"
                           << revoked.error().message;
}
} // namespace

GDriveAuthMixin::GDriveAuthMixin(GDriveAuthContext context)
    : m_context(std::move(context)) {}

QCoro::Task<Outcome<void>> GDriveAuthMixin::logOut() {
    GDriveSecureStorage storage(m_context.storage);
    const Outcome<StoredDriveGrant> stored = co_await storage.getCredentials();
    const Outcome<void> removed = co_await storage.removeCredentials();
    if (!removed)
        co_return removed;
    // The grant is read before removal because the refresh token is gone afterwards. A grant that
    // could not be read, or has no refresh token, is still removed but has nothing to revoke.
    if (stored && stored->refreshToken)
        revokeAtGoogle(m_context.client, *stored->refreshToken);
    co_return Outcome<void>{};
}
