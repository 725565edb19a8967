#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>
#include <utility>

class QTcpSocket;

struct HttpRequest {
    QByteArray method;
    QByteArray path; // without the query
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;

    QByteArray header(const QByteArray& name) const { return headers.value(name.toLower()); }
};

struct HttpResponse {
    int status = 200;
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;

    static HttpResponse json(const QByteArray& body, int status = 200);
    static HttpResponse text(const QByteArray& body, int status = 200);
    // The bytes, honouring a "Range: bytes=a-b" request header with a 206 answer.
    static HttpResponse bytes(const HttpRequest& request, const QByteArray& data,
                              const QByteArray& contentType = "application/octet-stream");
};

// A small HTTP/1.1 server on 127.0.0.1 for tests: routes by method and exact path, keeps
// connections alive, records every request. A raw route gets the socket itself, to stream
// slowly or break a response midway. It may be moved to a thread of its own (with its listening
// socket and connections), its handlers then running there.
class LoopbackHttpServer : public QObject {
    Q_OBJECT

public:
    using Handler = std::function<HttpResponse(const HttpRequest&)>;
    using RawHandler = std::function<void(const HttpRequest&, QTcpSocket*)>;

    explicit LoopbackHttpServer(QObject* parent = nullptr);
    ~LoopbackHttpServer() override;

    // Listens on 127.0.0.1 (port 0 picks a free one); returns false when it cannot.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QUrl url(const QString& pathAndQuery = QString()) const;

    void route(const QByteArray& method, const QByteArray& path, Handler handler);
    void routeRaw(const QByteArray& method, const QByteArray& path, RawHandler handler);
    // Serves every path under `prefix` (e.g. "/drive/v3/files/" for a resource by id) that has
    // no exact route.
    void routePrefix(const QByteArray& method, const QByteArray& prefix, Handler handler);

    const QList<HttpRequest>& requests() const { return m_requests; }
    QList<HttpRequest> requestsTo(const QByteArray& path) const;

    static void writeResponse(QTcpSocket* socket, const HttpResponse& response);
    // The body in pieces with "Transfer-Encoding: chunked", as a server does that streams its
    // answers.
    static void writeChunkedResponse(QTcpSocket* socket, const HttpResponse& response);

private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    HttpResponse respond(const QByteArray& key, const HttpRequest& request) const;

    QTcpServer m_server;
    QHash<QByteArray, Handler> m_routes;
    QHash<QByteArray, RawHandler> m_rawRoutes;
    QList<std::pair<QByteArray, Handler>> m_prefixRoutes; // "METHOD /prefix"
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<HttpRequest> m_requests;
};
