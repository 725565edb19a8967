/*
 * Signs in to Google Drive for the console: login and loginRenewingToken both run signIn, which
 * stops early when the OAuth client is not configured. A stored grant with a refresh token yields
 * a client directly, refreshing the access token when asked, when it has expired or when it is
 * empty; without one, the browser consent flow runs and its tokens are saved. A refresh that
 * Google answers with an ended grant clears the stored credentials and flags it for grantEnded.
 */
#include "g_drive_auth_console_impl.h"

#include "drive_setup.h"
#include "expiry_text.h"
#include "g_drive_secure_storage.h"

#include "common/logging.h"
#include "platform/google_oauth/authenticated_http_client.h"
#include "platform/google_oauth/consent_flow.h"
#include "platform/google_oauth/google_http_client.h"
#include "platform/google_oauth/token_endpoint.h"
#include "platform/google_oauth/url_launcher.h"

namespace {
// Only the Drive items the app itself created or opened.
const QStringList driveScopes{QStringLiteral("https://www.googleapis.com/auth/drive.file")};
} // namespace

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> GDriveAuthConsoleImpl::login() {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await signIn(false);
    co_return client;
}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>>
GDriveAuthConsoleImpl::loginRenewingToken() {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await signIn(true);
    co_return client;
}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>>
GDriveAuthConsoleImpl::signIn(bool renewToken) {
    // Without a client identity Google refuses every consent and refresh: say so at once
    // instead of opening a browser that can only show an error.
    if (const std::optional<QString> problem = driveSetupProblem(context()))
        co_return platformError(*problem);
    GDriveSecureStorage storage(context().storage);
    const Outcome<StoredDriveGrant> stored = co_await storage.getCredentials();
    // A storage failure ends sign-in with the storage's own error.
    if (!stored)
        co_return std::unexpected(stored.error());

    if (stored->refreshToken) {
        // A missing expiry reads as an empty text, which parses to nothing and so leads to an
        // error.
        const std::optional<QDateTime> expiry = parseExpiryText(stored->expiry.value_or(QString()));
        if (!expiry)
            co_return platformError(
                QStringLiteral("The stored Google Drive access has an unreadable expiry time."));
        AccessCredentials credentials{
            {stored->type.value_or(QString()), stored->data.value_or(QString()), *expiry},
            stored->refreshToken,
            driveScopes};
        // Renewed when the caller insists, when the expiry has passed, or when no access token was
        // stored.
        if (renewToken || credentials.accessToken.hasExpiredAt(QDateTime::currentDateTimeUtc()) ||
            credentials.accessToken.data.isEmpty()) {
            // The renewed token is not stored: the next sign-in renews again.
            TokenEndpoint tokens(context().client, newGoogleHttpClient());
            auto renewed = co_await tokens.refresh(credentials);
            // Only an ended grant is forgotten; any other refresh failure leaves the stored grant
            // for the next try.
            if (!renewed && renewed.error().grantEnded())
                co_return co_await forgetEndedGrant(storage);
            if (!renewed)
                co_return std::unexpected(renewed.error().error);
            credentials = std::move(*renewed);
        }
        co_return std::make_shared<AuthenticatedHttpClient>(newGoogleHttpClient(),
                                                            std::move(credentials));
    }

    // Reached only without a stored refresh token; the flow waits up to the context's time limit
    // or until cancelled, and _prompt opens the consent page.
    ConsentFlow consent(context().client, context().consentTimeLimit, context().cancellation);
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client =
        co_await consent.run(driveScopes, [this](const QUrl& address) { _prompt(address); });
    if (!client)
        co_return client;
    const AccessCredentials& granted = (*client)->credentials();
    // Without a refresh token the grant could not be reused, so sign-in fails instead of saving an
    // incomplete grant.
    if (!granted.refreshToken)
        co_return platformError(
            QStringLiteral("Google granted Drive access without a refresh token; nothing was "
                           "stored."));
    const Outcome<void> saved =
        co_await storage.saveCredentials(granted.accessToken, *granted.refreshToken);
    if (!saved)
        co_return std::unexpected(saved.error());
    co_return client;
}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>>
GDriveAuthConsoleImpl::forgetEndedGrant(GDriveSecureStorage& storage) {
    // Flagged before the removal, so grantEnded holds even if the removal fails.
    setGrantEnded();
    // A grant Google ended never works again; keeping it would fail every sign-in the same way.
    const Outcome<void> removed = co_await storage.removeCredentials();
    if (!removed)
        qCWarning(lcDrive) << "The ended Drive grant could not be forgotten:"
                           << removed.error().message;
    // Returns a failure in every case, whether or not the removal worked.
    co_return platformError(driveAccessEndedSentence());
}

QString driveAccessEndedSentence() {
    return QStringLiteral("Google Drive access has ended (it was revoked or expired). Connect "
                          "again to see your music.");
}

void GDriveAuthConsoleImpl::_prompt(const QUrl& address) const {
    // The consent flow keeps waiting (until its time limit) even if no browser opens.
    if (!address.isValid() || !context().urlLauncher || !context().urlLauncher->openUrl(address))
        qCWarning(lcDrive) << "The browser could not be opened for the Google Drive sign-in.";
}

// Hands the context to the console implementation behind the GDriveAuth interface.
std::unique_ptr<GDriveAuth> gdriveAuth(GDriveAuthContext context) {
    return std::make_unique<GDriveAuthConsoleImpl>(std::move(context));
}
