/*
 * Gives the app its Drive access: sign-in through GDriveAuth, one non-trashed "zelto-music" folder
 * found or created by findOrCreateFolder, a paged listing of the audio files in it, and uploads
 * into it. Listing and uploading sign in first, and signIn forgets the folder id whenever the
 * grant ended. retrieveAllAudioFiles retries once with a renewed token when Drive refused one that
 * had not expired. uploadAudioFile lists first, looks for the same file away from the interface
 * thread, and starts a DriveUploader only when none matches. Every folder lookup goes through
 * m_folderId, with a lookup bound to the signed-in client.
 */
#include "g_drive_impl.h"

#include "drive_answer.h"
#include "drive_duplicates.h"

#include "common/logging.h"
#include "platform/google_oauth/authenticated_http_client.h"
#include "platform/google_oauth/consent_cancellation.h"
#include "zelto_player/features/cloud/auth/drive_setup.h"
#include "zelto_player/features/cloud/auth/g_drive_auth_console_impl.h"
#include "zelto_player/features/cloud/auth/g_drive_secure_storage.h"

#include <QCoroFuture>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString folderName = QStringLiteral("zelto-music");
const QString folderMimeType = QStringLiteral("application/vnd.google-apps.folder");
// Drive's largest page; fewer requests for a big folder.
const QString pageSize = QStringLiteral("1000");
// The answer is limited to these fields, plus nextPageToken for paging.
const QString listingFields = QStringLiteral(
    "nextPageToken, files(id, name, size, mimeType, thumbnailLink, md5Checksum, appProperties, "
    "modifiedTime)");

std::unexpected<PlatformError> folderMissing() {
    return platformError(
        QStringLiteral("The zelto-music folder could not be found or created in Google Drive."));
}
} // namespace

GDriveImpl::GDriveImpl(QUrl driveBase, GDriveAuthContext authContext)
    : m_driveBase(std::move(driveBase))
    , m_authContext(std::move(authContext))
    , m_folderId(std::make_unique<DriveFolderId>()) {
    // Without a cancellation from the caller, an owned one is used, so consentCancellation has one
    // to return.
    if (!m_authContext.cancellation) {
        m_ownCancellation = std::make_unique<ConsentCancellation>();
        m_authContext.cancellation = m_ownCancellation.get();
    }
}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> GDriveImpl::authenticateClient() {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await signIn(false);
    co_return client;
}

QCoro::Task<Outcome<std::shared_ptr<AuthenticatedHttpClient>>> GDriveImpl::signIn(bool renewToken) {
    // A fresh GDriveAuth from the context for each sign-in.
    const std::unique_ptr<GDriveAuth> auth = gdriveAuth(m_authContext);
    // Two awaits, not one on a conditional: GCC 12 destroys both arms' temporaries.
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client;
    if (renewToken)
        client = co_await auth->loginRenewingToken();
    else
        client = co_await auth->login();
    // Read after the login attempt, whether it succeeded or not.
    m_accessEnded = auth->grantEnded();
    // The next grant may be another account's, with a folder of its own.
    if (m_accessEnded)
        m_folderId->forget();
    co_return client;
}

QCoro::Task<Outcome<std::optional<QString>>> GDriveImpl::getFolderId() {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await authenticateClient();
    if (!client)
        co_return std::unexpected(client.error());
    // Named, not a temporary: GCC 12 destroys a converted temporary argument of a coroutine
    // twice.
    const DriveFolderId::Lookup lookup = [this, signedIn = *client] {
        return findOrCreateFolder(signedIn);
    };
    const std::optional<QString> id = co_await m_folderId->get(lookup);
    co_return id;
}

QCoro::Task<Outcome<QList<DriveFile>>> GDriveImpl::retrieveAllAudioFiles() {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await signIn(false);
    if (!client)
        co_return std::unexpected(client.error());
    Outcome<QList<DriveFile>> files = co_await listAudioFiles(*client);
    // Returned as is on success and on any failure other than a refused token.
    if (files || !(*client)->tokenRefused())
        co_return files;
    // Drive refused a token that had not expired: Google ended it early, as it does when the
    // user revokes access. A renewal tells whether the grant itself is gone.
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> renewed = co_await signIn(true);
    // The renewal failing is the answer: it is returned instead of a second listing.
    if (!renewed)
        co_return std::unexpected(renewed.error());
    Outcome<QList<DriveFile>> again = co_await listAudioFiles(*renewed);
    co_return again;
}

