/*
 * Runs Drive's resumable upload as a loop in uploadOnce, which upload repeats from scratch
 * whenever the local file changes underneath it. uploadOnce opens a session with openSession,
 * takes the session address from the Location header, then sends chunks through put on
 * m_connection. A 308 says, through driveUploadReceivedBytes, where to continue, and a 200 or 201
 * carries the new file. After a transient failure, waitAfterFailure waits (honouring retryAfter)
 * and the next PUT is empty and only asks the session's state. A 404 or 410 drops the session and
 * starts from byte zero.
 */
#include "drive_uploader.h"

#include "drive_answer.h"
#include "drive_upload_range.h"

#include "common/logging.h"
#include "platform/google_oauth/authenticated_http_client.h"

#include <QCoroTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

#include <algorithm>

namespace {
// The fields the finished upload answers with.
const QString uploadedFields =
    QStringLiteral("id, name, size, mimeType, md5Checksum, appProperties, modifiedTime");

// No reply at all (a network error), a 5xx or a 429 is worth retrying; any other status ends the
// upload.
bool isTransient(const Outcome<HttpReply>& reply) {
    return !reply || reply->status >= 500 || reply->status == 429;
}

// A network error is passed on as is. For an HTTP reply, driveAnswerObject's error is used when it
// finds one, else a generic message naming the status.
PlatformError failureOf(const Outcome<HttpReply>& reply) {
    if (!reply)
        return reply.error();
    const Outcome<QJsonObject> answer = driveAnswerObject(*reply);
    return answer ? PlatformError{QStringLiteral("Google Drive gave an unexpected answer to the "
                                                 "upload (HTTP %1).")
                                      .arg(reply->status)}
                  : answer.error();
}

QByteArray contentRange(qint64 first, qsizetype length, qint64 total) {
    // An empty body asks for the session's state (or finishes an empty file).
    if (length == 0)
        return "bytes */" + QByteArray::number(total);
    return "bytes " + QByteArray::number(first) + '-' + QByteArray::number(first + length - 1) +
           '/' + QByteArray::number(total);
}

QNetworkRequest uploadRequest(const QUrl& url) {
    QNetworkRequest request(url);
    // A 308 here means "resume incomplete", not a redirect to follow.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    return request;
}
} // namespace

DriveUploader::DriveUploader(QUrl driveBase, std::shared_ptr<AuthenticatedHttpClient> client,
                             DriveUploadOptions options, Progress progress)
    : m_driveBase(std::move(driveBase))
    , m_client(std::move(client))
    , m_options(options)
    , m_progress(std::move(progress))
    , m_connection(m_client->transferTimeout()) {}

// With the default maxRestarts of 3 the file gets four tries. An error ends at once; only an
// absent file, meaning the file changed, leads to another try with a new session.
QCoro::Task<Outcome<DriveFile>> DriveUploader::upload(DriveUploadRequest request,
                                                      QString folderId) {
    for (int start = 0; start <= m_options.maxRestarts; ++start) {
        const Outcome<std::optional<DriveFile>> uploaded = co_await uploadOnce(request, folderId);
        if (!uploaded)
            co_return std::unexpected(uploaded.error());
        if (*uploaded)
            co_return **uploaded;
        qCInfo(lcDrive) << "A file changed while it was uploading; starting again.";
    }
    co_return platformError(
        QStringLiteral("%1 kept changing while it was uploading.").arg(request.name));
}

