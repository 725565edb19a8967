/*
 * Runs LrclibLookup against a local LrclibTestServer that initTestCase fills with records once.
 * Each data row builds a lookup on the server's base URL, awaits lyricsFor, and checks the lyrics
 * text and the /api/get and /api/search requests the server logged for that row. The server and
 * its request log are shared by every row, so each row counts only the requests made after it
 * starts. failuresAreErrors checks the error sentences for three cases: an unreachable host, an
 * answer over the byte limit, and a server that never answers.
 */
#include "platform/lyrics/lrclib_lookup.h"
#include "support/lyrics/lrclib_test_server.h"
#include "support/qcoro_test.h"

#include <QTcpServer>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Every request a row sends is checked to carry exactly this header value.
const QByteArray userAgent = QByteArrayLiteral("zelto-test/1.0");
} // namespace

// The lookup against an LRCLIB stand-in: /api/get first, /api/search when it has no record.
class TestLrclibLookup : public QObject {
    Q_OBJECT

    LrclibTestServer m_server;

    // Each call makes a new LrclibLookup that owns a new LrclibClient. The defaults are the
    // client's own timeout and answer limit, so a test passes only the value it is testing.
    LrclibLookup lookup(QUrl base, std::chrono::milliseconds timeout = LrclibClient::kTimeout,
                        qint64 maxBytes = LrclibClient::kMaxAnswerBytes) {
        return LrclibLookup(
            std::make_unique<LrclibClient>(std::move(base), userAgent, timeout, maxBytes));
    }

private Q_SLOTS:
    void initTestCase() {
        // Every test reads m_server.baseUrl(), so a failed listen stops the whole case here.
        QVERIFY(m_server.listen());
        // The synced text has a metadata tag and one line with two timestamps. The first row
        // expects the tag dropped, that line repeated at each of its times, and the lines ordered
        // 12, 20, 40.
        m_server.add({QStringLiteral("Midnight City"), QStringLiteral("Aurora Vale"),
                      QStringLiteral("Night Drive"), 233.0,
                      QStringLiteral("city lights\nwe drive\ncity lights"),
                      QStringLiteral("[ar:Aurora Vale]\n[00:12.00][00:40.00]City lights\n"
                                     "[00:20.00]We drive")});
        // Search answers every length; only the record within a few seconds is the track's,
        // and a synced one is worth more than a plain one listed before it.
        m_server.add({QStringLiteral("Paper Boats"), QStringLiteral("Lumen"),
                      QStringLiteral("Live"), 180.0, std::nullopt,
                      QStringLiteral("[00:01.00]the live take")});
        // The second row asks for 203 seconds. The 180 record is 23 seconds off, while the plain
        // 206 record and the synced 200 record are each 3 off. The synced one must win even though
        // the plain one is listed first.
        m_server.add({QStringLiteral("Paper Boats"), QStringLiteral("Lumen"),
                      QStringLiteral("Harbour"), 206.0, QStringLiteral("fold"), std::nullopt});
        // This title is not the one asked for, and it has no lyrics at all, yet it shares the
        // 200-second length.
        m_server.add({QStringLiteral("Paper Boats (Radio Edit)"), QStringLiteral("Lumen"),
                      QStringLiteral("Harbour"), 200.0, std::nullopt, std::nullopt});
        m_server.add({QStringLiteral("Paper Boats"), QStringLiteral("Lumen"),
                      QStringLiteral("Harbour"), 200.0, QStringLiteral("fold"),
                      QStringLiteral("[00:01.00]fold")});
        // The expected text is "first line\n\nsecond line": CR LF becomes LF, the outer blank
        // lines go, and the inner one stays.
        m_server.add({QStringLiteral("Quiet Hours"), QStringLiteral("Ember"), QString(), 150.0,
                      QStringLiteral("\r\nfirst line\r\n\r\nsecond line\r\n"), std::nullopt});
        // Neither plain nor synced lyrics: the lookup succeeds with no lyrics rather than failing.
        m_server.add({QStringLiteral("Interlude"), QStringLiteral("Ember"), QString(), 90.0,
                      std::nullopt, std::nullopt});
        // The row checks that track_name decodes back to exactly this text, so & and + must be
        // percent-encoded and not read as a separator or a space.
        m_server.add({QStringLiteral("Salt & Pepper + Friends"), QStringLiteral("A+B"), QString(),
                      120.0, std::nullopt, QStringLiteral("[00:01.00]seasoned")});
        // The row asks for 200 seconds, so the search finds this record but must not take it.
        m_server.add({QStringLiteral("Long Song"), QStringLiteral("Ember"), QString(), 400.0,
                      QStringLiteral("too long"), std::nullopt});
        // "la " repeated 2000 times is 6000 characters, more than the 4096-byte limit
        // failuresAreErrors sets.
        m_server.add({QStringLiteral("Endless"), QStringLiteral("Ember"), QString(), 300.0,
                      QStringLiteral("la ").repeated(2000), std::nullopt});
    }

