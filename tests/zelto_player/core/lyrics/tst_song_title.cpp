/*
 * Table-driven tests of SongTitle, which splits a video title and its channel name, or a file
 * name, into an artist and a song title. Each _data slot adds one row per case with the expected
 * artist and title, and the matching slot fetches the row, calls SongTitle::fromVideo or
 * SongTitle::fromFileName and compares both fields.
 */
#include "zelto_player/core/lyrics/song_title.h"

#include <QTest>

class TestSongTitle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void fromVideo_data() {
        QTest::addColumn<QString>("video");
        QTest::addColumn<QString>("channel");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        // Wraps QTest::newRow so each row is one call, converting from UTF-8, which the en dash,
        // the quotes and the full-width brackets need.
        const auto row = [](const char* tag, const char* video, const char* channel,
                            const char* artist, const char* title) {
            QTest::newRow(tag) << QString::fromUtf8(video) << QString::fromUtf8(channel)
                               << QString::fromUtf8(artist) << QString::fromUtf8(title);
        };
        // ' - ' splits artist from title, and a trailing bracket of video noise is removed.
        row("artist - title (official video)", "Aurora Vale - Midnight City (Official Video)",
            "Aurora Vale", "Aurora Vale", "Midnight City");
        // Several noise brackets in a row all go, and the artist comes from the title rather than
        // the channel.
        row("several noise brackets", "Aurora Vale - Midnight City [Official Music Video] (HD)",
            "AuroraValeVEVO", "Aurora Vale", "Midnight City");
        // With no separator, a channel name ending in VEVO gives the artist, its words split at
        // capitals: AuroraValeVEVO becomes Aurora Vale.
        row("VEVO channel names the artist", "Midnight City (Visualizer)", "AuroraValeVEVO",
            "Aurora Vale", "Midnight City");
        // A channel ending in ' - Topic' names the artist, and the title keeps its ' - ' part
        // whole.
        row("topic channel keeps the whole title", "Midnight City - Remastered 2011",
            "Aurora Vale - Topic", "Aurora Vale", "Midnight City - Remastered 2011");
        // Featured artists after ft. or inside (feat. ...) are dropped; an en dash splits like ' -
        // ', and text after '|' is cut.
        row("featured artists", "Lumen ft. Ember - Paper Boats (Lyrics)", "Lyric Hub", "Lumen",
            "Paper Boats");
        row("en dash, bracketed feat and a bar", "Lumen – Paper Boats (feat. Ember) | Harbour",
            "Harbour Records", "Lumen", "Paper Boats");
        // The title's artist wins over the VEVO channel, the hyphen inside Jay-Z does not split,
        // and only the noise bracket goes while (Live at Wembley) stays.
        row("hyphenated artist, meaningful bracket", "Jay-Z - Empire State (Live at Wembley) [4K]",
            "JayZVEVO", "Jay-Z", "Empire State (Live at Wembley)");
        // Quotes around the title are removed; an empty channel is enough when the title names the
        // artist.
        row("quoted title", "Ember - \"Quiet Hours\"", "", "Ember", "Quiet Hours");
        row("bare title on the artist's channel", "Quiet Hours (Audio)", "Ember", "Ember",
            "Quiet Hours");
        // Without ' - ' the channel is the artist; a hyphen with no spaces around it does not
        // split, and the full-width bracket is dropped.
        row("a hyphen is no separator", "Up-Town Song 【MV】", "Some Channel", "Some Channel",
            "Up-Town Song");
    }

    void fromVideo() {
        QFETCH(QString, video);
        QFETCH(QString, channel);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        const SongTitle song = SongTitle::fromVideo(video, channel);
        QCOMPARE(song.artist, artist);
        QCOMPARE(song.title, title);
    }

    // File names lose their extension, a leading track number such as '01 - ' or '03. ', and noise
    // brackets; underscores read as spaces, and with no separator the artist is empty.
    void fromFileName_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("artist");
        QTest::addColumn<QString>("title");
        QTest::newRow("artist - title") << QStringLiteral("Lumen - Paper Boats.mp3")
                                        << QStringLiteral("Lumen") << QStringLiteral("Paper Boats");
        QTest::newRow("track number first")
            << QStringLiteral("01 - Lumen - Paper Boats (Official Audio).flac")
            << QStringLiteral("Lumen") << QStringLiteral("Paper Boats");
        QTest::newRow("numbered title")
            << QStringLiteral("03. Quiet Hours.ogg") << QString() << QStringLiteral("Quiet Hours");
        QTest::newRow("underscores") << QStringLiteral("Ember_-_Quiet_Hours.opus")
                                     << QStringLiteral("Ember") << QStringLiteral("Quiet Hours");
        // The 7 of 7 Rings is kept, unlike the 03. above, and 1-800-273-8255 is not split at its
        // hyphens, so both rows expect an empty artist.
        QTest::newRow("a number of the title")
            << QStringLiteral("7 Rings.m4a") << QString() << QStringLiteral("7 Rings");
        QTest::newRow("hyphens of the title") << QStringLiteral("1-800-273-8255.mp3") << QString()
                                              << QStringLiteral("1-800-273-8255");
    }

    void fromFileName() {
        QFETCH(QString, fileName);
        QFETCH(QString, artist);
        QFETCH(QString, title);
        const SongTitle song = SongTitle::fromFileName(fileName);
        QCOMPARE(song.artist, artist);
        QCOMPARE(song.title, title);
    }
};

QTEST_GUILESS_MAIN(TestSongTitle)
#include "tst_song_title.moc"