QCoro::Task<Outcome<std::optional<DriveFile>>>
DriveUploader::uploadOnce(const DriveUploadRequest& request, const QString& folderId) {
    QFile file(request.path);
    // Taken once before reading, and every chunk read is compared against it.
    const FileState state = stateOf(request.path);
    if (!file.open(QIODevice::ReadOnly))
        co_return platformError(QStringLiteral("The file %1 could not be read.").arg(request.path));
    // The total stays fixed for the session, since every Content-Range names it; a change in size
    // is caught by the state comparison instead.
    const qint64 total = state.size;

    QUrl session;
    qint64 received = 0;
    bool askState = false;
    int failures = 0;
    for (;;) {
        if (session.isEmpty()) {
            const Outcome<HttpReply> opened = co_await openSession(request, folderId, total);
            // Only a 200 opens a session, and received goes back to 0 because a new session holds
            // none of the file.
            if (opened && opened->status == 200) {
                session = QUrl::fromEncoded(opened->header("Location"));
                if (!session.isValid() || session.isEmpty())
                    co_return platformError(
                        QStringLiteral("Google Drive did not open an upload session."));
                received = 0;
                askState = false;
                continue;
            }
            if (!isTransient(opened))
                co_return std::unexpected(failureOf(opened));
            // The same failure count serves opening the session and sending chunks, so a run of
            // failures across both still ends at maxFailures.
            const bool again = co_await waitAfterFailure(++failures, retryAfter(opened));
            if (!again)
                co_return std::unexpected(failureOf(opened));
            continue;
        }

        Outcome<HttpReply> reply;
        if (askState) {
            reply = co_await put(session, contentRange(received, 0, total), {});
        } else {
            // The file is seeked to received on each chunk, because Drive may confirm less than
            // was sent and the next chunk must start where Drive stopped.
            if (!file.seek(received))
                co_return platformError(
                    QStringLiteral("The file %1 could not be read.").arg(request.path));
            // With total 20000000 and the default chunk of 8388608, chunks start at 0, 8388608 and
            // 16777216, and the last one is 3222784 bytes.
            const QByteArray chunk = file.read(std::min(m_options.chunkSize, total - received));
            // Read first, compare after: a change before or during the read is caught.
            if (chunk.size() != std::min(m_options.chunkSize, total - received) ||
                stateOf(request.path) != state)
                co_return std::nullopt;
            reply = co_await put(session, contentRange(received, chunk.size(), total), chunk);
        }

        // The answer is parsed into the file resource; progress reports the whole total only after
        // that has succeeded.
        if (reply && (reply->status == 200 || reply->status == 201)) {
            const Outcome<QJsonObject> answer = driveAnswerObject(*reply);
            Outcome<DriveFile> uploaded =
                answer ? driveFileOf(*answer) : std::unexpected(answer.error());
            if (!uploaded)
                co_return std::unexpected(uploaded.error());
            if (m_progress)
                m_progress(total, total);
            co_return std::optional(std::move(*uploaded));
        }
        if (reply && reply->status == 308) {
            // A 308 without a Range header gives 0, so sending resumes from the first byte of the
            // same session. The failure count resets because Drive answered.
            received = driveUploadReceivedBytes(*reply);
            askState = false;
            failures = 0;
            if (m_progress)
                m_progress(received, total);
            continue;
        }
        if (reply && (reply->status == 404 || reply->status == 410)) {
            // The session expired or was lost: only a new one takes the file, from the start.
            qCInfo(lcDrive) << "The upload session ended; opening a new one.";
            // This counts as a failure and waits without any Retry-After, so a server that keeps
            // losing sessions still ends at maxFailures.
            const bool again = co_await waitAfterFailure(++failures, {});
            if (!again)
                co_return std::unexpected(failureOf(reply));
            session.clear();
            continue;
        }
        if (!isTransient(reply))
            co_return std::unexpected(failureOf(reply));
        // Reached on a transient failure of either a chunk or a state query; after the wait, the
        // next turn asks the state rather than resending blindly.
        const bool again = co_await waitAfterFailure(++failures, retryAfter(reply));
        if (!again)
            co_return std::unexpected(failureOf(reply));
        // Whatever part of the chunk arrived is kept by Drive; ask where to go on.
        askState = true;
    }
}

// Only a non-empty title or artist and a present duration go into appProperties, and the duration
// is a decimal count of milliseconds. The X-Upload headers tell Drive the content's type and
// length before any content is sent.
QCoro::Task<Outcome<HttpReply>> DriveUploader::openSession(const DriveUploadRequest& request,
                                                           const QString& folderId, qint64 total) {
    QJsonObject properties;
    if (!request.title.isEmpty())
        properties.insert(QStringLiteral("title"), request.title);
    if (!request.artist.isEmpty())
        properties.insert(QStringLiteral("artist"), request.artist);
    if (request.duration)
        properties.insert(QStringLiteral("durationMs"), QString::number(request.duration->count()));
    const QJsonObject metadata{{QStringLiteral("name"), request.name},
                               {QStringLiteral("parents"), QJsonArray{folderId}},
                               {QStringLiteral("mimeType"), request.mimeType},
                               {QStringLiteral("appProperties"), properties}};

    QUrl url = m_driveBase.resolved(QUrl(QStringLiteral("upload/drive/v3/files")));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("uploadType"), QStringLiteral("resumable"));
    query.addQueryItem(QStringLiteral("fields"),
                       QString::fromLatin1(QUrl::toPercentEncoding(uploadedFields)));
    url.setQuery(query);
    QNetworkRequest start = uploadRequest(url);
    start.setHeader(QNetworkRequest::ContentTypeHeader,
                    QByteArrayLiteral("application/json; charset=UTF-8"));
    start.setRawHeader("X-Upload-Content-Type", request.mimeType.toUtf8());
    start.setRawHeader("X-Upload-Content-Length", QByteArray::number(total));
    Outcome<HttpReply> reply = co_await m_client->send(
        QByteArrayLiteral("POST"), start, QJsonDocument(metadata).toJson(QJsonDocument::Compact));
    co_return reply;
}

