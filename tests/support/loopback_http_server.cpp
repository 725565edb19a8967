#include "loopback_http_server.h"

#include <QTcpSocket>

namespace {
// Prefix routes are compared against this same key, so a prefix only matches requests of its own
// method.
QByteArray routeKey(const QByteArray& method, const QByteArray& path) {
    return method + ' ' + path;
}

QByteArray reasonPhrase(int status) {
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 206:
        return "Partial Content";
    case 302:
        return "Found";
    case 308:
        return "Resume Incomplete";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 416:
        return "Range Not Satisfiable";
    case 429:
        return "Too Many Requests";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

// The status line and the headers, without the framing of the body.
QByteArray responseHead(const HttpResponse& response) {
    QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' +
                      reasonPhrase(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers)
        head += name + ": " + value + "\r\n";
    return head;
}

// Parses one complete request from the front of the buffer; returns false when incomplete.
bool takeRequest(QByteArray& buffer, HttpRequest& request) {
    // Nothing is consumed until the blank line after the headers and Content-Length bytes of body
    // have arrived; an incomplete request leaves the buffer as it was and is parsed again on the
    // next read.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return false;
    // Splitting on \n and trimming drops the trailing \r of each line.
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    request.method = requestLine.value(0);
    const QByteArray target = requestLine.value(1);
    const qsizetype questionMark = target.indexOf('?');
    request.path = questionMark < 0 ? target : target.left(questionMark);
    request.query =
        QUrlQuery(questionMark < 0 ? QString() : QString::fromUtf8(target.mid(questionMark + 1)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        // Lines without a colon, or starting with one, are skipped; a repeated header keeps its
        // last value, and names are lowered to match HttpRequest::header.
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                   lines[i].mid(colon + 1).trimmed());
    }
    // A missing Content-Length means no body. Example: headers ending at offset 100 with length 5
    // need 109 bytes buffered, and then those 109 bytes are removed.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (buffer.size() < headerEnd + 4 + length)
        return false;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.remove(0, headerEnd + 4 + length);
    return true;
}
} // namespace

HttpResponse HttpResponse::json(const QByteArray& body, int status) {
    return {status, {{"Content-Type", "application/json; charset=UTF-8"}}, body};
}

HttpResponse HttpResponse::text(const QByteArray& body, int status) {
    return {status, {{"Content-Type", "text/plain; charset=UTF-8"}}, body};
}

HttpResponse HttpResponse::bytes(const HttpRequest& request, const QByteArray& data,
                                 const QByteArray& contentType) {
    const QByteArray range = request.header("range");
    if (!range.startsWith("bytes="))
        return {200, {{"Content-Type", contentType}, {"Accept-Ranges", "bytes"}}, data};
    const QList<QByteArray> bounds = range.mid(6).split('-');
    const qint64 first = bounds.value(0).toLongLong();
    const qint64 last = bounds.value(1).isEmpty()
                            ? data.size() - 1
                            : std::min<qint64>(bounds.value(1).toLongLong(), data.size() - 1);
    if (first >= data.size() || first > last)
        return {416, {{"Content-Range", "bytes */" + QByteArray::number(data.size())}}, {}};
    return {
        206,
        {{"Content-Type", contentType},
         {"Accept-Ranges", "bytes"},
         {"Content-Range", "bytes " + QByteArray::number(first) + '-' + QByteArray::number(last) +
                               '/' + QByteArray::number(data.size())}},
        data.mid(first, last - first + 1)};
}

LoopbackHttpServer::LoopbackHttpServer(QObject* parent)
    : QObject(parent)
    // A child, so that moving the server to a thread of its own moves its connections too.
    , m_server(this) {
    connect(&m_server, &QTcpServer::newConnection, this, &LoopbackHttpServer::onNewConnection);
}

LoopbackHttpServer::~LoopbackHttpServer() {
    // Open connections die with the server; their handlers must not outlive the members.
    const auto sockets = m_server.findChildren<QTcpSocket*>();
    for (QTcpSocket* socket : sockets)
        socket->disconnect(this);
}

bool LoopbackHttpServer::listen(quint16 port) {
    return m_server.listen(QHostAddress::LocalHost, port);
}

QUrl LoopbackHttpServer::url(const QString& pathAndQuery) const {
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port()) + pathAndQuery);
}

