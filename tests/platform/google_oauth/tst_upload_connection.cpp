/*
 * Tests UploadConnection, a client that sends PUT requests with a body and returns each answer as
 * an Outcome<HttpReply>. The peers all run on the loopback address. Most tests use ScriptedPeer,
 * which writes back fixed raw bytes and can stop reading or close the connection. That lets each
 * test drive one thing exactly: answer framing, connection reuse, early answers, the stall limit
 * or an error path. Each test builds its own peer and connection, sends through put(), which waits
 * up to 30 seconds, then checks both the reply and what the peer saw, including how many
 * connections it accepted.
 */
#include "platform/google_oauth/upload_connection.h"
#include "support/loopback_http_server.h"
#include "support/qcoro_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {
constexpr qsizetype kMiB = 1024 * 1024;
// More than loopback's socket buffers hold, so a peer that stops reading stops the writer.
constexpr qsizetype kHugeBody = 64 * kMiB;

// Fills the array from a generator seeded with 7, so a given size always gives the same bytes.
// Only size / 4 whole 32-bit words are written. That covers every byte for the sizes used here (8
// MiB, 3 MiB + 4, 1 MiB, 64 MiB), which are all multiples of 4.
QByteArray noise(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    generator.fillRange(reinterpret_cast<quint32*>(bytes.data()), size / 4);
    return bytes;
}

// Default headers for put(); requestsShareOneConnection checks that this value reaches the server
// unchanged.
const QList<RequestHeader> rangeHeader{{"Content-Range", "bytes 0-9/10"}};

// A peer on 127.0.0.1 that answers each request with the bytes it is given, exactly as given:
// after the whole request, or as soon as its head is in (then reading no more), or never
// reading at all. It may close the connection after answering. Given a QSslServer, it speaks
// https.
class ScriptedPeer {
public:
    // Whole answers once the head and Content-Length bytes of body are in. HeadOnly answers once
    // the head ends, then ignores that connection's input. Nothing never reads, so the 64 KiB read
    // buffer fills and the sender's writes stop.
    enum class Reading { Whole, HeadOnly, Nothing };

    explicit ScriptedPeer(std::unique_ptr<QTcpServer> server = std::make_unique<QTcpServer>())
        : m_server(std::move(server)) {}

    // answer, reading and closeAfter are read afresh on each readyRead, so a test may change them
    // between requests to script the next answer.
    QByteArray answer;
    Reading reading = Reading::Whole;
    bool closeAfter = false;
    // The head of every request answered, across all connections, without its closing blank line.
    QList<QByteArray> heads;

    bool listen() {
        // A QSslServer has a connection pending once its handshake is done.
        QObject::connect(
            m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
                // nextPendingConnection returns null once the queue is empty, so the loop takes
                // every connection waiting when the signal fires.
                while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                    ++m_connections;
                    // Qt stops taking bytes from the kernel once this much waits unread.
                    socket->setReadBufferSize(64 * 1024);
                    // Shared so that every copy of the lambda held by this socket appends to one
                    // buffer of not-yet-answered request bytes.
                    auto buffer = std::make_shared<QByteArray>();
                    QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                     [this, socket, buffer] { onReadyRead(socket, *buffer); });
                }
            });
        return m_server->listen(QHostAddress::LocalHost);
    }

    QUrl url(const QString& scheme = QStringLiteral("http")) const {
        // The fixed query lets anEarlyAnswerEndsTheRequest check the exact request line the client
        // sent.
        return QUrl(scheme + QStringLiteral("://127.0.0.1:%1/upload?upload_id=7").arg(port()));
    }
    quint16 port() const { return m_server->serverPort(); }
    int connections() const { return m_connections; }

private:
    void onReadyRead(QTcpSocket* socket, QByteArray& buffer) {
        // An answered HeadOnly connection leaves its bytes in Qt's buffer, capped at 64 KiB, so a
        // large body stops flowing instead of being read and dropped.
        if (reading == Reading::Nothing || socket->property("answered").toBool())
            return;
        buffer += socket->readAll();
        for (;;) {
            const qsizetype headEnd = buffer.indexOf("\r\n\r\n");
            if (headEnd < 0)
                return;
            const QByteArray head = buffer.left(headEnd);
            // The head is lowercased so the search ignores case; 15 is the length of
            // "content-length:". For "Content-Length: 2\r\n" the value runs from after the colon
            // up to the CR and trims to "2". Without the header, as with chunked requests, the
            // length is 0.
            const qsizetype at = head.toLower().indexOf("content-length:");
            const qsizetype length =
                at < 0 ? 0
                       : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // In Whole mode with a 1 MiB body, this returns until headEnd + 4 + 1048576 bytes are
            // buffered.
            if (reading == Reading::Whole && buffer.size() < headEnd + 4 + length)
                return;
            heads << head;
            // Drops the answered request so that a pipelined next request starts the buffer, and
            // the loop answers it too.
            buffer.remove(0, headEnd + 4 + length);
            socket->write(answer);
            if (reading == Reading::HeadOnly)
                socket->setProperty("answered", true);
            if (closeAfter)
                socket->disconnectFromHost();
            // Stops after one answer when the connection is closing or is no longer read.
            if (reading == Reading::HeadOnly || closeAfter)
                return;
        }
    }

    std::unique_ptr<QTcpServer> m_server;
    int m_connections = 0;
};