QCoro::Task<Outcome<HttpReply>> DriveUploader::put(QUrl session, QByteArray range,
                                                   QByteArray chunk) {
    // The bearer token goes along as with every request of the client, though the session's
    // address alone would do; a 308 is read as "resume incomplete", never followed.
    const Outcome<RequestHeader> authorization = co_await m_client->authorizationHeader();
    // Without a token nothing is sent, and the sign-in error comes back as the reply's outcome.
    if (!authorization)
        co_return std::unexpected(authorization.error());
    // Named: GCC 12 cannot take a braced list as an argument within a coroutine.
    QList<RequestHeader> headers{*authorization, {QByteArrayLiteral("Content-Range"), range}};
    Outcome<HttpReply> reply = co_await m_connection.send(
        QByteArrayLiteral("PUT"), std::move(session), std::move(headers), std::move(chunk));
    co_return reply;
}

QCoro::Task<bool> DriveUploader::waitAfterFailure(int failures,
                                                  std::chrono::milliseconds asked) const {
    // With the default maxFailures of 8, the ninth failure in a row gives up without waiting.
    if (failures > m_options.maxFailures)
        co_return false;
    // Exponential backoff with a random part, so many clients do not retry in step; longer
    // when the server asks for longer.
    const qint64 first = m_options.firstWait.count();
    // With firstWait 1000: failure 1 waits 1000 to 2000 ms, failure 3 waits 4000 to 5000 ms, and
    // from failure 6 on the wait is capped at 32000. The shift stops at 20 so a large count cannot
    // overflow.
    const qint64 doubled = first << std::min(failures - 1, 20);
    const qint64 backoff = std::min<qint64>(
        doubled + QRandomGenerator::global()->bounded(first + 1), m_options.maxWait.count());
    // A longer Retry-After wins even over maxWait, but retryAfter never asks for more than ten
    // minutes.
    const qint64 wait = std::max<qint64>(backoff, asked.count());
    // A coarse timer may fire up to 5% early, and a retry before the server's time is refused.
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    timer.start(std::chrono::milliseconds(wait));
    co_await qCoro(timer).waitForTimeout();
    co_return true;
}

std::chrono::milliseconds DriveUploader::retryAfter(const Outcome<HttpReply>& reply) {
    // Seconds, or a date (RFC 9110); at most ten minutes, as a server's wish is no reason to
    // hold an upload for hours.
    constexpr std::chrono::milliseconds longest = std::chrono::minutes(10);
    // A network error, or an answer without the header, asks for no wait.
    const QByteArray value = reply ? reply->header("Retry-After").trimmed() : QByteArray();
    if (value.isEmpty())
        return {};
    bool isNumber = false;
    const qint64 seconds = value.toLongLong(&isNumber);
    qint64 ms = 0;
    if (isNumber) {
        // "120" gives 120000 ms, and "0" or a negative value gives 0. The seconds are capped at
        // 600 before multiplying, so "7200" gives 600000 and a huge value cannot overflow.
        ms = seconds > 0 ? std::min<qint64>(seconds, longest.count() / 1000) * 1000 : 0;
    } else {
        const QDateTime at = QDateTime::fromString(QString::fromLatin1(value), Qt::RFC2822Date);
        // A date in the past gives a negative span, which the clamp below turns into 0; an
        // unreadable value gives 0 as well.
        ms = at.isValid() ? QDateTime::currentDateTimeUtc().msecsTo(at) : 0;
    }
    return std::clamp(std::chrono::milliseconds(ms), std::chrono::milliseconds(0), longest);
}

DriveUploader::FileState DriveUploader::stateOf(const QString& path) {
    const QFileInfo info(path);
    return {info.size(), info.lastModified()};
}
