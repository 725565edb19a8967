/*
 * Tests LocalLyricsSource with a tagged three-second MP3 in a temporary directory and a local
 * LRCLIB test server that holds one entry for those tags. Each row writes, or leaves out, a
 * song.lrc beside the audio, asks for lyrics, and checks the text, the origin, and how many
 * requests reached the server. The library record names the song "song" with no artist, so the
 * server matching at all shows the file's tags were sent. A final test points at a closed port to
 * get a failure.
 */
#include "support/audio_files/audio_file_writer.h"
#include "support/lyrics/lrclib_test_server.h"
#include "support/qcoro_test.h"
#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/features/library/data/local_lyrics_source.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The synced text that the test server returns for the tagged song.
const QString fromLrclib = QStringLiteral("[00:00.50]fold");
} // namespace

// A file's own .lrc comes before LRCLIB, which is asked with the file's tags.
class TestLocalLyricsSource : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_audio;
    LrclibTestServer m_lrclib;

    // The library's record of the file: its title and artist are not the tags'.
    ZeltoMusicMetaDataModel track() const {
        return {QStringLiteral("song"),
                QString(),
                0,
                QStringLiteral(".mp3"),
                ZeltoMusicSource::local,
                std::chrono::seconds(0),
                m_audio,
                QString(),
                0};
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_audio = m_dir.filePath(QStringLiteral("song.mp3"));
        // An empty returned string means the file was written. The 3.0 matches the 3.0 duration of
        // the server's entry.
        const QString failure =
            writeAudioFile(m_audio, {{{QStringLiteral("title"), QStringLiteral("Paper Boats")},
                                      {QStringLiteral("artist"), QStringLiteral("Lumen")},
                                      {QStringLiteral("album"), QStringLiteral("Harbour")}},
                                     false,
                                     3.0});
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QVERIFY(m_lrclib.listen());
        m_lrclib.add({QStringLiteral("Paper Boats"), QStringLiteral("Lumen"),
                      QStringLiteral("Harbour"), 3.0, QStringLiteral("fold"), fromLrclib});
    }

    void lyricsOfAFile_data() {
        QTest::addColumn<QByteArray>("lrc"); // null: no .lrc file
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("origin");
        QTest::newRow("no .lrc file") << QByteArray() << fromLrclib << QStringLiteral("LRCLIB");
        // The file starts with a UTF-8 byte order mark, uses CRLF line ends, has an [ar:] tag line
        // and holds its lines out of time order. The expected text drops the mark and the tag,
        // sorts the lines by time, joins them with \n and decodes the bytes as "fürst".
        QTest::newRow(".lrc file wins")
            << QByteArray(
                   "\xEF\xBB\xBF[ar:Lumen]\r\n[00:02.00]second\r\n[00:01.00]f\xC3\xBCrst\r\n")
            << QStringLiteral("[00:01.00]fürst\n[00:02.00]second") << QStringLiteral("song.lrc");
        // Only a tag and a blank line, with no timed line, so the source falls back to LRCLIB.
        QTest::newRow("an .lrc without lines is passed over")
            << QByteArray("[ar:Lumen]\n\n") << fromLrclib << QStringLiteral("LRCLIB");
        // 13 bytes times 60000 makes about 780 KB. That file is passed over, and LRCLIB answers
        // instead.
        QTest::newRow("an oversized .lrc is passed over")
            << QByteArray("[00:01.00]la\n").repeated(60000) << fromLrclib
            << QStringLiteral("LRCLIB");
    }

    void lyricsOfAFile() {
        QFETCH(QByteArray, lrc);
        QFETCH(QString, text);
        QFETCH(QString, origin);
        QFile file(m_dir.filePath(QStringLiteral("song.lrc")));
        // Removes the previous row's file. A null lrc then leaves no file at all.
        file.remove();
        if (!lrc.isNull()) {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(lrc);
            file.close();
        }
        // Only requests made after this count belong to this row, since the server keeps requests
        // across rows.
        const qsizetype asked = m_lrclib.requests().size();

        LocalLyricsSource source(LrclibTrackLyrics::create(m_lrclib.baseUrl()));
        const auto found = awaitTask(source.lyricsFor(track()));
        QVERIFY(found);
        QCOMPARE(found->text, text);
        QCOMPARE(found->origin, origin);

        const QList<HttpRequest> requests = m_lrclib.requests().mid(asked);
        // An answer from LRCLIB costs exactly one request. A winning .lrc file costs none.
        QCOMPARE(requests.size(), origin == u"LRCLIB" ? 1 : 0);
        if (requests.isEmpty())
            return;
        // The tags, not the library's record, name the song.
        const QUrlQuery& query = requests[0].query;
        // FullyDecoded turns the encoded space in "Paper Boats" back into a space.
        QCOMPARE(query.queryItemValue(QStringLiteral("track_name"), QUrl::FullyDecoded),
                 QStringLiteral("Paper Boats"));
        QCOMPARE(query.queryItemValue(QStringLiteral("artist_name")), QStringLiteral("Lumen"));
        QCOMPARE(query.queryItemValue(QStringLiteral("album_name")), QStringLiteral("Harbour"));
        // The duration comes from the audio, 3 s, not from the record's 0 s.
        QCOMPARE(query.queryItemValue(QStringLiteral("duration")), QStringLiteral("3"));
    }

    void lrclibDownIsAFailure() {
        QFile::remove(m_dir.filePath(QStringLiteral("song.lrc")));
        // Listening and then closing yields a local port with nobody behind it, so connecting
        // fails.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost));
        const QUrl down(QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort()));
        closed.close();
        LocalLyricsSource source(LrclibTrackLyrics::create(down));
        const auto found = awaitTask(source.lyricsFor(track()));
        QVERIFY(!found);
        // The failure text is checked by its start, which keeps the rest of the message free.
        QVERIFY2(failureMessage(found.error()).startsWith(u"LRCLIB could not be reached"),
                 qPrintable(failureMessage(found.error())));
    }
};

QTEST_GUILESS_MAIN(TestLocalLyricsSource)
#include "tst_local_lyrics_source.moc"