// A certificate for 127.0.0.1 and the names given, with its key, made by the openssl tool;
// empty when the tool is missing.
using Identity = std::pair<QSslCertificate, QSslKey>;

// Runs openssl in dir to write an unencrypted P-256 EC key (-nodes) and a one-day certificate
// whose subjectAltName is names. The key is read as QSsl::Ec to match. Each failure below returns
// an empty Identity, which the caller skips on: the tool not finishing within 20 seconds, a
// nonzero exit, or a file that will not open.
Identity selfSigned(const QTemporaryDir& dir, const QString& names) {
    QProcess openssl;
    openssl.setWorkingDirectory(dir.path());
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                   QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes"),
                   QStringLiteral("-keyout"), QStringLiteral("key.pem"), QStringLiteral("-out"),
                   QStringLiteral("cert.pem"), QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=upload test"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=") + names});
    if (!openssl.waitForFinished(20000) || openssl.exitCode() != 0)
        return Identity();
    QFile cert(dir.filePath(QStringLiteral("cert.pem")));
    QFile key(dir.filePath(QStringLiteral("key.pem")));
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly))
        return Identity();
    return {QSslCertificate(&cert), QSslKey(&key, QSsl::Ec)};
}

// Sends one PUT and waits until it finishes or 30 seconds pass, well above the 5 s stall limit
// most tests set.
Outcome<HttpReply> put(UploadConnection& connection, const QUrl& url, const QByteArray& body,
                       const QList<RequestHeader>& headers = rangeHeader) {
    return awaitTask(connection.send("PUT", url, headers, body), 30000);
}
} // namespace

