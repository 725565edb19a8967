/*
 * Runs a one-shot local HTTP endpoint for the browser's consent redirect. listen() binds a free
 * loopback port and starts the time limit, and redirectUri() names that port. Each connection's
 * bytes are buffered until a full request head has arrived; the first request for the root address
 * ends the wait, and any other request gets a 404. finish() is the single exit for an answer, the
 * timeout and cancel(): it keeps only the first result, stops the timer, closes the server and
 * emits finished().
 */
#include "loopback_redirect_listener.h"

#include "redirect_answer.h"

#include <QTcpSocket>

namespace {
// A browser's request line and headers fit easily; anything larger is not a browser.
constexpr qsizetype maxRequestSize = 16 * 1024;

// Sends a small HTML page with Connection: close, then closes once the write is done; the
// disconnected handler frees the socket.
void reply(QTcpSocket* socket, const QByteArray& status, const QByteArray& text) {
    const QByteArray body = "<!DOCTYPE html><html><body><p>" + text + "</p></body></html>";
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
} // namespace

LoopbackRedirectListener::LoopbackRedirectListener(std::chrono::milliseconds timeLimit,
                                                   QObject* parent)
    : QObject(parent) {
    m_timeLimit.setSingleShot(true);
    m_timeLimit.setInterval(timeLimit);
    connect(&m_timeLimit, &QTimer::timeout, this, [this] {
        finish(platformError(
            QStringLiteral("Google sign-in timed out while waiting for the browser.")));
    });
    connect(&m_server, &QTcpServer::newConnection, this,
            &LoopbackRedirectListener::onNewConnection);
}

Outcome<void> LoopbackRedirectListener::listen() {
    // Port 0 lets the system choose a free port, so redirectUri() is only meaningful after a
    // successful listen().
    if (!m_server.listen(QHostAddress::LocalHost, 0))
        return platformError(QStringLiteral("Google sign-in could not listen for the browser: ") +
                             m_server.errorString());
    m_timeLimit.start();
    return {};
}

QUrl LoopbackRedirectListener::redirectUri() const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_server.serverPort()));
}

void LoopbackRedirectListener::cancel() {
    finish(platformError(QStringLiteral("Google sign-in was cancelled.")));
}

void LoopbackRedirectListener::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

void LoopbackRedirectListener::onReadyRead(QTcpSocket* socket) {
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    // The size is checked before looking for the blank line, so a sender that never ends its head
    // is cut off at 16 KiB.
    if (buffer.size() > maxRequestSize) {
        socket->abort();
        return;
    }
    if (!buffer.contains("\r\n\r\n"))
        return;
    // Only the redirect address itself is the answer, and only the first answer counts.
    std::optional<QUrlQuery> answer = RedirectAnswer::query(buffer);
    // Once a result exists, even a well-formed answer only gets a 404.
    if (isFinished() || !answer) {
        reply(socket, "404 Not Found", "Not found.");
        return;
    }
    reply(socket, "200 OK", "zelto music received the answer. You may close this window.");
    finish(std::move(*answer));
}

void LoopbackRedirectListener::finish(Outcome<QUrlQuery> result) {
    // This guard stops a second outcome, such as the timer firing after an answer or cancel()
    // after a timeout.
    if (isFinished())
        return;
    m_result = std::move(result);
    m_timeLimit.stop();
    m_server.close();
    Q_EMIT finished();
}
