/*
 * Stands in for the Drive gateway in the settings tests. Authentication and revocation each count
 * their calls and fail with a preset message when one is set. Folder and file listing always fail.
 */
#pragma once

#include "zelto_player/core/utils/awaitable_client_outcome.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

// A Drive gateway whose grant and revocation succeed or fail as the test says.
class FakeGDrive final : public GDrive {
public:
    std::optional<QString> authenticateError;
    std::optional<QString> revokeError;
    // Both counters rise even when the call fails, so tests can see that a failed attempt was
    // made.
    int authenticateCalls = 0;
    int revokeCalls = 0;

    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> authenticateClient() override {
        ++authenticateCalls;
        if (authenticateError)
            co_return platformError(*authenticateError);
        // Success carries an empty shared pointer, not a usable client.
        co_return std::shared_ptr<AuthenticatedHttpClient>();
    }
    QCoro::Task<Outcome<std::optional<QString>>> getFolderId() override {
        co_return platformError(QStringLiteral("The settings never list Drive folders."));
    }
    QCoro::Task<Outcome<QList<DriveFile>>> retrieveAllAudioFiles() override {
        co_return platformError(QStringLiteral("The settings never list Drive files."));
    }
    QCoro::Task<Outcome<void>> revokeAccess() override {
        ++revokeCalls;
        if (revokeError)
            co_return platformError(*revokeError);
        co_return Outcome<void>();
    }
};
