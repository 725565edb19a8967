/*
 * Runs Mp3Transcoder with the ffmpeg on the PATH, on files in a temporary directory. initTestCase
 * writes a 3-second WebM source carrying its own tags, plus a JPEG and a PNG cover. The output is
 * probed with probeAudioFile and read as raw bytes to check the ID3 version and the Xing header.
 * Other tests cover the wording of errors and a conversion fed from a FIFO that must be killed,
 * either by a stop token or by the silence limit. FfmpegProgress is tested alone on progress text
 * that arrives split into pieces.
 */
#include "platform/transcode/ffmpeg_progress.h"
#include "platform/transcode/mp3_transcoder.h"

#include "support/audio_files/audio_file_writer.h"
#include "support/audio_files/audio_probe.h"
#include "support/qcoro_test.h"

#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace std::chrono_literals;

namespace {
// Decodes UTF-8, so literals with accents and typographic quotes reach Qt intact.
QString s(const char* text) {
    return QString::fromUtf8(text);
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // True only if the file opened and every byte was written.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QByteArray fileContent(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so the byte checks that follow fail instead of
    // crashing.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Returns the first stream of the given codec_type, or an empty object. An empty object yields an
// empty codec_name, which is what the no-cover row expects.
QJsonObject streamOfType(const QJsonObject& probe, const QString& type) {
    for (const QJsonValue& stream : probe.value(s("streams")).toArray())
        if (stream.toObject().value(s("codec_type")).toString() == type)
            return stream.toObject();
    return {};
}
} // namespace

class TestMp3Transcoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        AudioFileContent source;
        // Three seconds matches the 3s duration the transcode test passes in, against which
        // progress fractions are measured.
        source.seconds = 3;
        // The source's own tags must not reach the MP3.
        source.tags = {{s("title"), s("the stream's own title")}, {s("language"), s("eng")}};
        // writeAudioFile returns an empty string on success, and otherwise a description of the
        // problem.
        const QString problem = writeAudioFile(m_dir.filePath(s("source.webm")), source);
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
        QVERIFY(writeFile(m_dir.filePath(s("cover.jpg")), fixtureCoverJpeg()));
        QVERIFY(writeFile(m_dir.filePath(s("cover.png")), fixtureCoverPng()));
    }

    void writesAVbrMp3WithTagsAndCover_data() {
        QTest::addColumn<QString>("cover");
        QTest::addColumn<QString>("coverCodec"); // "" for no picture
        QTest::newRow("jpeg cover") << s("cover.jpg") << s("mjpeg");
        QTest::newRow("png cover") << s("cover.png") << s("png");
        QTest::newRow("no cover") << QString() << QString();
    }
    void writesAVbrMp3WithTagsAndCover() {
        QFETCH(QString, cover);
        QFETCH(QString, coverCodec);
        // A name ffmpeg would take for a protocol, and no .mp3 at its end.
        const QString target = m_dir.filePath(s("out:put.part"));
        QList<double> fractions;
        Mp3Transcoder transcoder;
        // The arguments are source, target, title, artist, an optional cover path and the length.
        // The callback records every progress fraction in order.
        const auto done = awaitTask(transcoder.transcode(
            {m_dir.filePath(s("source.webm")), target, s("Café – “quoted” | title"),
             s("Ünïcode Artist"), cover.isEmpty() ? QString() : m_dir.filePath(cover), 3s},
            [&](double fraction) { fractions << fraction; }));
        QVERIFY2(done, errorText(done).constData());

        const QJsonObject probe = probeAudioFile(target);
        const QJsonObject format = probe.value(s("format")).toObject();
        QCOMPARE(format.value(s("format_name")).toString(), s("mp3"));
        QCOMPARE(streamOfType(probe, s("audio")).value(s("codec_name")).toString(), s("mp3"));
        const QJsonObject tags = format.value(s("tags")).toObject();
        QCOMPARE(tags.value(s("title")).toString(), s("Café – “quoted” | title"));
        QCOMPARE(tags.value(s("artist")).toString(), s("Ünïcode Artist"));
        // The source's language tag must be gone from the MP3's tags.
        QVERIFY(!tags.contains(s("language")));
        const QJsonObject picture = streamOfType(probe, s("video"));
        QCOMPARE(picture.value(s("codec_name")).toString(), coverCodec);
        if (!coverCodec.isEmpty()) {
            // attached_pic set to 1 marks the picture stream as cover art rather than video.
            QCOMPARE(picture.value(s("disposition")).toObject().value(s("attached_pic")).toInt(),
                     1);
            QCOMPARE(picture.value(s("tags")).toObject().value(s("comment")).toString(),
                     s("Cover (front)"));
        }
        // ID3v2.3, and a VBR stream (LAME's Xing header; a constant bitrate writes "Info").
        const QByteArray bytes = fileContent(target);
        QVERIFY(bytes.startsWith(QByteArray("ID3\x03", 4)));
        // Only the first 64 KiB are searched, which is enough to reach the header frame after the
        // ID3 tag and the cover.
        QVERIFY(bytes.left(64 * 1024).contains("Xing"));

        QVERIFY(!fractions.isEmpty());
        // The last report is exactly 1.0, and the reports never decrease.
        QCOMPARE(fractions.last(), 1.0);
        QVERIFY(std::ranges::is_sorted(fractions));
    }

    void failuresAreOneSentence_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QByteArray>("source"); // written as the source file
        QTest::addColumn<QString>("message");   // the start of the error
        // A bare name is looked up on the PATH and an absolute path is checked as given, and the
        // two cases get different sentences.
        QTest::newRow("not on the PATH")
            << s("zelto-no-such-ffmpeg") << QByteArray("x")
            << s("FFmpeg is not installed: no program named zelto-no-such-ffmpeg is on the PATH.");
        QTest::newRow("no program at the path")
            << s("/nonexistent/bin/ffmpeg") << QByteArray("x")
            << s("FFmpeg is not installed: there is no program at /nonexistent/bin/ffmpeg.");
        // Real ffmpeg is run on HTML. The expected prefix ends with ffmpeg's own line, which
        // starts with the input's file: address.
        QTest::newRow("source is no audio") << s("ffmpeg") << QByteArray("<html>not audio</html>")
                                            << s("FFmpeg could not convert the audio: file:");
    }
    void failuresAreOneSentence() {
        QFETCH(QString, program);
        QFETCH(QByteArray, source);
        QFETCH(QString, message);
        QVERIFY(writeFile(m_dir.filePath(s("bad.webm")), source));
        Mp3Transcoder transcoder(program);
        const auto done = awaitTask(transcoder.transcode(
            {m_dir.filePath(s("bad.webm")), m_dir.filePath(s("bad.mp3")), s("t"), s("a")}));
        QVERIFY(!done);
        QVERIFY2(done.error().message.startsWith(message), errorText(done).constData());
        // ffmpeg's own last line, not a bare exit code.
        if (program == s("ffmpeg"))
            QVERIFY2(done.error().message.contains(s("Invalid data")), errorText(done).constData());
    }

    // A source that never delivers (a FIFO nobody writes) holds ffmpeg until it is killed:
    // by a stop request, or once it has reported nothing for the silence limit.
    void aStuckOrAbandonedConversionIsKilled_data() {
        QTest::addColumn<bool>("stop");
        QTest::addColumn<QString>("message");
        QTest::newRow("stop request") << true << s("The conversion was called off.");
        QTest::newRow("silence") << false
                                 << s("FFmpeg stopped answering while converting the audio.");
    }
    void aStuckOrAbandonedConversionIsKilled() {
        QFETCH(bool, stop);
        QFETCH(QString, message);
        const QString fifo = m_dir.filePath(s("never.fifo"));
        // mkfifo fails on an existing path, so the FIFO left by the previous row is removed first.
        QFile::remove(fifo);
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        std::stop_source stopSource;
        // In the stop row the silence limit is 60 s, so only the stop request can end the run in
        // time. In the silence row the limit is 700 ms.
        Mp3Transcoder transcoder(s("ffmpeg"), Mp3Transcoder::kDefaultVbrQuality,
                                 stop ? 60s : 700ms);
        if (stop)
            QTimer::singleShot(500ms, [&stopSource] { stopSource.request_stop(); });
        QElapsedTimer timer;
        timer.start();
        const auto done =
            awaitTask(transcoder.transcode({fifo, m_dir.filePath(s("never.mp3")), s("t"), s("a")},
                                           {}, stopSource.get_token()),
                      15000);
        QVERIFY(!done);
        QCOMPARE(done.error().message, message);
        // The await allows 15 s, and finishing under 10 s shows the kill ended the run, not the
        // await limit.
        QVERIFY(timer.elapsed() < 10000);
    }

    void progressLinesArriveInPieces_data() {
        QTest::addColumn<QByteArrayList>("pieces");
        QTest::addColumn<qint64>("position"); // -1: none yet
        QTest::addColumn<bool>("ended");
        // out_time_us=N/A gives no position yet.
        QTest::newRow("nothing written yet")
            << QByteArrayList{"out_time_us=N/A\nprogress=continue\n"} << qint64(-1) << false;
        // The pieces cut a value ("150" + "0000" = 1500000) and a key ("prog" + "ress"). Both must
        // be joined before parsing.
        QTest::newRow("cut inside a line")
            << QByteArrayList{"total_size=10\nout_time_us=150", "0000\nprog", "ress=continue\n"}
            << qint64(1'500'000) << false;
        // CR LF line ends are accepted, and progress=end marks the end.
        QTest::newRow("last block") << QByteArrayList{"out_time_us=2000000\r\nprogress=end\r\n"}
                                    << qint64(2'000'000) << true;
    }
    void progressLinesArriveInPieces() {
        QFETCH(QByteArrayList, pieces);
        QFETCH(qint64, position);
        QFETCH(bool, ended);
        FfmpegProgress progress;
        for (const QByteArray& piece : pieces)
            progress.feed(piece);
        // No position maps to -1, which matches the data column.
        QCOMPARE(progress.position().value_or(-1us).count(), position);
        QCOMPARE(progress.ended(), ended);
        if (!ended && position > 0)
            QCOMPARE(progress.fractionOf(3s), position / 3e6);
        // With a length of zero there is a fraction only once ffmpeg has reported the end.
        QCOMPARE(progress.fractionOf(0s).has_value(), ended);
    }

private:
    // Shared by every test: the source and covers are written once in initTestCase, and each test
    // adds its own files.
    QTemporaryDir m_dir;
};

QTEST_GUILESS_MAIN(TestMp3Transcoder)
#include "tst_mp3_transcoder.moc"
