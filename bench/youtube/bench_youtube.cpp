// YouTube figures: lyric text from 10,000 captions (< 5 ms), download of a 200 MB stream (kept
// as it is, not converted) against curl on the same loopback server (>= 0.9 of its throughput),
// and what the client adds to a yt-dlp search over running the program alone (< 10 ms). Run from
// a Release build.
#include "zelto_player/features/yt_player/data/lyric_text.h"
#include "zelto_player/features/yt_player/data/thumbnail_fetcher.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"

#include "platform/transcode/mp3_transcoder.h"
#include "platform/youtube/youtube_video_address.h"
#include "platform/youtube/yt_dlp_youtube_client.h"
#include "support/playback/fake_zelto_playlist.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
// The stream is 200 MiB, both what the loopback server sends and the size each saved file must
// have.
constexpr qint64 kStreamBytes = 200LL * 1024 * 1024;
// Used only to build the track's watch address; the stream itself comes from the loopback server.
const QString kId = QStringLiteral("bigbigbigbi");

// Sorts its own copy and takes the element at size/2, so it needs at least one value; for an even
// count it is the upper middle, e.g. {1, 2, 3, 4} gives 3.
double median(QList<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Each run is timed separately and its nanoseconds are turned into milliseconds (2,500,000 ns
// gives 2.5); with one run the result is just that run's time.
template <typename F> double medianMs(int runs, F&& run) {
    QList<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        times << timer.nsecsElapsed() / 1e6;
    }
    return median(times);
}

// A gateway that hands over the client's byte stream of one fixed stream, so that the figure
// is the transfer to disk (the service's real writing), not the yt-dlp manifest run.
class DirectStreamPlayer : public YTPlayer {
public:
    // The client is held by reference, so it has to outlive the player.
    DirectStreamPlayer(YouTubeClient& client, YouTubeAudioStream stream)
        : m_client(client)
        , m_stream(std::move(stream)) {}
    // Search, video lookup and lyrics always fail; only the stream calls and the download answer,
    // all from the one fixed stream.
    QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString) override {
        co_return std::unexpected(Failures(YtSearchFailure{}));
    }
    QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString) override {
        co_return std::unexpected(Failures(YtSearchFailure{}));
    }
    QCoro::Task<Result<QString, Failures>> getStreamableLink(QString) override {
        co_return m_stream.url.toString();
    }
    QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString) override {
        co_return MediaRequest{m_stream.url, m_stream.headers};
    }
    QCoro::Task<Result<QString, Failures>> getLyrics(QString) override {
        co_return std::unexpected(Failures(YoutubeClosedCaptionLoadFailure{}));
    }
    // Hands over the client's byte stream with the stream's container and announced size, so the
    // service writes the bytes exactly as served.
    QCoro::Task<Result<YTAudioDownload, Failures>> downloadMp3(QString) override {
        co_return YTAudioDownload{m_client.streamBytes(m_stream), m_stream.container,
                                  m_stream.sizeBytes};
    }

private:
    YouTubeClient& m_client;
    YouTubeAudioStream m_stream;
};

// A loopback server on a thread of its own, so serving does not share the reader's loop.
class ServerThread {
public:
    // The thread runs before the context moves to it, and the blocking call returns only once the
    // server exists on that thread and is listening, so url() can be read right after
    // construction.
    explicit ServerThread(QByteArray data) {
        m_thread.start();
        m_context.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &m_context,
            [this, data] {
                m_server = new LoopbackHttpServer;
                m_server->listen();
                m_server->route("GET", "/big", [data](const HttpRequest& request) {
                    return HttpResponse::bytes(request, data);
                });
            },
            Qt::BlockingQueuedConnection);
    }
    // The server is deleted on its own thread, while that thread's loop still runs, before the
    // loop is stopped and joined.
    ~ServerThread() {
        QMetaObject::invokeMethod(
            &m_context, [this] { delete m_server; }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QUrl url() const { return m_server->url(QStringLiteral("/big")); }

private:
    QThread m_thread;
    QObject m_context;
    LoopbackHttpServer* m_server = nullptr;
};
} // namespace

