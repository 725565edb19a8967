#pragma once

#include "drive_test_item.h"

#include "support/loopback_http_server.h"

#include <QHash>
#include <QString>

#include <optional>

class DriveTestServer;
class QTcpSocket;

// Drive's resumable upload on the Drive test server, as Google documents it: a POST to
// "/upload/drive/v3/files?uploadType=resumable" with the metadata opens a session (its URI in
// "Location"); PUTs with "Content-Range: bytes a-b/total" add chunks (multiples of 256 KiB but
// the last) and are answered 308 with "Range: bytes=0-N" (no Range while nothing arrived);
// "Content-Range: bytes */total" with no body asks the session's state. The session URI is its
// own credential: chunks need no bearer token. Answers to chunks that carry a body come with
// "Transfer-Encoding: chunked", as Google's upload servers send them. The file appears
// (with its md5Checksum and appProperties) only once the last byte arrived. Switches break a
// chunk's connection midway, answer the next upload request with an error, or forget the
// sessions as Drive does when they expire.
class DriveTestUploads {
public:
    explicit DriveTestUploads(DriveTestServer& drive);

    // The next chunk keeps only its first `keptBytes` and its connection closes unanswered.
    // Chunks sent again before the session is asked for its state break too (the HTTP stack
    // may resend a request on its own; only asking shows where to go on).
    void cutNextChunk(qint64 keptBytes) { m_cutAfter = keptBytes; }
    // Answers the next upload request (opening or chunk) with this status (503, 429, ...).
    void failNextRequest(int status) { m_failStatus = status; }
    // Every open session answers 404 from now on.
    void forgetSessions() { m_sessions.clear(); }
    int sessionsOpened() const { return m_serial; }

private:
    struct Session {
        DriveTestItem item;
        std::optional<qint64> declaredSize;
        QString fields;
        // The file, once every byte arrived.
        QString fileId;
    };

    HttpResponse open(const HttpRequest& request);
    void put(const HttpRequest& request, QTcpSocket* socket);
    // keptBytes: only that much of the body arrived.
    HttpResponse takeChunk(const HttpRequest& request, std::optional<qint64> keptBytes = {});
    std::optional<HttpResponse> injectedFailure();
    HttpResponse fileAnswer(const Session& session);

    DriveTestServer& m_drive;
    QHash<QString, Session> m_sessions;
    std::optional<qint64> m_cutAfter;
    bool m_lineDown = false;
    int m_failStatus = 0;
    int m_serial = 0;
};