void LoopbackHttpServer::route(const QByteArray& method, const QByteArray& path, Handler handler) {
    m_routes.insert(routeKey(method, path), std::move(handler));
}

void LoopbackHttpServer::routeRaw(const QByteArray& method, const QByteArray& path,
                                  RawHandler handler) {
    m_rawRoutes.insert(routeKey(method, path), std::move(handler));
}

void LoopbackHttpServer::routePrefix(const QByteArray& method, const QByteArray& prefix,
                                     Handler handler) {
    m_prefixRoutes.append({routeKey(method, prefix), std::move(handler)});
}

QList<HttpRequest> LoopbackHttpServer::requestsTo(const QByteArray& path) const {
    QList<HttpRequest> matching;
    for (const HttpRequest& request : m_requests)
        if (request.path == path)
            matching << request;
    return matching;
}

void LoopbackHttpServer::writeResponse(QTcpSocket* socket, const HttpResponse& response) {
    // Content-Length is always added here, so the connection can stay open for the next request;
    // the handler's own headers are written as given.
    socket->write(responseHead(response) +
                  "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n\r\n");
    socket->write(response.body);
}

void LoopbackHttpServer::writeChunkedResponse(QTcpSocket* socket, const HttpResponse& response) {
    constexpr qsizetype piece = 256;
    QByteArray message = responseHead(response) + "Transfer-Encoding: chunked\r\n\r\n";
    // Example: a 600-byte body goes out as chunks of 256, 256 and 88 bytes (sizes written in hex:
    // 100, 100, 58), then the zero-size chunk that ends the message.
    for (qsizetype at = 0; at < response.body.size(); at += piece) {
        const QByteArray slice = response.body.mid(at, piece);
        message += QByteArray::number(slice.size(), 16) + "\r\n" + slice + "\r\n";
    }
    socket->write(message + "0\r\n\r\n");
}

void LoopbackHttpServer::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            socket->deleteLater();
        });
    }
}

// Exact routes win over prefixes; prefixes are tried in registration order, so an earlier, shorter
// prefix shadows a later, longer one.
HttpResponse LoopbackHttpServer::respond(const QByteArray& key, const HttpRequest& request) const {
    if (const auto handler = m_routes.constFind(key); handler != m_routes.constEnd())
        return (*handler)(request);
    for (const auto& [prefix, handler] : m_prefixRoutes)
        if (key.startsWith(prefix))
            return handler(request);
    return HttpResponse::text("no route for " + key, 404);
}

void LoopbackHttpServer::onReadyRead(QTcpSocket* socket) {
    // Each socket has its own buffer, dropped on disconnect, so requests split across reads or
    // sent back to back are reassembled per connection.
    QByteArray& buffer = m_buffers[socket];
    buffer += socket->readAll();
    HttpRequest request;
    while (takeRequest(buffer, request)) {
        // Recorded before routing, so requests() also lists requests answered by raw routes or by
        // 404.
        m_requests << request;
        const QByteArray key = routeKey(request.method, request.path);
        if (const auto raw = m_rawRoutes.constFind(key); raw != m_rawRoutes.constEnd()) {
            (*raw)(request, socket);
            // A raw handler owns the socket from here; requests still in the buffer wait for the
            // next readyRead.
            return;
        }
        writeResponse(socket, respond(key, request));
        // Reset because takeRequest only adds headers, so a leftover request would mix its headers
        // into the next one.
        request = HttpRequest();
    }
}