class TestUploadConnection : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two chunks on one connection, each arriving whole with the headers we set.
    void requestsShareOneConnection() {
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        QList<quint16> peerPorts;
        // Records the client's source port for each request; equal ports for both chunks show the
        // same TCP connection was reused. The answer is chunked, so the client must decode chunked
        // framing to recover the JSON body.
        server.routeRaw("PUT", "/upload", [&](const HttpRequest& request, QTcpSocket* socket) {
            peerPorts << socket->peerPort();
            LoopbackHttpServer::writeChunkedResponse(
                socket, HttpResponse::json(
                            "{\"received\":" + QByteArray::number(request.body.size()) + '}'));
        });
        UploadConnection connection(5s);
        const QByteArray first = noise(8 * kMiB);
        const QByteArray second = noise(3 * kMiB + 4);
        for (const QByteArray& body : {first, second}) {
            const Outcome<HttpReply> reply =
                put(connection, server.url(QStringLiteral("/upload?upload_id=A%2Fb")), body);
            QVERIFY2(reply, errorText(reply).constData());
            QCOMPARE(reply->status, 200);
            QCOMPARE(reply->body, "{\"received\":" + QByteArray::number(body.size()) + '}');
            QCOMPARE(reply->header("content-type"), QByteArray("application/json; charset=UTF-8"));
        }
        QCOMPARE(server.requests().size(), 2);
        QCOMPARE(server.requests()[0].body, first);
        QCOMPARE(server.requests()[1].body, second);
        const HttpRequest& request = server.requests()[0];
        QCOMPARE(request.query.queryItemValue(QStringLiteral("upload_id"), QUrl::FullyDecoded),
                 QStringLiteral("A/b"));
        // The Host header carries the port because the server does not listen on the default http
        // port.
        QCOMPARE(request.header("host"), "127.0.0.1:" + QByteArray::number(server.port()));
        QCOMPARE(request.header("content-range"), QByteArray("bytes 0-9/10"));
        QCOMPARE(peerPorts.size(), 2);
        QCOMPARE(peerPorts[0], peerPorts[1]);
    }

    // Each answer read right, and the connection kept only while the peer keeps it.
    void answersAreFramedAndConnectionsKeptAsTheyAllow_data() {
        // connections is how many the peer accepts over two requests: 1 when the client reuses the
        // connection, 2 when the answer or the peer ends it.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("connections");
        QTest::newRow("length, kept alive")
            << QByteArray("HTTP/1.1 308 Resume Incomplete\r\nRange: bytes=0-9\r\n"
                          "Content-Length: 0\r\n\r\n")
            << false << 308 << QByteArray() << 1;
        // Chunk sizes are hex: 4 + 0xA (10) + 3 = 17 bytes, which join into the 17-byte JSON. The
        // ";piece=1" extension and the Server-Timing trailer after the 0 chunk must not leak into
        // the body.
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "4;piece=1\r\n{\"id\r\nA\r\n\":\"f1\",\"n\"\r\n3\r\n:1}\r\n"
                          "0\r\nServer-Timing: x\r\n\r\n")
            << false << 200 << QByteArray("{\"id\":\"f1\",\"n\":1}") << 1;
        // The interim 100 answer is skipped, and the 201 after it is the reply.
        QTest::newRow("interim 100 Continue first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 201 Created\r\n"
                          "Content-Length: 2\r\n\r\n{}")
            << false << 201 << QByteArray("{}") << 1;
        QTest::newRow("Connection: close, and closed")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: 2\r\n\r\n{}")
            << true << 200 << QByteArray("{}") << 2;
        // The peer keeps the socket open, so only the header, written with a capital C, makes the
        // client open a second connection.
        QTest::newRow("Connection: close, left open by the server")
            << QByteArray("HTTP/1.1 200 OK\r\nConnection: Close\r\nContent-Length: 2\r\n\r\n{}")
            << false << 200 << QByteArray("{}") << 2;
        // An HTTP/1.0 answer with no keep-alive header must not be reused.
        QTest::newRow("HTTP/1.0") << QByteArray("HTTP/1.0 200 OK\r\nContent-Length: 2\r\n\r\n{}")
                                  << false << 200 << QByteArray("{}") << 2;
        QTest::newRow("closed after the answer without a word")
            << QByteArray("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 2\r\n\r\n{}") << true
            << 503 << QByteArray("{}") << 2;
        // With neither Content-Length nor chunked encoding, the body runs until the peer closes.
        QTest::newRow("body up to the close")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n{\"a\":1}")
            << true << 200 << QByteArray("{\"a\":1}") << 2;
    }
    void answersAreFramedAndConnectionsKeptAsTheyAllow() {
        QFETCH(QByteArray, answer);
        QFETCH(bool, closeAfter);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(int, connections);
        ScriptedPeer peer;
        peer.answer = answer;
        peer.closeAfter = closeAfter;
        QVERIFY(peer.listen());
        UploadConnection connection(5s);
        for (int request = 0; request < 2; ++request) {
            const Outcome<HttpReply> reply = put(connection, peer.url(), noise(kMiB));
            QVERIFY2(reply, errorText(reply).constData());
            QCOMPARE(reply->status, status);
            QCOMPARE(reply->body, body);
            if (status == 308)
                QCOMPARE(reply->header("range"), QByteArray("bytes=0-9"));
        }
        // Both requests reached the peer, whichever connection each used.
        QCOMPARE(peer.heads.size(), 2);
        QCOMPARE(peer.connections(), connections);
    }

    // A broken or oversized answer, or a connection cut before the answer ends, is an error;
    // the next request goes out on a new connection and succeeds.
    void brokenAnswersFail_data() {
        // For every row, the failed request must be followed by a good one on a new connection.
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<ScriptedPeer::Reading>("reading");
        QTest::addColumn<bool>("closeAfter");
        QTest::addColumn<qsizetype>("bodySize");
        const auto whole = ScriptedPeer::Reading::Whole;
        // One byte over 1 MiB (1048576), which these rows treat as the limit for an answer body;
        // the declared length alone must be refused.
        QTest::newRow("length over the limit")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 1048577\r\n\r\n") << whole << false
            << kMiB;
        // 0x80000 + 0x80001 = 524288 + 524289 = 1048577 bytes, so the second chunk size alone
        // pushes the total one byte over 1 MiB.
        QTest::newRow("chunks over the limit")
            << "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n80000\r\n" +
                   QByteArray(0x80000, 'x') + "\r\n80001\r\n"
            << whole << false << kMiB;
        // An unframed body of 1 MiB + 1 bytes, ended by the close.
        QTest::newRow("body to the close over the limit")
            << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(kMiB + 1, 'x') << whole << true << kMiB;
        // A head of over 70 KiB that never reaches its blank line.
        QTest::newRow("endless head")
            << "HTTP/1.1 200 OK\r\nX-Filler: " + QByteArray(70 * 1024, 'x') << whole << false
            << kMiB;
        // A peer that answers with a line that is not HTTP at all.
        QTest::newRow("not HTTP") << QByteArray("SSH-2.0-OpenSSH_9.2\r\n\r\n") << whole << false
                                  << kMiB;
        // "0x2" is not a plain hex chunk size.
        QTest::newRow("bad chunk size")
            << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n0x2\r\n{}\r\n")
            << whole << false << kMiB;
        // Two Content-Length values that disagree leave the body length undefined.
        QTest::newRow("two different lengths")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}")
            << whole << false << kMiB;
        // 50 bytes promised, 5 sent, then the peer closes.
        QTest::newRow("cut within the body")
            << QByteArray("HTTP/1.1 200 OK\r\nContent-Length: 50\r\n\r\n{\"id\"") << whole << true
            << kMiB;
        QTest::newRow("cut before any answer") << QByteArray() << whole << true << kMiB;
        // The peer closes right after the head while 64 MiB is still being written, so the failure
        // shows on the sending side.
        QTest::newRow("cut while the body goes")
            << QByteArray() << ScriptedPeer::Reading::HeadOnly << true << kHugeBody;
    }
    void brokenAnswersFail() {
        QFETCH(QByteArray, answer);
        QFETCH(ScriptedPeer::Reading, reading);
        QFETCH(bool, closeAfter);
        QFETCH(qsizetype, bodySize);
        ScriptedPeer peer;
        peer.answer = answer;
        peer.reading = reading;
        peer.closeAfter = closeAfter;
        QVERIFY(peer.listen());
        UploadConnection connection(5s);
        QElapsedTimer clock;
        clock.start();
        const Outcome<HttpReply> failed = put(connection, peer.url(), noise(bodySize));
        QVERIFY(!failed);
        QVERIFY2(!failed.error().message.isEmpty(), "an error says what happened");
        // Known at once, not after the stall limit.
        QVERIFY(clock.elapsed() < 5000);

        // The peer reads these fields per request, so the same listener now answers normally.
        peer.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        peer.reading = ScriptedPeer::Reading::Whole;
        peer.closeAfter = false;
        const Outcome<HttpReply> next = put(connection, peer.url(), noise(kMiB));
        QVERIFY2(next, errorText(next).constData());
        QCOMPARE(next->body, QByteArray("{}"));
        // A second connection shows the broken one was dropped, not reused.
        QCOMPARE(peer.connections(), 2);
    }

    // A peer that takes no more bytes, or never answers, fails the request after the limit.
    void aStalledTransferTimesOut_data() {
        QTest::addColumn<ScriptedPeer::Reading>("reading");
        QTest::addColumn<qsizetype>("bodySize");
        // 64 MiB is more than loopback buffers take, so with Nothing the writer stops partway
        // through the body.
        QTest::newRow("stops reading") << ScriptedPeer::Reading::Nothing << kHugeBody;
        // The whole 1 MiB is read but no answer comes, so the stall is in waiting for the reply.
        QTest::newRow("reads all, never answers") << ScriptedPeer::Reading::Whole << kMiB;
    }
    void aStalledTransferTimesOut() {
        QFETCH(ScriptedPeer::Reading, reading);
        QFETCH(qsizetype, bodySize);
        ScriptedPeer peer;
        peer.reading = reading;
        QVERIFY(peer.listen());
        // A 400 ms stall limit keeps the test short.
        UploadConnection connection(400ms);
        QElapsedTimer clock;
        clock.start();
        const Outcome<HttpReply> failed = put(connection, peer.url(), noise(bodySize));
        QVERIFY(!failed);
        // Both kinds of stall are reported as unreachable, with "stalled" in the message.
        QVERIFY(failed.error().unreachable);
        QVERIFY(failed.error().message.contains(u"stalled"));
        // Qt's coarse timers may fire up to 5% early.
        QVERIFY(clock.elapsed() >= 380);
    }

    // An answer that comes while most of the body is still unsent is read at once; the rest of
    // that body must not go ahead of the next request.
    void anEarlyAnswerEndsTheRequest() {
        ScriptedPeer peer;
        // Answered as soon as the head arrives; the peer then stops reading, so nearly all of the
        // 64 MiB body is still unsent when the 413 comes.
        peer.answer = "HTTP/1.1 413 Payload Too Large\r\nContent-Length: 2\r\n\r\n{}";
        peer.reading = ScriptedPeer::Reading::HeadOnly;
        QVERIFY(peer.listen());
        UploadConnection connection(5s);
        const Outcome<HttpReply> refused = put(connection, peer.url(), noise(kHugeBody));
        QVERIFY2(refused, errorText(refused).constData());
        QCOMPARE(refused->status, 413);

        peer.answer = "HTTP/1.1 308 Resume Incomplete\r\nContent-Length: 0\r\n\r\n";
        peer.reading = ScriptedPeer::Reading::Whole;
        // Sends an empty body; it must go on a new connection, because the first one still owes
        // the rest of the earlier body.
        const Outcome<HttpReply> asked = put(connection, peer.url(), {});
        QVERIFY2(asked, errorText(asked).constData());
        QCOMPARE(asked->status, 308);
        QCOMPARE(peer.connections(), 2);
        // The last head must begin with a clean request line, showing no leftover body bytes went
        // out ahead of it.
        QVERIFY(peer.heads.last().startsWith("PUT /upload?upload_id=7 HTTP/1.1\r\n"));
    }

    // https goes only to a peer whose certificate is trusted and names the host.
    void httpsIsVerified_data() {
        QTest::addColumn<QString>("names");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<bool>("answered");
        // names becomes the certificate's subjectAltName; answered says whether the request should
        // reach the peer.
        QTest::newRow("trusted, for this address")
            << QStringLiteral("IP:127.0.0.1,DNS:localhost") << true << true;
        QTest::newRow("trusted, for another name")
            << QStringLiteral("DNS:uploads.example.org") << true << false;
        // Names the address, but is issued by nothing in the client's trust store.
        QTest::newRow("not trusted") << QStringLiteral("IP:127.0.0.1") << false << false;
    }
    void httpsIsVerified() {
        QFETCH(QString, names);
        QFETCH(bool, trusted);
        QFETCH(bool, answered);
        if (!QSslSocket::supportsSsl())
            QSKIP("This Qt has no TLS backend.");
        QTemporaryDir dir;
        const auto [certificate, key] = selfSigned(dir, names);
        if (certificate.isNull() || key.isNull())
            QSKIP("The openssl tool could not make a certificate.");
        auto server = std::make_unique<QSslServer>();
        // The serving side copies the default configuration before the test changes that default
        // below.
        QSslConfiguration serving = QSslConfiguration::defaultConfiguration();
        serving.setLocalCertificate(certificate);
        serving.setPrivateKey(key);
        server->setSslConfiguration(serving);
        ScriptedPeer peer(std::move(server));
        peer.answer = "HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}";
        QVERIFY(peer.listen());

        // Trust is controlled through the process-wide default configuration; when trusted is set,
        // the self-signed certificate is added as a CA.
        const QSslConfiguration before = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = before;
        if (trusted)
            trusting.addCaCertificate(certificate);
        QSslConfiguration::setDefaultConfiguration(trusting);
        UploadConnection connection(5s);
        const Outcome<HttpReply> reply =
            put(connection, peer.url(QStringLiteral("https")), noise(kMiB));
        // Restored before any QCOMPARE, since a failing comparison returns from the test and would
        // leave the altered default for later tests.
        QSslConfiguration::setDefaultConfiguration(before);
        QCOMPARE(reply.has_value(), answered);
        // No head at all means a refused certificate ends the request before any of it is sent.
        QCOMPARE(peer.heads.size(), answered ? 1 : 0);
        if (answered)
            QCOMPARE(reply->body, QByteArray("{}"));
    }

    // A header that would end its line early never reaches the peer.
    void headersWithLineBreaksAreRefused_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QByteArray>("value");
        // Each row puts a CR, an LF or both into a name or value, which would end the header line
        // and start another.
        QTest::newRow("CR LF in a value")
            << QByteArray("Authorization") << QByteArray("Bearer a\r\nX-Evil: 1");
        QTest::newRow("LF in a value") << QByteArray("Content-Range") << QByteArray("bytes\n*/1");
        QTest::newRow("CR in a name") << QByteArray("X\rY") << QByteArray("1");
    }
    void headersWithLineBreaksAreRefused() {
        QFETCH(QByteArray, name);
        QFETCH(QByteArray, value);
        ScriptedPeer peer;
        QVERIFY(peer.listen());
        UploadConnection connection(5s);
        const Outcome<HttpReply> refused = put(connection, peer.url(), "{}", {{name, value}});
        QVERIFY(!refused);
        // The short wait lets any connection the client opened reach the peer; a count of 0 means
        // the request was refused before connecting.
        QTest::qWait(50);
        QCOMPARE(peer.connections(), 0);
    }
};

// Runs the tests under a QCoreApplication, whose event loop the sockets, servers and awaited tasks
// need.
QTEST_GUILESS_MAIN(TestUploadConnection)
#include "tst_upload_connection.moc"
