/*
 * Runs Drive's resumable upload against the test server. open checks the metadata, builds a
 * DriveTestItem inside a new Session and returns the session URI. put then passes each PUT to
 * takeChunk, which appends bytes until the total arrives and then inserts the item into the
 * server. Sessions stay in a hash keyed by upload_id until forgetSessions clears it, so a finished
 * session keeps answering with its file. m_failStatus and m_cutAfter are each used up by the next
 * request that reaches them. m_lineDown stays set until a PUT with no body clears it.
 */
#include "drive_test_uploads.h"

#include "drive_fields.h"
#include "drive_test_error.h"
#include "drive_test_server.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTcpSocket>

#include <utility>

namespace {
const QByteArray uploadPath = "/upload/drive/v3/files";
// 256 KiB is 262144 bytes. Every chunk except the one ending at a known total must be a multiple
// of this.
constexpr qint64 chunkGranule = 256 * 1024;

HttpResponse badRequest(const QString& message) {
    return driveError(400, message, QStringLiteral("badRequest"));
}

// "Range: bytes=0-N" for what the session holds; Drive leaves the header out when it holds
// nothing.
HttpResponse resumeIncomplete(qint64 received) {
    // Answers 308 with an empty body. Example: 524288 bytes received gives "Range:
    // bytes=0-524287".
    HttpResponse response{308, {}, {}};
    if (received > 0)
        response.headers.append({"Range", "bytes=0-" + QByteArray::number(received - 1)});
    return response;
}
} // namespace

DriveTestUploads::DriveTestUploads(DriveTestServer& drive)
    : m_drive(drive) {
    // PUT is routed raw so put can write a chunked answer or abort the socket instead of returning
    // a response.
    drive.http().route("POST", uploadPath, [this](const HttpRequest& r) { return open(r); });
    drive.http().routeRaw("PUT", uploadPath,
                          [this](const HttpRequest& r, QTcpSocket* s) { put(r, s); });
}

std::optional<HttpResponse> DriveTestUploads::injectedFailure() {
    // exchange clears the switch before answering, so only one request fails. A value of 0 means
    // no failure is set.
    const int status = std::exchange(m_failStatus, 0);
    if (status == 0)
        return std::nullopt;
    // 429 adds Retry-After of one second. Any other status answers backendError without that
    // header.
    if (status == 429) {
        // Google asks a client over its quota to wait, in seconds.
        HttpResponse limited = driveError(429, QStringLiteral("Rate Limit Exceeded"),
                                          QStringLiteral("rateLimitExceeded"));
        limited.headers.append({QByteArrayLiteral("Retry-After"), QByteArrayLiteral("1")});
        return limited;
    }
    return driveError(status, QStringLiteral("Backend Error"), QStringLiteral("backendError"));
}

HttpResponse DriveTestUploads::open(const HttpRequest& request) {
    if (!m_drive.authorized(request))
        return driveError(401, QStringLiteral("Invalid Credentials"), QStringLiteral("authError"));
    if (request.query.queryItemValue(QStringLiteral("uploadType")) != QLatin1String("resumable"))
        return driveError(400, QStringLiteral("Invalid Value"), QStringLiteral("invalid"),
                          QStringLiteral("uploadType"));
    // Checked after authorization and the uploadType check, so a request refused there leaves the
    // failure set for the next one.
    if (std::optional<HttpResponse> failure = injectedFailure())
        return *failure;
    Session session;
    session.fields = request.query.queryItemValue(QStringLiteral("fields"), QUrl::FullyDecoded);
    // The field selection is checked here and stored with the session. fileAnswer relies on this
    // when it uses forFile's result unchecked.
    if (!DriveFields::forFile(session.fields))
        return driveError(400, QStringLiteral("Invalid field selection ") + session.fields,
                          QStringLiteral("invalidParameter"), QStringLiteral("fields"));
    const QJsonObject metadata = QJsonDocument::fromJson(request.body).object();
    DriveTestItem& item = session.item;
    item.name = metadata.value(u"name").toString(QStringLiteral("Untitled"));
    // Without a type in the metadata Drive takes the one announced for the content.
    item.mimeType =
        metadata.value(u"mimeType")
            .toString(QString::fromUtf8(request.header("x-upload-content-type").isEmpty()
                                            ? "application/octet-stream"
                                            : request.header("x-upload-content-type")));
    for (const QJsonValue& parent : metadata.value(u"parents").toArray()) {
        if (!m_drive.visible(parent.toString()))
            return driveError(404, QStringLiteral("File not found: ") + parent.toString() + u'.',
                              QStringLiteral("notFound"), QStringLiteral("fileId"));
        item.parents.append(parent.toString());
    }
    item.appProperties = metadata.value(u"appProperties").toObject();
    // If X-Upload-Content-Length is missing or not a number, declaredSize stays empty and any
    // total is accepted later.
    bool isNumber = false;
    const qint64 declared = request.header("x-upload-content-length").toLongLong(&isNumber);
    if (isNumber)
        session.declaredSize = declared;

    // m_serial only grows when a session is created, so sessionsOpened counts only opens that got
    // this far.
    const QString id = QStringLiteral("AUp1oad-%1").arg(++m_serial);
    m_sessions.insert(id, std::move(session));
    HttpResponse response{200, {}, {}};
    // Location is an absolute URI built from baseUrl. It carries the upload_id that takeChunk
    // looks up, and no bearer token is checked on chunks.
    response.headers.append(
        {"Location", m_drive.baseUrl()
                         .resolved(QUrl(QStringLiteral("upload/drive/v3/files?uploadType="
                                                       "resumable&upload_id=") +
                                        id))
                         .toEncoded()});
    return response;
}

