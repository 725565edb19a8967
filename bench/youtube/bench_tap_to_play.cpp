// From tapping a YouTube search result to the engine's first position, through the app's
// layers (controller, service, gateway, client over the yt-dlp stand-in, stream from a loopback
// server that wants the format's headers), against the same steps by hand: the stand-in run
// once, its JSON read, the engine opened on the stream. Target: at most 1.2x. Run from a
// release build.
#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/features/yt_player/data/thumbnail_fetcher.h"
#include "zelto_player/features/yt_player/data/youtube_track_source.h"
#include "zelto_player/features/yt_player/data/yt_player_impl.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case_impl.h"

#include "platform/audio_engine/wav_fixture.h"
#include "platform/transcode/mp3_transcoder.h"
#include "platform/youtube/yt_dlp_json.h"
#include "support/playback/player_stack.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {
double median(QList<double> values) {
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// Milliseconds from `start` to the engine's first position past zero; -1 when none came.
double msToFirstPosition(AudioEngine& engine, const std::function<void()>& start) {
    QElapsedTimer timer;
    timer.start();
    bool moved = false;
    const QMetaObject::Connection watch =
        QObject::connect(&engine, &AudioEngine::positionChanged,
                         [&](qint64 positionMs) { moved |= positionMs > 0; });
    start();
    const bool started = QTest::qWaitFor([&] { return moved; }, 10'000);
    const double ms = started ? timer.nsecsElapsed() / 1e6 : -1;
    QObject::disconnect(watch);
    engine.stop();
    return ms;
}

// By hand: yt-dlp's JSON for the video, its best audio format, the engine on it.
void playByHand(AudioEngine& engine, const QString& watchUrl) {
    QProcess process;
    process.start(YtDlpStandIn::program(),
                  {QStringLiteral("--ignore-config"), QStringLiteral("-J"),
                   QStringLiteral("--no-playlist"), QStringLiteral("--"), watchUrl});
    process.waitForFinished();
    const QJsonObject video = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
    const Outcome<YouTubeAudioStream> best = bestAudioStream(YtDlpJson::audioStreams(video));
    QVERIFY(best);
    QVERIFY(engine.play(MediaRequest{best->url, best->headers}));
}
} // namespace

class BenchTapToPlay : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tapToFirstPositionAgainstByHand() {
        YtDlpStandIn standIn;
        standIn.serveBuiltInCatalogue(WavFixture::tone(20s, 44100), "{\"events\":[]}");
        const auto client = YtDlpStandIn::client();
        YTPlayerImpl gateway(*client, QStringLiteral("https://www.youtube.com/watch?v="),
                             standIn.server().url(QStringLiteral("/thumbnails/")).toString());
        FakeSettingsUsecase settings;
        Mp3Transcoder transcoder;
        ThumbnailFetcher thumbnails;
        TrackDownloader downloader(transcoder, thumbnails);
        YTPlayerUseCaseImpl service(gateway, settings, downloader);
        PlayerStack stack;
        // Lyrics are not asked for; their service is a closed loopback port.
        stack.audio.addSource(std::make_shared<YouTubeTrackSource>(
            service, LrclibTrackLyrics::create(QUrl(QStringLiteral("http://127.0.0.1:9/")))));
        const auto found = awaitTask(service.search(QStringLiteral("tones")));
        QVERIFY(found && !found->isEmpty());
        const ZeltoMusicMetaDataModel tapped = found->first();

        // Alternated, so that the machine's load weighs on both alike.
        QList<double> app;
        QList<double> byHand;
        for (int round = 0; round < 9; ++round) {
            app << msToFirstPosition(stack.engine, [&] { stack.player.play(tapped); });
            byHand << msToFirstPosition(stack.engine,
                                        [&] { playByHand(stack.engine, tapped.playableUrl()); });
        }
        qInfo() << "each round (ms): app" << app << "by hand" << byHand;
        QVERIFY(!app.contains(-1) && !byHand.contains(-1));
        const double ratio = median(app) / median(byHand);
        qInfo("tap to first position: app %.1f ms, by hand %.1f ms, ratio %.2f (medians of 9 "
              "alternated rounds)",
              median(app), median(byHand), ratio);
        QVERIFY(ratio <= 1.2);
    }
};

QTEST_GUILESS_MAIN(BenchTapToPlay)
#include "bench_tap_to_play.moc"
