#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>

#include <memory>
#include <optional>

class AuthenticatedHttpClient;
class ConsentCancellation;

// One item of the app folder's listing; what Drive left out is absent.
struct DriveFile {
    QString id;
    std::optional<QString> name;
    QString mimeType;
    std::optional<QString> thumbnailLink;
    std::optional<qint64> size;
    std::optional<QString> md5Checksum;
    QDateTime modifiedTime;
    // The app's own key/value pairs on the file, private to its OAuth client.
    QMap<QString, QString> appProperties;

    bool operator==(const DriveFile&) const = default;
};

// The Drive gateway: the app's folder "zelto-music" and its audio files.
class GDrive {
public:
    virtual ~GDrive() = default;

    // Reuses the stored grant (refreshing it) or runs the user's consent in the browser.
    virtual QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> authenticateClient() = 0;
    // The folder "zelto-music" (not one in the bin), created when there is none; its id is
    // kept for the session.
    virtual QCoro::Task<Outcome<std::optional<QString>>> getFolderId() = 0;
    // Every audio file of the folder that is not in the bin, all pages of the listing.
    virtual QCoro::Task<Outcome<QList<DriveFile>>> retrieveAllAudioFiles() = 0;
    // Forgets the stored grant.
    virtual QCoro::Task<Outcome<void>> revokeAccess() = 0;

    // The sentence naming the deployment settings Drive lacks; nothing when it is set up.
    virtual std::optional<QString> setupProblem() const { return std::nullopt; }
    // Google ended the stored grant (revoked, or expired) at the latest sign-in, which forgot
    // it: the user must connect Drive again.
    virtual bool accessEnded() const { return false; }
    // Follows and cancels this gateway's consents that wait for the browser; a gateway that
    // never asks for consent has none.
    virtual ConsentCancellation* consentCancellation() const { return nullptr; }
};