    void lyricsOfTracks_data() {
        QTest::addColumn<QString>("track");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("album");
        QTest::addColumn<int>("seconds");      // 0: unknown
        QTest::addColumn<QString>("expected"); // null: no lyrics
        // The number of /api/search requests the row must cause.
        QTest::addColumn<int>("searches");
        // The names differ from the record only in case, and 232 is one second under 233. /api/get
        // must still answer, so no search is made.
        QTest::newRow("get finds synced lyrics")
            << QStringLiteral("midnight city") << QStringLiteral("AURORA VALE")
            << QStringLiteral("Night Drive") << 232
            << QStringLiteral("[00:12.00]City lights\n[00:20.00]We drive\n[00:40.00]City lights")
            << 0;
        QTest::newRow("get misses, search picks the length")
            << QStringLiteral("Paper Boats") << QStringLiteral("Lumen") << QString() << 203
            << QStringLiteral("[00:01.00]fold") << 1;
        QTest::newRow("plain lyrics are untimed lines")
            << QStringLiteral("Quiet Hours") << QStringLiteral("Ember") << QString() << 150
            << QStringLiteral("first line\n\nsecond line") << 0;
        QTest::newRow("instrumental has none")
            << QStringLiteral("Interlude") << QStringLiteral("Ember") << QString() << 90
            << QString() << 0;
        QTest::newRow("names with & and +")
            << QStringLiteral("Salt & Pepper + Friends") << QStringLiteral("A+B") << QString()
            << 120 << QStringLiteral("[00:01.00]seasoned") << 0;
        // With no artist, no /api/get is sent at all, and a seconds value of 0 becomes an absent
        // duration.
        QTest::newRow("without an artist only search is asked")
            << QStringLiteral("Quiet Hours") << QString() << QString() << 0
            << QStringLiteral("first line\n\nsecond line") << 1;
        QTest::newRow("only other lengths")
            << QStringLiteral("Long Song") << QStringLiteral("Ember") << QString() << 200
            << QString() << 1;
        // Nothing found is still a success: the outcome holds an empty optional and not an error.
        QTest::newRow("nothing anywhere")
            << QStringLiteral("Unknown Song") << QStringLiteral("Nobody") << QString() << 100
            << QString() << 1;
    }

    void lyricsOfTracks() {
        QFETCH(QString, track);
        QFETCH(QString, artist);
        QFETCH(QString, album);
        QFETCH(int, seconds);
        QFETCH(QString, expected);
        QFETCH(int, searches);
        // The counts so far; the later checks compare against them.
        const qsizetype getsBefore = m_server.requestsTo("/api/get").size();
        const qsizetype searchesBefore = m_server.requestsTo("/api/search").size();

        LrclibLookup finder = lookup(m_server.baseUrl());
        const LrclibQuery query{track, artist, album,
                                seconds > 0 ? std::optional<int>(seconds) : std::nullopt};
        // The outer outcome says whether the lookup worked, and the inner optional says whether
        // lyrics exist.
        const auto found = awaitTask(finder.lyricsFor(query));
        QVERIFY2(found.has_value(), errorText(found).constData());
        QCOMPARE(found->value_or(QString()), expected);
        // This tells an empty string apart from no lyrics, because expected is a null QString only
        // on rows with none.
        QCOMPARE(found->has_value(), !expected.isNull());

        const QList<HttpRequest> gets = m_server.requestsTo("/api/get").mid(getsBefore);
        // /api/get is sent once when an artist is known, and never without one.
        QCOMPARE(gets.size(), artist.isEmpty() ? 0 : 1);
        QCOMPARE(m_server.requestsTo("/api/search").size() - searchesBefore, searches);
        const QList<HttpRequest> sent =
            gets + m_server.requestsTo("/api/search").mid(searchesBefore);
        for (const HttpRequest& request : sent) {
            QCOMPARE(request.header("user-agent"), userAgent);
            // The value is read fully encoded and decoded only by its %-escapes. A space sent as
            // '+' would therefore stay '+' and fail to match the track.
            QCOMPARE(
                QUrl::fromPercentEncoding(
                    request.query.queryItemValue(QStringLiteral("track_name"), QUrl::FullyEncoded)
                        .toUtf8()),
                track);
        }
        // An absent duration leaves the parameter out, and queryItemValue then returns an empty
        // string.
        if (!gets.isEmpty())
            QCOMPARE(gets.constFirst().query.queryItemValue(QStringLiteral("duration")),
                     seconds > 0 ? QString::number(seconds) : QString());
    }

    void failuresAreErrors() {
        // The port is bound and then closed, so the URL names a local port where nothing listens.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl down(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        const LrclibQuery midnight{QStringLiteral("Midnight City"), QStringLiteral("Aurora Vale"),
                                   QString(), 233};

        LrclibLookup unreachable = lookup(down);
        auto found = awaitTask(unreachable.lyricsFor(midnight));
        QVERIFY(!found);
        QVERIFY2(found.error().message.startsWith(u"LRCLIB could not be reached"),
                 errorText(found).constData());

        // The 4096-byte cap is large enough for the Midnight City answer and too small for
        // Endless.
        LrclibLookup bounded = lookup(m_server.baseUrl(), LrclibClient::kTimeout, 4096);
        QVERIFY(awaitTask(bounded.lyricsFor(midnight)));
        found = awaitTask(bounded.lyricsFor(
            {QStringLiteral("Endless"), QStringLiteral("Ember"), QString(), 300}));
        QVERIFY(!found);
        // The limit is stated in KiB: 4096 / 1024 = 4.
        QCOMPARE(found.error().message, QStringLiteral("LRCLIB's answer is larger than 4 KiB."));

        LrclibTestServer stalled;
        QVERIFY(stalled.listen());
        stalled.stall();
        // The client gives up after 300 ms, while the await itself allows 5000 ms.
        LrclibLookup patient = lookup(stalled.baseUrl(), 300ms);
        found = awaitTask(patient.lyricsFor(midnight), 5000);
        QVERIFY(!found);
        QCOMPARE(found.error().message, QStringLiteral("LRCLIB did not answer in time."));
        // Exactly one request arrives, so the timeout is not followed by a retry or a search.
        QCOMPARE(stalled.requests().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestLrclibLookup)
#include "tst_lrclib_lookup.moc"
