// MP3 conversion of a 4-minute stereo WebM/Opus track with a cover, through Mp3Transcoder
// against running the same ffmpeg command line directly, in pairs of runs in one process, the
// order swapped from pair to pair (target: the median of the pairs' ratios is at most 1.1). Run
// from a Release build.
#include "platform/transcode/mp3_transcoder.h"

#include "support/qcoro_test.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
constexpr auto kTrackLength = 240s;

double median(QList<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

template <typename F> double elapsedMs(F&& run) {
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// Two tones with a little noise in each channel, so the encoder works as on music rather than
// on a pure tone, encoded as YouTube's audio-only WebM/Opus at 48 kHz.
QString writeSource(const QTemporaryDir& dir) {
    const QString path = dir.filePath(QStringLiteral("source.webm"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-y"),
                  QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("aevalsrc=0.4*sin(440*2*PI*t)+0.05*(random(0)-0.5)|"
                                 "0.4*sin(660*2*PI*t)+0.05*(random(1)-0.5):s=48000:d=%1")
                      .arg(kTrackLength.count()),
                  QStringLiteral("-c:a"), QStringLiteral("libopus"), QStringLiteral("-b:a"),
                  QStringLiteral("128k"), path});
    if (!ffmpeg.waitForFinished(300'000) || ffmpeg.exitCode() != 0)
        return {};
    return path;
}

QString writeCover(const QTemporaryDir& dir) {
    QImage image(480, 360, QImage::Format_RGB32);
    image.fill(QColor(40, 90, 200));
    const QString path = dir.filePath(QStringLiteral("cover.jpg"));
    return image.save(path, "JPG") ? path : QString();
}
} // namespace

class BenchMp3Transcoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void componentAgainstFfmpegAlone() {
        QTemporaryDir dir;
        const QString source = writeSource(dir);
        const QString cover = writeCover(dir);
        QVERIFY(!source.isEmpty() && !cover.isEmpty());
        Mp3Transcoder transcoder;
        const Mp3Job job{source,
                         dir.filePath(QStringLiteral("ours.mp3")),
                         QStringLiteral("Benchmark Tone"),
                         QStringLiteral("Zelto Bench"),
                         cover,
                         kTrackLength};
        Mp3Job direct = job;
        direct.targetPath = dir.filePath(QStringLiteral("direct.mp3"));

        int reports = 0;
        const auto runOurs = [&] {
            const auto done =
                awaitTask(transcoder.transcode(job, [&reports](double) { ++reports; }), 300'000);
            QVERIFY2(done, errorText(done).constData());
        };
        const auto runAlone = [&] {
            QProcess ffmpeg;
            ffmpeg.setStandardOutputFile(QProcess::nullDevice());
            ffmpeg.start(transcoder.program(), transcoder.arguments(direct));
            QVERIFY(ffmpeg.waitForFinished(300'000));
            QCOMPARE(ffmpeg.exitCode(), 0);
        };
        // Side by side, the one first that went second before, so that a slow moment of the
        // shared machine weighs on both alike.
        constexpr int kPairs = 9;
        QList<double> ours;
        QList<double> alone;
        QList<double> ratios;
        for (int pair = 0; pair < kPairs; ++pair) {
            if (pair % 2 == 0) {
                ours << elapsedMs(runOurs);
                alone << elapsedMs(runAlone);
            } else {
                alone << elapsedMs(runAlone);
                ours << elapsedMs(runOurs);
            }
            ratios << ours.last() / alone.last();
        }
        const qint64 bytes = QFileInfo(job.targetPath).size();
        QCOMPARE(QFileInfo(direct.targetPath).size(), bytes);
        qInfo() << "each run (ms): ours" << ours << "ffmpeg alone" << alone;
        const double ratio = median(ratios);
        qInfo("4-minute WebM/Opus to MP3 (V%d, %.0f kb/s, cover): Mp3Transcoder %.0f ms, ffmpeg "
              "alone %.0f ms (medians of %d pairs), median ratio %.3f; %d progress reports",
              Mp3Transcoder::kDefaultVbrQuality,
              bytes * 8.0 / 1000 / std::chrono::duration<double>(kTrackLength).count(),
              median(ours), median(alone), kPairs, ratio, reports / kPairs);
        QVERIFY(ratio <= 1.1);
    }
};

QTEST_GUILESS_MAIN(BenchMp3Transcoder)
#include "bench_mp3_transcoder.moc"