QCoro::Task<Outcome<QList<DriveFile>>>
GDriveImpl::listAudioFiles(std::shared_ptr<AuthenticatedHttpClient> client) {
    // An empty folder id means the lookup found and created nothing.
    const DriveFolderId::Lookup lookup = [this, client] { return findOrCreateFolder(client); };
    const std::optional<QString> folderId = co_await m_folderId->get(lookup);
    // Listing "'null' in parents" would pass a failed lookup off as an empty folder.
    if (!folderId)
        co_return folderMissing();
    // Audio types only, outside the bin; the folder id and "audio/" both pass through
    // driveQueryLiteral.
    const QString query = driveQueryLiteral(*folderId) +
                          QStringLiteral(" in parents and trashed = false and mimeType contains ") +
                          driveQueryLiteral(QStringLiteral("audio/"));
    QList<DriveFile> files;
    QString pageToken;
    // Each page's nextPageToken is sent back until a page has none. A failure on any page returns
    // that error and drops the pages already read.
    do {
        const Outcome<HttpReply> reply =
            co_await listFiles(client, query, listingFields, pageToken);
        // The error is still returned below; forgetting the id only makes the next lookup search
        // again.
        if (reply && reply->status == 404)
            m_folderId->forget(); // the folder is gone: the next listing looks for it again
        const Outcome<QJsonObject> page =
            reply ? driveAnswerObject(*reply) : std::unexpected(reply.error());
        if (!page)
            co_return std::unexpected(page.error());
        const Outcome<QList<DriveFile>> pageFiles = driveFilesOf(*page);
        if (!pageFiles)
            co_return std::unexpected(pageFiles.error());
        files.append(*pageFiles);
        pageToken = page->value(u"nextPageToken").toString();
    } while (!pageToken.isEmpty());
    co_return files;
}

QCoro::Task<Outcome<DriveUploadResult>>
GDriveImpl::uploadAudioFile(DriveUploadRequest request, DriveUploader::Progress progress) {
    // The listing also makes sure the folder exists and the grant holds.
    const Outcome<QList<DriveFile>> present = co_await retrieveAllAudioFiles();
    if (!present)
        co_return std::unexpected(present.error());
    // A large file takes a while to hash: away from the interface.
    const QFuture<Outcome<std::optional<DriveFile>>> looking =
        QtConcurrent::run(&sameFileIn, *present, request.name, request.path);
    Outcome<std::optional<DriveFile>> same = co_await looking;
    if (!same)
        co_return std::unexpected(same.error());
    // A match is reported with alreadyThere set, and nothing is sent.
    if (*same)
        co_return DriveUploadResult{std::move(**same), true};

    // Signed in again so the uploader gets a client; the folder id is looked up through m_folderId
    // again, since it may have been forgotten since the listing.
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client = co_await signIn(false);
    if (!client)
        co_return std::unexpected(client.error());
    const DriveFolderId::Lookup lookup = [this, signedIn = *client] {
        return findOrCreateFolder(signedIn);
    };
    const std::optional<QString> folderId = co_await m_folderId->get(lookup);
    if (!folderId)
        co_return folderMissing();
    // A new uploader for each call, with the options held by this object and the caller's
    // progress.
    DriveUploader uploader(m_driveBase, *client, m_uploadOptions, std::move(progress));
    Outcome<DriveFile> uploaded = co_await uploader.upload(std::move(request), *folderId);
    if (!uploaded)
        co_return std::unexpected(uploaded.error());
    co_return DriveUploadResult{std::move(*uploaded), false};
}

QCoro::Task<bool> GDriveImpl::hasStoredGrant() const {
    GDriveSecureStorage storage(m_authContext.storage);
    const Outcome<StoredDriveGrant> grant = co_await storage.getCredentials();
    // A stored grant counts only with a non-empty refresh token; a failed read counts as none.
    co_return grant && grant->refreshToken && !grant->refreshToken->isEmpty();
}

