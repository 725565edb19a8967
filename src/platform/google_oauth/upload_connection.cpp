#include "upload_connection.h"

#include "http_answer_parser.h"

#include <QSslSocket>

#include <algorithm>

namespace {
// Answers to uploads are small JSON documents.
constexpr qsizetype kAnswerLimit = 1024 * 1024;

// A header name or value that cannot end its line early and start a header of its own.
bool isFieldSafe(QByteArrayView field) {
    return std::ranges::none_of(field, [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

QByteArray requestHead(const QByteArray& verb, const QUrl& url, const QList<RequestHeader>& headers,
                       qsizetype bodySize) {
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    QByteArray host = url.host(QUrl::FullyEncoded).toLatin1();
    if (host.contains(':'))
        host = '[' + host + ']'; // an IPv6 address
    if (url.port() != -1)
        host += ':' + QByteArray::number(url.port());
    QByteArray head = verb + ' ' + target + " HTTP/1.1\r\nHost: " + host +
                      "\r\nContent-Length: " + QByteArray::number(bodySize) + "\r\n";
    for (const auto& [name, value] : headers)
        head += name + ": " + value + "\r\n";
    return head + "\r\n";
}
} // namespace

void UploadConnection::SocketDeleter::operator()(QTcpSocket* socket) const {
    QObject::disconnect(socket, nullptr, nullptr, nullptr);
    socket->abort();
    socket->deleteLater();
}

UploadConnection::UploadConnection(std::chrono::milliseconds stallTimeout)
    : m_stallTimeout(stallTimeout) {
    m_stall.setSingleShot(true);
    m_stall.setInterval(stallTimeout);
    QObject::connect(&m_stall, &QTimer::timeout, &m_context, [this] {
        m_stalled = true;
        wakeSoon();
    });
}

UploadConnection::~UploadConnection() = default;

QCoro::Task<Outcome<HttpReply>>
UploadConnection::send(QByteArray verb, QUrl url, QList<RequestHeader> headers, QByteArray body) {
    if ((url.scheme() != u"https" && url.scheme() != u"http") || url.host().isEmpty())
        co_return platformError(QStringLiteral("The upload address is not a web address."));
    for (const auto& [name, value] : std::as_const(headers))
        if (!isFieldSafe(name) || !isFieldSafe(value))
            co_return platformError(QStringLiteral("A request header holds a line break."));
    const QUrl origin = url.adjusted(QUrl::RemoveUserInfo | QUrl::RemovePath | QUrl::RemoveQuery |
                                     QUrl::RemoveFragment);
    if (!m_socket || origin != m_origin || m_socket->state() != QAbstractSocket::ConnectedState ||
        m_socket->bytesAvailable() > 0)
        open(origin);

    m_socket->write(requestHead(verb, url, headers, body.size()));
    // In one write: the socket's buffer then passes it to the kernel from this thread in
    // blocks as large as the kernel takes.
    m_socket->write(body);
    m_stalled = false;
    noteActivity();
    HttpAnswerParser parser(kAnswerLimit);
    for (;;) {
        // A connection reset closes the socket as a device, with nothing left to read.
        const Outcome<bool> complete =
            parser.feed(m_socket->isReadable() ? m_socket->readAll() : QByteArray());
        if (!complete) {
            drop();
            co_return std::unexpected(complete.error());
        }
        const bool closed = m_socket->state() == QAbstractSocket::UnconnectedState;
        if (*complete || (closed && parser.finishAtClose())) {
            m_stall.stop();
            // An answer that came before the whole body went leaves the rest of the body in
            // the buffer, where it would open the next request.
            if (closed || !parser.keepsConnection() || m_socket->bytesToWrite() > 0)
                drop();
            co_return parser.reply();
        }
        if (closed) {
            const QString reason = m_socket->errorString();
            drop();
            co_return unreachableError(QStringLiteral("The connection to Google broke: ") + reason);
        }
        if (m_stalled) {
            drop();
            co_return unreachableError(
                QStringLiteral("The connection to Google stalled for %1 seconds.")
                    .arg(std::chrono::duration_cast<std::chrono::seconds>(m_stallTimeout).count()));
        }
        co_await Wakeup{*this};
    }
}

void UploadConnection::open(const QUrl& origin) {
    drop();
    const bool secure = origin.scheme() == u"https";
    QTcpSocket* socket = secure ? new QSslSocket : new QTcpSocket;
    m_socket.reset(socket);
    m_origin = origin;
    QObject::connect(socket, &QAbstractSocket::bytesWritten, &m_context,
                     [this] { noteActivity(); });
    QObject::connect(socket, &QAbstractSocket::readyRead, &m_context, [this] {
        noteActivity();
        wakeSoon();
    });
    QObject::connect(socket, &QAbstractSocket::stateChanged, &m_context, [this] { wakeSoon(); });
    QObject::connect(socket, &QAbstractSocket::connected, &m_context, [this, socket] {
        // The head goes out ahead of the body in a small segment of its own.
        socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        noteActivity();
    });
    if (secure) {
        auto* tls = static_cast<QSslSocket*>(socket);
        QObject::connect(tls, &QSslSocket::encrypted, &m_context, [this] { noteActivity(); });
        // Peer verification stays as QSslSocket has it: on, against the host's name.
        tls->connectToHostEncrypted(origin.host(), quint16(origin.port(443)));
    } else {
        socket->connectToHost(origin.host(), quint16(origin.port(80)));
    }
}

void UploadConnection::drop() {
    m_socket.reset();
    m_origin.clear();
}

void UploadConnection::wakeSoon() {
    QMetaObject::invokeMethod(
        &m_context,
        [this] {
            if (const std::coroutine_handle<> waiting = std::exchange(m_waiting, {}))
                waiting.resume();
        },
        Qt::QueuedConnection);
}

void UploadConnection::noteActivity() {
    if (m_stallTimeout.count() > 0)
        m_stall.start();
}