class BenchYouTube : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Starts repeat in blocks of seven: i = 0 to 6 all start at 0 ms, i = 7 to 13 all at 8,638 ms
    // (e.g. i = 8 gives 9,872 − 1,234), so the captions hold shared start times.
    void lyricTextFrom10000Captions() {
        QList<YouTubeCaption> captions;
        for (int i = 0; i < 10'000; ++i)
            captions << YouTubeCaption{QStringLiteral("some words of\nline %1").arg(i),
                                       std::chrono::milliseconds(i * 1'234 - i % 7 * 1'234), 1s};
        QString lyrics;
        const double ms = medianMs(50, [&] { lyrics = LyricText::fromCaptions(captions); });
        qInfo("lyric text from 10,000 captions: %.3f ms (median of 50), %lld characters", ms,
              static_cast<long long>(lyrics.size()));
        QVERIFY(ms < 5.0);
    }

    void downloadThroughputAgainstCurl() {
        // Only the first byte of each 4096-byte block is set, to its block index wrapped into a
        // char; the rest stays uninitialized.
        QByteArray data(kStreamBytes, Qt::Uninitialized);
        for (qint64 i = 0; i < data.size(); i += 4096)
            data[i] = static_cast<char>(i / 4096);
        ServerThread server(data);
        QTemporaryDir dir;
        YtDlpYouTubeClient client(YtDlpStandIn::program());
        YouTubeAudioStream stream{server.url(), kStreamBytes, 128};
        stream.container = QStringLiteral("webm");
        DirectStreamPlayer player(client, stream);
        FakeSettingsUsecase settings;
        settings.setDownloadsFolder(dir.path());
        // Kept as it is, the download is saved under the title plus the stream's container, which
        // is why the file checked below is "Big.webm".
        settings.settings->youtubeSettings.keepOriginalAudio = true;
        Mp3Transcoder transcoder;
        ThumbnailFetcher thumbnails;
        TrackDownloader downloader(transcoder, thumbnails);
        YTPlayerUseCaseImpl useCase(player, settings, downloader);
        const ZeltoMusicMetaDataModel track(QStringLiteral("Big"), QString(), 0,
                                            QStringLiteral(".mp3"), ZeltoMusicSource::youtube, 60s,
                                            YouTubeVideoAddress::watchUrl(kId), QString(), 0);

        QList<double> ours;
        QList<double> curl;
        // Three rounds alternate our download and curl against the same server, and the median of
        // three is the middle one.
        for (int run = 0; run < 3; ++run) {
            ours << medianMs(1,
                             [&] { QVERIFY(awaitTask(useCase.downloadMp3(track, {}), 120'000)); });
            const QString saved = dir.filePath(QStringLiteral("Big.webm"));
            QCOMPARE(QFileInfo(saved).size(), kStreamBytes);
            QFile::remove(saved); // the next run writes the same name, never "Big (2)"
            // execute blocks until curl exits; its exit code is not read, so the size check that
            // follows is what catches a failed transfer.
            curl << medianMs(1, [&] {
                QProcess::execute(QStringLiteral("curl"),
                                  {QStringLiteral("-s"), QStringLiteral("-o"),
                                   dir.filePath(QStringLiteral("curl.bin")),
                                   server.url().toString()});
            });
            QCOMPARE(QFileInfo(dir.filePath(QStringLiteral("curl.bin"))).size(), kStreamBytes);
        }
        qInfo() << "each run (ms): ours" << ours << "curl" << curl;
        const double mib = kStreamBytes / 1048576.0;
        // With 200 MiB, a median of 800 ms gives 200 / 0.8 = 250 MiB/s.
        const double oursRate = mib / (median(ours) / 1000);
        const double curlRate = mib / (median(curl) / 1000);
        qInfo("200 MiB download: ours %.0f MiB/s (%.0f ms), curl "
              "%.0f MiB/s (%.0f ms), ratio %.2f",
              oursRate, median(ours), curlRate, median(curl), oursRate / curlRate);
        // E.g. curl at 250 MiB/s requires at least 225 MiB/s from the service.
        QVERIFY(oursRate >= 0.9 * curlRate);
    }

    void searchOverheadOverTheProgramAlone() {
        YtDlpStandIn standIn;
        const QStringList arguments{QStringLiteral("-J"), QStringLiteral("--flat-playlist"),
                                    QStringLiteral("--no-warnings"), QStringLiteral("--"),
                                    QStringLiteral("ytsearch20:tones")};
        YtDlpYouTubeClient client(YtDlpStandIn::program());
        // Alternate the two, so that the machine's load weighs on both alike.
        QList<double> alone;
        QList<double> viaClient;
        QList<double> overhead;
        for (int i = 0; i < 21; ++i) {
            alone << medianMs(1, [&] {
                QProcess process;
                process.start(YtDlpStandIn::program(), arguments);
                process.waitForFinished();
                process.readAllStandardOutput();
            });
            viaClient << medianMs(1, [&] {
                QVERIFY(awaitTask(client.search(QStringLiteral("tones")))->size() == 3);
            });
            // The overhead is taken per alternated pair and its median used, not the difference of
            // the two medians, so a slow moment weighs on both halves of a pair alike.
            overhead << viaClient.last() - alone.last();
        }
        qInfo("search: stand-in alone %.2f ms, through the client %.2f ms, overhead %.2f ms "
              "(medians of 21 alternated runs)",
              median(alone), median(viaClient), median(overhead));
        // Twenty-one runs is an odd count, so each median is a single measured value.
        QVERIFY(median(overhead) < 10.0);
    }
};

// Runs the benchmark under a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(BenchYouTube)
#include "bench_youtube.moc"
