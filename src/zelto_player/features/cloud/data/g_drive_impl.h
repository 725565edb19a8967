#pragma once

#include "drive_folder_id.h"
#include "drive_uploader.h"

#include "zelto_player/features/cloud/auth/g_drive_auth_context.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QJsonObject>
#include <QUrl>

#include <memory>

struct HttpReply;

// The Drive v3 gateway. Every operation signs in anew (a listing once, with the token renewed
// and the listing tried again if Drive refuses the stored token); only the folder's id is kept
// for the session (until access is revoked or ends).
class GDriveImpl final : public GDrive {
public:
    // driveBase: the Google APIs root, e.g. "https://www.googleapis.com/". Without a
    // cancellation in the context, the gateway makes its own for all its consents.
    GDriveImpl(QUrl driveBase, GDriveAuthContext authContext);

    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> authenticateClient() override;
    QCoro::Task<Outcome<std::optional<QString>>> getFolderId() override;
    QCoro::Task<Outcome<QList<DriveFile>>> retrieveAllAudioFiles() override;
    QCoro::Task<Outcome<void>> revokeAccess() override;
    std::optional<QString> setupProblem() const override;
    bool accessEnded() const override { return m_accessEnded; }
    ConsentCancellation* consentCancellation() const override;

    // Whether a grant is stored: work the user did not ask for just now (a queue resumed at
    // start-up) goes ahead only then, rather than opening a consent page out of the blue.
    QCoro::Task<bool> hasStoredGrant() const;
    // Puts a local audio file into the app folder, unless the folder holds it already.
    QCoro::Task<Outcome<DriveUploadResult>> uploadAudioFile(DriveUploadRequest request,
                                                            DriveUploader::Progress progress = {});
    void setUploadOptions(DriveUploadOptions options) { m_uploadOptions = options; }

private:
    QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> signIn(bool renewToken);
    QCoro::Task<Outcome<QList<DriveFile>>>
    listAudioFiles(std::shared_ptr<AuthenticatedHttpClient> client);
    QCoro::Task<Outcome<HttpReply>> listFiles(std::shared_ptr<AuthenticatedHttpClient> client,
                                              QString query, QString fields, QString pageToken);
    QCoro::Task<Outcome<QJsonObject>> createFolder(std::shared_ptr<AuthenticatedHttpClient> client);
    QCoro::Task<std::optional<QString>>
    findOrCreateFolder(std::shared_ptr<AuthenticatedHttpClient> client);
    QUrl filesUrl() const;

    QUrl m_driveBase;
    GDriveAuthContext m_authContext;
    std::unique_ptr<ConsentCancellation> m_ownCancellation;
    std::unique_ptr<DriveFolderId> m_folderId;
    DriveUploadOptions m_uploadOptions;
    bool m_accessEnded = false;
};
