/*
 * Table-driven Qt tests for the shared checks on outside values: converting doubles to 64-bit
 * integers, accepting bearer tokens and building their header, reading a reply body only up to a
 * size cap, and turning outside text into printable text. Each _data slot fills a table of rows,
 * and its partner slot runs once per row, reading the row through QFETCH. The cap test starts a
 * loopback HTTP server with four routes, each answering in its own way, then awaits the bounded
 * read of one of them. The text checks compare fixed inputs with their expected printable form.
 */
#include "common/bearer_token.h"
#include "common/bounded_reply.h"
#include "common/checked_number.h"
#include "common/printable_text.h"
#include "support/loopback_http_server.h"
#include "support/qcoro_test.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>

#include <cmath>
#include <limits>

// The shared checks that values from servers and programs pass before use.
class TestOutsideValues : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Only doubles that round into the 64-bit range convert; the rest would be undefined
    // behaviour in a plain cast.
    void checkedIntegers_data() {
        // Each row gives the input, whether it must convert, and the result it must give, which is
        // left at 0 where none is expected.
        QTest::addColumn<double>("value");
        QTest::addColumn<bool>("converts");
        QTest::addColumn<qint64>("expected");
        constexpr qint64 lowest = std::numeric_limits<qint64>::min();
        QTest::newRow("whole") << 42.0 << true << qint64(42);
        // The rows show rounding rather than truncation: 2.5 gives 3 and -2.4 gives -2.
        QTest::newRow("rounded") << 2.5 << true << qint64(3);
        QTest::newRow("negative") << -2.4 << true << qint64(-2);
        // 2^63 is exactly a double but one past the largest qint64, so it is refused; doubles just
        // below it are 1024 apart, so 2^63 - 1024 is the largest double that fits.
        QTest::newRow("2^63") << 9223372036854775808.0 << false << qint64(0);
        QTest::newRow("below 2^63") << 9223372036854774784.0 << true << qint64(9223372036854774784);
        // -2^63 is the lowest qint64 itself and converts; above 2^63 in size, doubles are 2048
        // apart, so the next one down already lies outside the range.
        QTest::newRow("-2^63") << -9223372036854775808.0 << true << qint64(lowest);
        QTest::newRow("below -2^63") << -9223372036854777856.0 << false << qint64(0);
        QTest::newRow("1e300") << 1e300 << false << qint64(0);
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << false << qint64(0);
        QTest::newRow("NaN") << std::nan("") << false << qint64(0);
    }

    void checkedIntegers() {
        QFETCH(double, value);
        QFETCH(bool, converts);
        QFETCH(qint64, expected);
        // std::optional(expected) deduces optional<qint64>, and the conditional converts nullopt
        // to that type, so both branches compare against checkedInteger's result.
        QCOMPARE(checkedInteger(value), converts ? std::optional(expected) : std::nullopt);
    }

    void bearerTokens_data() {
        QTest::addColumn<QString>("token");
        QTest::addColumn<bool>("taken");
        // Accepted characters are letters, digits and -._~+/, with = only as trailing padding
        // after at least one other character, as the padding rows show.
        QTest::newRow("every character") << QStringLiteral("AZaz09-._~+/") << true;
        QTest::newRow("padding") << QStringLiteral("abc==") << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("padding only") << QStringLiteral("=") << false;
        QTest::newRow("padding inside") << QStringLiteral("a=b") << false;
        // Once placed in a header, a CR LF inside the token would begin another header line, so
        // such a token must be refused.
        QTest::newRow("line break") << QStringLiteral("a\r\nX-Forged: 1") << false;
        QTest::newRow("space") << QStringLiteral("a b") << false;
        QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) << false;
        QTest::newRow("non-ASCII") << QStringLiteral("caf\u00e9") << false;
    }

    void bearerTokens() {
        QFETCH(QString, token);
        QFETCH(bool, taken);
        // The predicate and the header builder must agree: a refused token yields no header, and
        // an accepted one yields exactly "Bearer " followed by its Latin-1 bytes.
        QCOMPARE(isBearerToken(token), taken);
        const Outcome<QByteArray> header = bearerAuthorization(token);
        QCOMPARE(header.has_value(), taken);
        if (taken)
            QCOMPARE(*header, "Bearer " + token.toLatin1());
    }

    // A fast server is cut off once its answer passes the cap, whether it announced the size or
    // streams without end (no time-out fires while bytes keep coming).
    void answersAreReadUpToACap_data() {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<bool>("read");
        QTest::newRow("announced, within") << QByteArray("/small") << true;
        QTest::newRow("unannounced, within") << QByteArray("/small-unannounced") << true;
        QTest::newRow("announced beyond the cap") << QByteArray("/announced-huge") << false;
        QTest::newRow("endless chunks") << QByteArray("/endless") << false;
    }

    void answersAreReadUpToACap() {
        QFETCH(QByteArray, path);
        QFETCH(bool, read);
        // The small body is exactly the cap, so the rows within the cap also test the boundary: a
        // body of 1 MiB is still accepted.
        constexpr qint64 cap = 1024 * 1024;
        const QByteArray small(cap, 'x');
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.route("GET", "/small",
                     [&](const HttpRequest&) { return HttpResponse::text(small); });
        // No Content-Length is sent and the body ends only when the connection closes, so the
        // reader cannot know the size beforehand and must count bytes as they arrive.
        server.routeRaw("GET", "/small-unannounced", [&](const HttpRequest&, QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nConnection: close\r\n\r\n" + small);
            socket->disconnectFromHost();
        });
        // Claims more than the cap, then sends nothing: refused on the header alone.
        server.routeRaw("GET", "/announced-huge", [](const HttpRequest&, QTcpSocket* socket) {
            // 536870912 is 512 MiB, far over the 1 MiB cap.
            socket->write("HTTP/1.1 200 OK\r\nContent-Length: 536870912\r\n\r\n");
        });
        server.routeRaw("GET", "/endless", [](const HttpRequest&, QTcpSocket* socket) {
            socket->write("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
            // The timer is a child of the socket, so it is destroyed with it; with an interval of
            // 0 it fires on each pass of the event loop.
            auto* pump = new QTimer(socket);
            QObject::connect(pump, &QTimer::timeout, socket, [socket] {
                // The server tops up only while less than 1 MiB is queued, so its own buffer stays
                // bounded; each write is one chunk whose size line, 10000 in hex, matches its
                // 0x10000 bytes.
                if (socket->bytesToWrite() < 1024 * 1024)
                    socket->write("10000\r\n" + QByteArray(0x10000, 'y') + "\r\n");
            });
            pump->start(0);
        });

        QNetworkAccessManager network;
        // The reply is declared after the manager, so the unique_ptr deletes it before the manager
        // is destroyed.
        std::unique_ptr<QNetworkReply> reply(
            network.get(QNetworkRequest(server.url(QString::fromLatin1(path)))));
        const Outcome<QByteArray> body = awaitTask(readBoundedBody(*reply, cap), 10000);
        QCOMPARE(body.has_value(), read);
        if (read)
            QCOMPARE(*body, small);
        else
            QCOMPARE(body.error().message,
                     QStringLiteral("The server's answer is larger than 1 MiB."));
    }

    void textFromOutside() {
        // A newline or an ESC in one value could forge a log line or a terminal escape; each such
        // control character becomes U+FFFD, and the text after it is kept.
        const QString forged = QStringLiteral("denied\n2026-01-01 zelto.account: signed in\x1b[0m");
        QCOMPARE(printableText(forged),
                 QStringLiteral("denied\uFFFD2026-01-01 zelto.account: signed in\uFFFD[0m"));
        const QString broken =
            QStringLiteral(" one\r\ntwo\u2028three") + QChar(0) + QStringLiteral("four\t ");
        // The ends are trimmed, and CR LF, U+2028, NUL and the tab each become at most one space,
        // so " one\r\ntwo" turns into "one two".
        QCOMPARE(singleLineText(broken), QStringLiteral("one two three four"));
        // Lines split on CR LF or LF are trimmed, blank ones (the empty line and the one of
        // spaces) are dropped, and ESC becomes U+FFFD.
        QCOMPARE(printableLines("first\r\n\n  \x1b[31mERROR: second \r\n"),
                 (QStringList{QStringLiteral("first"), QStringLiteral("\uFFFD[31mERROR: second")}));
    }
};

QTEST_GUILESS_MAIN(TestOutsideValues)
#include "tst_outside_values.moc"
