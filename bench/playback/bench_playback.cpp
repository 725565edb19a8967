// Playback figures: queue growth, cover palette, and the delay from play() to the first position
// against libmpv driven directly on the same loopback file.
#include "platform/audio_engine/mpv_audio_engine.h"
#include "platform/audio_engine/wav_fixture.h"
#include "support/loopback_http_server.h"
#include "zelto_player/core/audio_player/presentation/palette/palette_extractor.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>
#include <mpv/client.h>

#include <atomic>

using namespace std::chrono_literals;

namespace {

// Numbering starts at `from`, so two lists made with different starts share no titles or URLs,
// while artists repeat over 97 names.
ZeltoTrackList makeTracks(int from, int count) {
    ZeltoTrackList list;
    list.reserve(count);
    for (int i = from; i < from + count; ++i)
        list.append({QStringLiteral("title %1").arg(i), QStringLiteral("artist %1").arg(i % 97), 0,
                     QStringLiteral(".mp3"), ZeltoMusicSource::youtube, 200s,
                     QStringLiteral("https://www.youtube.com/watch?v=%1").arg(i),
                     QStringLiteral("https://i.ytimg.com/vi/%1/hq720.jpg").arg(i), 0});
    return list;
}

// Times only the second createPlaylist: 10,000 fresh tracks into a queue already holding 10,000.
// Building the first queue and destroying it are paused out, and the returned size goes to
// DoNotOptimize so the call cannot be dropped.
void BM_CreatePlaylist10kInto10k(benchmark::State& state) {
    const ZeltoTrackList existing = makeTracks(0, 10000);
    const ZeltoTrackList fresh = makeTracks(10000, 10000);
    for (auto _ : state) {
        state.PauseTiming();
        auto queue = std::make_unique<ZeltoPlaylistImpl>();
        queue->createPlaylist(existing);
        state.ResumeTiming();
        benchmark::DoNotOptimize(queue->createPlaylist(fresh).size());
        state.PauseTiming();
        queue.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_CreatePlaylist10kInto10k)->Unit(benchmark::kMillisecond);

// A cover-like picture: soft gradients with noise, as a decoder hands it over (RGB888).
QImage coverImage() {
    // The picture is 1280×720 at three bytes a pixel and is written row by row through scanLine,
    // since RGB888 rows may carry padding.
    QImage image(1280, 720, QImage::Format_RGB888);
    auto* random = QRandomGenerator::global();
    for (int y = 0; y < image.height(); ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            const int noise = int(random->bounded(24));
            // Red ramps from 0 to 199 across the width and green from 0 to 179 down the height.
            // Blue starts at 120 and rises with x + y, reaching 219 at the far corner. Each
            // channel gets 0–23 of noise, and the modulo keeps it within a byte.
            row[3 * x] = uchar((x * 200 / 1280 + noise) % 256);
            row[3 * x + 1] = uchar((y * 180 / 720 + noise) % 256);
            row[3 * x + 2] = uchar((120 + (x + y) / 20 + noise) % 256);
        }
    }
    return image;
}

// The same image and extractor serve every iteration, so only extract() is timed.
void BM_Palette1280x720(benchmark::State& state) {
    const QImage image = coverImage();
    const PaletteExtractor extractor;
    for (auto _ : state)
        benchmark::DoNotOptimize(extractor.extract(image).size());
}
BENCHMARK(BM_Palette1280x720)->Unit(benchmark::kMillisecond);

// Serves the tone from its own thread, so a blocking libmpv loop on this thread can fetch it.
class ToneServer : public QThread {
public:
    // Set on the server thread before m_ready is released, so it can be read once start() has
    // returned.
    QUrl url;

