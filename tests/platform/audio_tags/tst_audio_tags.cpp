/*
 * Checks the tag reader against real files made by writeAudioFile: each playable format written
 * with a full tag set, an untagged WAV, and files that are empty, text, cut short or absent.
 * readAudioTags gives an Outcome holding either the tags with length and cover flag, or an error
 * whose message names the path; readEmbeddedCover is checked on the same files. Every file sits in
 * a folder whose name holds quotes, an apostrophe and non-Latin letters, so path handling is
 * tested along with tag parsing.
 */
#include "platform/audio_tags/audio_tags.h"
#include "support/audio_files/audio_file_writer.h"
#include "support/qcoro_test.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {
// Track "3/12" and disc "2/2" must come back as the numbers 3 and 2, and date as the year 2019;
// the accented and Chinese letters test text encoding in each format.
const QList<QPair<QString, QString>> fullTags{
    {QStringLiteral("title"), QStringLiteral("Nuit Blanche – été")},
    {QStringLiteral("artist"), QStringLiteral("Ada & Co")},
    {QStringLiteral("album"), QStringLiteral("Songs 中文")},
    {QStringLiteral("album_artist"), QStringLiteral("Various")},
    {QStringLiteral("track"), QStringLiteral("3/12")},
    {QStringLiteral("disc"), QStringLiteral("2/2")},
    {QStringLiteral("date"), QStringLiteral("2019")},
    {QStringLiteral("genre"), QStringLiteral("Ambient")}};
} // namespace

class TestAudioTags : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // Names with spaces, quotes and letters outside Latin-1, in a folder of the same kind.
    QString pathFor(const QString& name) const {
        return m_dir.filePath(QStringLiteral("d'un \"dossier\" ü 中/") + name);
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every kind of file the library plays gives its tags, its length and its cover.
    void tagsLengthAndCoverOfEachFormat_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("withCover");
        QTest::newRow("mp3") << QStringLiteral("chanson n°1.mp3") << true;
        QTest::newRow("flac") << QStringLiteral("chanson n°1.flac") << true;
        QTest::newRow("m4a") << QStringLiteral("chanson n°1.m4a") << true;
        QTest::newRow("ogg vorbis") << QStringLiteral("chanson n°1.ogg") << false;
        QTest::newRow("opus") << QStringLiteral("chanson n°1.opus") << false;
    }
    void tagsLengthAndCoverOfEachFormat() {
        QFETCH(QString, name);
        QFETCH(bool, withCover);
        const QString path = pathFor(name);
        // The last field is the length in seconds; writeAudioFile returns an empty string on
        // success and an error text otherwise, which QVERIFY2 prints.
        const QString written = writeAudioFile(path, {fullTags, withCover, 1.0});
        QVERIFY2(written.isEmpty(), qPrintable(written));

        const Outcome<AudioTags> tags = readAudioTags(path);
        QVERIFY2(tags.has_value(), errorText(tags).constData());
        QCOMPARE(tags->title, QStringLiteral("Nuit Blanche – été"));
        QCOMPARE(tags->artist, QStringLiteral("Ada & Co"));
        QCOMPARE(tags->album, QStringLiteral("Songs 中文"));
        QCOMPARE(tags->albumArtist, QStringLiteral("Various"));
        QCOMPARE(tags->trackNumber, 3);
        QCOMPARE(tags->discNumber, 2);
        QCOMPARE(tags->year, 2019);
        QCOMPARE(tags->genre, QStringLiteral("Ambient"));
        // A 1.0 s file must read between 920 and 1080 ms.
        QVERIFY2(qAbs(tags->durationMs - 1000) <= 80,
                 QByteArray::number(tags->durationMs).constData());
        QCOMPARE(tags->hasCover, withCover);
        // value_or maps a missing cover to empty bytes, so one comparison covers files with and
        // without a cover.
        QCOMPARE(readEmbeddedCover(path).value_or(QByteArray()),
                 withCover ? fixtureCoverPng() : QByteArray());
    }

    void anUntaggedWaveHasOnlyItsLength() {
        const QString path = pathFor(QStringLiteral("plain.wav"));
        const QString written = writeAudioFile(path, {{}, false, 2.0});
        QVERIFY2(written.isEmpty(), qPrintable(written));
        const Outcome<AudioTags> tags = readAudioTags(path);
        QVERIFY2(tags.has_value(), errorText(tags).constData());
        AudioTags expected;
        expected.durationMs = 2000;
        // Comparing whole records means every other field must keep its default, and the WAV
        // length must be exactly 2000 ms.
        QCOMPARE(*tags, expected);
    }

    // A file that is not audio, or holds no audio stream, is refused; none crashes the reader.
    void filesWithoutAudioAreRefused_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("empty flac") << QStringLiteral("empty.flac") << QByteArray();
        QTest::newRow("empty mp3") << QStringLiteral("empty.mp3") << QByteArray();
        QTest::newRow("text named mp3")
            << QStringLiteral("notes.mp3") << QByteArray("not audio at all\n").repeated(50);
        QTest::newRow("text named flac")
            << QStringLiteral("notes.flac") << QByteArray("not audio at all\n").repeated(50);
        // An ID3v2 header of an empty tag, and no frame of audio after it.
        QTest::newRow("bare tag mp3")
            << QStringLiteral("tag only.mp3") << QByteArray("ID3\x03\0\0\0\0\0\0", 10);
        QTest::newRow("truncated m4a header") << QStringLiteral("cut.m4a")
                                              << QByteArray("\0\0\0\x20"
                                                            "ftypM4A ",
                                                            12);
        QTest::newRow("unknown kind") << QStringLiteral("readme.txt") << QByteArray("hello");
        QTest::newRow("missing file") << QStringLiteral("gone.ogg") << QByteArray("<none>");
    }
    void filesWithoutAudioAreRefused() {
        QFETCH(QString, name);
        QFETCH(QByteArray, content);
        const QString path = pathFor(name);
        if (content != "<none>") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        const Outcome<AudioTags> tags = readAudioTags(path);
        QVERIFY2(!tags, qPrintable(path));
        // The error must name the file it could not read.
        QVERIFY(tags.error().message.contains(path));
        QVERIFY(!readEmbeddedCover(path));
    }
};

QTEST_GUILESS_MAIN(TestAudioTags)
#include "tst_audio_tags.moc"