// Called only once fileId is set. The file is rendered with the fields the session was opened
// with.
HttpResponse DriveTestUploads::fileAnswer(const Session& session) {
    const DriveTestItem* file = m_drive.item(session.fileId);
    return HttpResponse::json(
        QJsonDocument(DriveFields::forFile(session.fields)->render(*file)).toJson());
}

void DriveTestUploads::put(const HttpRequest& request, QTcpSocket* socket) {
    // A PUT with no body is a status query. It brings the line back up and is answered normally,
    // even while a cut is set.
    if (request.body.isEmpty()) {
        m_lineDown = false;
    } else if (m_cutAfter || m_lineDown) {
        // The kept part counts as received; the client hears nothing.
        const qint64 kept = std::exchange(m_cutAfter, std::nullopt).value_or(0);
        m_lineDown = true;
        takeChunk(request, kept);
        // The connection drops without any answer, and takeChunk's response is thrown away.
        socket->abort();
        return;
    }
    // Google's upload servers stream their JSON answers in chunks.
    const HttpResponse answer = takeChunk(request);
    // Empty answers such as 308 are written plainly; JSON answers go out chunked.
    if (answer.body.isEmpty())
        LoopbackHttpServer::writeResponse(socket, answer);
    else
        LoopbackHttpServer::writeChunkedResponse(socket, answer);
}

HttpResponse DriveTestUploads::takeChunk(const HttpRequest& request,
                                         std::optional<qint64> keptBytes) {
    const QString id = request.query.queryItemValue(QStringLiteral("upload_id"));
    // An unknown upload_id, or any id after forgetSessions, answers 404.
    const auto found = m_sessions.find(id);
    if (found == m_sessions.end())
        return driveError(404, QStringLiteral("Upload session not found."),
                          QStringLiteral("notFound"));
    // Checked after the session lookup, so a 404 for a missing session does not use up a set
    // failure.
    if (std::optional<HttpResponse> failure = injectedFailure())
        return *failure;
    Session& session = *found;
    // A finished session answers every request with the file.
    if (!session.fileId.isEmpty())
        return fileAnswer(session);
    QByteArray& content = session.item.content;

    static const QRegularExpression rangePattern(
        QStringLiteral("^bytes (?:\\*|(\\d+)-(\\d+))/(\\d+|\\*)$"));
    const QRegularExpressionMatch range =
        rangePattern.match(QString::fromLatin1(request.header("content-range")));
    if (!range.hasMatch())
        return badRequest(QStringLiteral("Failed to parse Content-Range header."));
    const bool totalKnown = range.captured(3) != QLatin1String("*");
    const qint64 total = range.captured(3).toLongLong();
    // When both the total and a declared size are known, they must be equal.
    if (totalKnown && session.declaredSize && total != *session.declaredSize)
        return badRequest(
            QStringLiteral("The upload's size does not match X-Upload-Content-Length."));

    if (range.hasCaptured(1)) {
        const qint64 first = range.captured(1).toLongLong();
        const qint64 last = range.captured(2).toLongLong();
        // Example: "bytes 262144-524287/600000" gives a length of 262144.
        const qint64 length = last - first + 1;
        // first may lie below content.size(), as when bytes already held are sent again. It may
        // not lie above it, since that would leave a gap.
        if (last < first || request.body.size() != length || first > content.size() ||
            (totalKnown && last >= total))
            return badRequest(QStringLiteral("Invalid Content-Range."));
        if (!(totalKnown && last + 1 == total) && length % chunkGranule != 0)
            return badRequest(QStringLiteral("Chunks must be a multiple of 256 KiB."));
        // Bytes the session already holds are not taken twice.
        const QByteArray arrived = request.body.left(keptBytes.value_or(length));
        // content.size() - first skips bytes already held. Example: with 262144 held, a
        // 524288-byte chunk at 0 appends its second half. If the overlap is longer than what
        // arrived, nothing is added.
        content.append(arrived.mid(content.size() - first));
    } else if (!request.body.isEmpty()) {
        return badRequest(QStringLiteral("Invalid Content-Range."));
    }
    // With an unknown total or short content, answers 308. The check last >= total keeps content
    // from exceeding total.
    if (!totalKnown || content.size() < total)
        return resumeIncomplete(content.size());

    // The session's item is copied, stamped with the current time and inserted into the server.
    // The session then drops its content, since the server's copy now holds the bytes.
    DriveTestItem item = session.item;
    item.modifiedTime = QDateTime::currentDateTimeUtc();
    session.fileId = m_drive.insert(std::move(item));
    session.item.content.clear();
    return fileAnswer(session);
}