    // Blocks the caller until the server is listening and `url` is set.
    void start() {
        QThread::start();
        m_ready.acquire();
    }

protected:
    void run() override {
        // A 2 s tone at 44.1 kHz. The route captures it by reference, which holds because `tone`
        // lives until exec() returns.
        const QByteArray tone = WavFixture::tone(2000ms, 44100);
        LoopbackHttpServer server;
        server.route("GET", "/tone.wav", [&tone](const HttpRequest& request) {
            return HttpResponse::bytes(request, tone, "audio/wav");
        });
        server.listen();
        url = server.url(QStringLiteral("/tone.wav"));
        m_ready.release();
        // The thread's event loop keeps the server answering requests for the rest of the process.
        exec();
    }

private:
    QSemaphore m_ready;
};

// Started once, on first use, and never stopped; both play benchmarks fetch the same URL from it.
ToneServer& toneServer() {
    static ToneServer* server = [] {
        auto* s = new ToneServer;
        s->start();
        return s;
    }();
    return *server;
}

// Lets the player finish tearing the last source down, outside the measured time.
void settle() {
    QEventLoop idle;
    QTimer::singleShot(100, &idle, &QEventLoop::quit);
    idle.exec();
}

// Seconds from play() to the engine's first position.
double engineFirstPosition(MpvAudioEngine& engine, const MediaRequest& request) {
    // The loop ends at the first position or after 5 s. On a timeout the result is about 5 s, not
    // -1.
    QEventLoop loop;
    QObject::connect(&engine, &AudioEngine::positionChanged, &loop, &QEventLoop::quit);
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    if (!engine.play(request))
        return -1;
    loop.exec();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    engine.stop(); // completes at once
    settle();
    return seconds;
}

void BM_PlayToFirstPosition_Engine(benchmark::State& state) {
    // A null audio output needs no sound device.
    MpvAudioEngine engine(MpvAudioEngine::Options{.nullAudioOutput = true});
    const MediaRequest request{toneServer().url, {}};
    for (int i = 0; i < 3; ++i) // warm-up: codecs loaded, connection paths hot
        engineFirstPosition(engine, request);
    for (auto _ : state) {
        const double seconds = engineFirstPosition(engine, request);
        if (seconds < 0)
            state.SkipWithError("play refused");
        // With manual time, only the span up to the first position is reported; stop() and
        // settle() stay outside it.
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_PlayToFirstPosition_Engine)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

// Seconds from loadfile to the first time-pos, libmpv alone.
double directFirstPosition(mpv_handle* mpv, const QByteArray& url) {
    QElapsedTimer timer;
    timer.start();
    const char* load[] = {"loadfile", url.constData(), "replace", nullptr};
    mpv_command(mpv, load);
    for (;;) {
        // MPV_EVENT_NONE means the 5 s wait ran out. Only time-pos is observed, so a double-valued
        // property change is its first real position; changes while it is unavailable come without
        // the double format and are skipped.
        const mpv_event* event = mpv_wait_event(mpv, 5.0);
        if (event->event_id == MPV_EVENT_NONE)
            break;
        if (event->event_id == MPV_EVENT_PROPERTY_CHANGE &&
            static_cast<mpv_event_property*>(event->data)->format == MPV_FORMAT_DOUBLE)
            break;
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    const char* stop[] = {"stop", nullptr};
    mpv_command(mpv, stop);
    // Events are drained until the file has ended, or 0.5 s pass with none, so the next loadfile
    // starts from an idle player.
    for (;;) {
        const mpv_event_id id = mpv_wait_event(mpv, 0.5)->event_id;
        if (id == MPV_EVENT_END_FILE || id == MPV_EVENT_NONE)
            break;
    }
    settle();
    return seconds;
}

void BM_PlayToFirstPosition_DirectMpv(benchmark::State& state) {
    mpv_handle* mpv = mpv_create();
    // The options strip libmpv to a bare player: no config files, scripts, ytdl or video, and null
    // audio output. With "idle" the player stays alive between files, which lets every round reuse
    // one handle.
    for (const auto& [name, value] : {std::pair{"config", "no"},
                                      {"terminal", "no"},
                                      {"load-scripts", "no"},
                                      {"osc", "no"},
                                      {"load-stats-overlay", "no"},
                                      {"load-osd-console", "no"},
                                      {"load-auto-profiles", "no"},
                                      {"ytdl", "no"},
                                      {"idle", "yes"},
                                      {"vid", "no"},
                                      {"audio-display", "no"},
                                      {"ao", "null"}})
        mpv_set_option_string(mpv, name, value);
    mpv_initialize(mpv);
    // Reply id 1 and the double format are what directFirstPosition waits for.
    mpv_observe_property(mpv, 1, "time-pos", MPV_FORMAT_DOUBLE);
    const QByteArray url = toneServer().url.toString().toUtf8();
    for (int i = 0; i < 3; ++i)
        directFirstPosition(mpv, url);
    for (auto _ : state)
        state.SetIterationTime(directFirstPosition(mpv, url));
    mpv_terminate_destroy(mpv);
}
BENCHMARK(BM_PlayToFirstPosition_DirectMpv)
    ->UseManualTime()
    ->Iterations(30)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A core application is needed for the event loops and timers that the play benchmarks run.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
