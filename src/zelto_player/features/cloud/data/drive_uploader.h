#pragma once

#include "drive_upload_request.h"

#include "common/platform_error.h"
#include "platform/google_oauth/upload_connection.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QCoroTask>
#include <QDateTime>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class AuthenticatedHttpClient;
struct HttpReply;

// Puts one local file into a Drive folder with Drive's resumable upload: a session opened with
// the file's metadata, the content sent in chunks, and after a broken connection or a server
// error the session asked how much it holds and the upload resumed from there. A session Drive
// has forgotten (404/410) is replaced by a new one. The file is read as it goes; when its size
// or modification time changes meanwhile, the upload starts again so Drive never gets a mix.
class DriveUploader {
public:
    // Bytes Drive has confirmed so far, of the total.
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    // driveBase: the Google APIs root, e.g. "https://www.googleapis.com/".
    DriveUploader(QUrl driveBase, std::shared_ptr<AuthenticatedHttpClient> client,
                  DriveUploadOptions options = {}, Progress progress = {});

    // The new file's resource (id, name, size, md5Checksum, ...).
    QCoro::Task<Outcome<DriveFile>> upload(DriveUploadRequest request, QString folderId);

private:
    struct FileState {
        qint64 size = 0;
        QDateTime modified;
        bool operator==(const FileState&) const = default;
    };

    // Absent when the file changed under the upload.
    QCoro::Task<Outcome<std::optional<DriveFile>>> uploadOnce(const DriveUploadRequest& request,
                                                              const QString& folderId);
    QCoro::Task<Outcome<HttpReply>> openSession(const DriveUploadRequest& request,
                                                const QString& folderId, qint64 total);
    QCoro::Task<Outcome<HttpReply>> put(QUrl session, QByteArray contentRange, QByteArray chunk);
    // Waits before the next try, at least as long as the server asked; false when too many
    // tries failed in a row.
    QCoro::Task<bool> waitAfterFailure(int failures, std::chrono::milliseconds asked) const;
    // The wait a failed answer's Retry-After asks for; none without one.
    static std::chrono::milliseconds retryAfter(const Outcome<HttpReply>& reply);
    static FileState stateOf(const QString& path);

    QUrl m_driveBase;
    std::shared_ptr<AuthenticatedHttpClient> m_client;
    DriveUploadOptions m_options;
    Progress m_progress;
    // The session's chunks, one after another on one connection.
    UploadConnection m_connection;
};
