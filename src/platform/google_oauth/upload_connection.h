#pragma once

#include "authenticated_http_client.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QTimer>
#include <QUrl>

#include <chrono>
#include <coroutine>
#include <memory>

class QTcpSocket;

// An HTTP/1.1 connection of our own for requests with large bodies, such as the chunks of a
// resumable upload. The body goes to the socket in one write, so Qt's write buffer hands the
// kernel large blocks from this thread (QNetworkAccessManager passes a body to its own thread
// in 16 KiB pieces, each a round trip between the two). The connection stays open between
// requests to the same scheme, host and port, and is opened anew once the server closed it.
// https is verified as QSslSocket does by default; the application proxy applies as to any
// socket.
class UploadConnection {
public:
    // A request fails when no byte moves either way for stallTimeout (zero: no limit).
    explicit UploadConnection(std::chrono::milliseconds stallTimeout);
    ~UploadConnection();
    UploadConnection(const UploadConnection&) = delete;
    UploadConnection& operator=(const UploadConnection&) = delete;

    // Any answer with an HTTP status is a reply. A failed transport (no connection, a cut
    // before the whole answer came, a stall, an unreadable or oversized answer) is an error,
    // as is a header that holds a line break. Host and Content-Length are added here. One
    // request at a time.
    QCoro::Task<Outcome<HttpReply>> send(QByteArray verb, QUrl url, QList<RequestHeader> headers,
                                         QByteArray body);

private:
    struct SocketDeleter {
        void operator()(QTcpSocket* socket) const;
    };

    // Suspends send() until the socket has news, or the stall timer ran out.
    struct Wakeup {
        UploadConnection& connection;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept {
            connection.m_waiting = waiting;
        }
        void await_resume() const noexcept {}
    };

    void open(const QUrl& origin);
    void drop();
    // Resumes send() from the event loop rather than inside a socket's signal, as send() may
    // drop that socket.
    void wakeSoon();
    void noteActivity();

    std::chrono::milliseconds m_stallTimeout;
    // Wake-ups still queued die with the connection.
    QObject m_context;
    QTimer m_stall;
    bool m_stalled = false;
    std::unique_ptr<QTcpSocket, SocketDeleter> m_socket;
    QUrl m_origin; // of the open socket
    std::coroutine_handle<> m_waiting;
};