QCoro::Task<Outcome<void>> GDriveImpl::revokeAccess() {
    // Forgotten first, so a later sign-in, possibly with another account, searches for its own
    // folder.
    m_folderId->forget();
    const std::unique_ptr<GDriveAuth> auth = gdriveAuth(m_authContext);
    co_return co_await auth->logOut();
}

std::optional<QString> GDriveImpl::setupProblem() const {
    return driveSetupProblem(m_authContext);
}

ConsentCancellation* GDriveImpl::consentCancellation() const {
    return m_authContext.cancellation.data();
}

// Searches every visible folder with that name that is not in the bin, taking the first on the
// first page when there are several. A failed search or an unreadable list is logged or dropped
// and gives no id; only an empty result creates a folder.
QCoro::Task<std::optional<QString>>
GDriveImpl::findOrCreateFolder(std::shared_ptr<AuthenticatedHttpClient> client) {
    // A folder of that name in the bin is not the app's folder any more.
    const Outcome<HttpReply> reply =
        co_await listFiles(client,
                           QStringLiteral("mimeType = ") + driveQueryLiteral(folderMimeType) +
                               QStringLiteral(" and name = ") + driveQueryLiteral(folderName) +
                               QStringLiteral(" and trashed = false"),
                           QStringLiteral("files(id, name)"), QString());
    const Outcome<QJsonObject> found =
        reply ? driveAnswerObject(*reply) : std::unexpected(reply.error());
    if (!found) {
        qCWarning(lcDrive) << "Looking for the Drive folder failed:" << found.error().message;
        co_return std::nullopt;
    }
    // No readable file list: absent, rather than a second folder.
    const Outcome<QList<DriveFile>> folders = driveFilesOf(*found);
    if (!folders)
        co_return std::nullopt;
    // A match without an id gives nothing rather than creating a second folder.
    if (!folders->isEmpty())
        co_return folders->first().id.isEmpty() ? std::nullopt : std::optional(folders->first().id);

    const Outcome<QJsonObject> created = co_await createFolder(client);
    const QString createdId = created ? created->value(u"id").toString() : QString();
    // Both a failed request and an answer without an id end here, with the reason logged.
    if (createdId.isEmpty()) {
        qCWarning(lcDrive) << "Creating the Drive folder failed:"
                           << (created ? QStringLiteral("no id in the answer")
                                       : created.error().message);
        co_return std::nullopt;
    }
    co_return createdId;
}

QCoro::Task<Outcome<HttpReply>>
GDriveImpl::listFiles(std::shared_ptr<AuthenticatedHttpClient> client, QString query,
                      QString fields, QString pageToken) {
    QUrlQuery parameters;
    // Every value, the query included, is percent-encoded before it goes into the query string.
    const auto add = [&parameters](const QString& key, const QString& value) {
        parameters.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
    };
    add(QStringLiteral("q"), query);
    add(QStringLiteral("fields"), fields);
    add(QStringLiteral("pageSize"), pageSize);
    // The first page is asked for without a token.
    if (!pageToken.isEmpty())
        add(QStringLiteral("pageToken"), pageToken);
    QUrl url = filesUrl();
    url.setQuery(parameters);
    const QNetworkRequest request(url);
    Outcome<HttpReply> reply = co_await client->send(QByteArrayLiteral("GET"), request);
    co_return reply;
}

QCoro::Task<Outcome<QJsonObject>>
GDriveImpl::createFolder(std::shared_ptr<AuthenticatedHttpClient> client) {
    // Only a name and the folder type are sent.
    const QJsonObject record{{QStringLiteral("name"), folderName},
                             {QStringLiteral("mimeType"), folderMimeType}};
    QNetworkRequest request(filesUrl());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/json"));
    const Outcome<HttpReply> reply = co_await client->send(
        QByteArrayLiteral("POST"), request, QJsonDocument(record).toJson(QJsonDocument::Compact));
    if (!reply)
        co_return std::unexpected(reply.error());
    co_return driveAnswerObject(*reply);
}

QUrl GDriveImpl::filesUrl() const {
    return m_driveBase.resolved(QUrl(QStringLiteral("drive/v3/files")));
}
