// The media controls' CPU cost: the app's player with its MPRIS2 service published plays a tone
// through libmpv (no sound device) for a window with nobody listening, then for a window with
// `playerctl --follow metadata` subscribed. Prints the process's CPU time over each window, their
// ratio, and what a bus monitor saw meanwhile: the PropertiesChanged and Seeked signals and the
// clients' calls to the player.
#include "desktop/process_lines.h"
#include "platform/audio_engine/wav_fixture.h"
#include "shell/process_sample.h"
#include "support/playback/fake_track_source.h"
#include "support/playback/player_stack.h"
#include "zelto_player/desktop/mpris/mpris_service.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QCoroTimer>
#include <QDBusConnection>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>
#include <optional>

using namespace std::chrono_literals;

namespace {

constexpr double targetRatio = 1.05;
// Long enough for the track's start and the client's first questions to be over.
constexpr auto warmUp = 3s;

// What the bus monitor and the client printed: the player's announcements, the calls any client
// made to the player's object, and the client's own lines.
struct Seen {
    qsizetype propertiesChanged = 0;
    qsizetype seeked = 0;
    qsizetype calls = 0;
    qsizetype clientLines = 0;

    static Seen take(ProcessLines& monitor, ProcessLines* client) {
        static const QRegularExpression propertiesChanged(
            QStringLiteral("^sig\t.*\tPropertiesChanged$"));
        static const QRegularExpression seeked(QStringLiteral("^sig\t.*\tSeeked$"));
        static const QRegularExpression call(QStringLiteral("^mc\t"));
        const Seen seen{monitor.countMatching(propertiesChanged), monitor.countMatching(seeked),
                        monitor.countMatching(call), client ? client->lines().size() : 0};
        monitor.clear();
        if (client)
            client->clear();
        return seen;
    }

    void print(bool client) const {
        std::printf("PropertiesChanged %lld, Seeked %lld, calls to the player %lld",
                    static_cast<long long>(propertiesChanged), static_cast<long long>(seeked),
                    static_cast<long long>(calls));
        if (client)
            std::printf(", playerctl lines %lld", static_cast<long long>(clientLines));
    }
};

struct Window {
    double cpuSeconds = 0;
    // While the track starts: shows that the monitor and the client do see the announcements.
    Seen starting;
    Seen measured;
    bool playedThrough = false;
};

std::optional<int> windowSeconds(const QStringList& arguments) {
    if (arguments.size() < 2)
        return 60;
    bool ok = false;
    const int seconds = arguments.at(1).toInt(&ok);
    return ok && seconds >= 5 && seconds <= 600 ? std::optional(seconds) : std::nullopt;
}

// The player's state is polled rather than awaited: the bench must not depend on the order of
// the controller's notifications.
QCoro::Task<bool> playAndWait(PlayerStack& stack, const ZeltoMusicMetaDataModel& track) {
    stack.player.play(track);
    for (int waited = 0; waited < 100; ++waited) {
        if (stack.player.isPlaying() &&
            stack.player.track().value<ZeltoMusicMetaDataModel>() == track)
            co_return true;
        co_await QCoro::sleepFor(100ms);
    }
    co_return false;
}

// Plays the track from its start and measures `length` of it, after the warm-up.
QCoro::Task<Window> measure(PlayerStack& stack, const ZeltoMusicMetaDataModel& track,
                            std::chrono::seconds length, ProcessLines& monitor,
                            ProcessLines* client) {
    Window window;
    Seen::take(monitor, client);
    if (!co_await playAndWait(stack, track))
        co_return window;
    co_await QCoro::sleepFor(warmUp);
    window.starting = Seen::take(monitor, client);
    const double start = ProcessSample::now().cpuSeconds;
    co_await QCoro::sleepFor(length);
    window.cpuSeconds = ProcessSample::now().cpuSeconds - start;
    window.playedThrough = stack.player.isPlaying();
    window.measured = Seen::take(monitor, client);
    co_return window;
}

void print(const char* name, const Window& window, std::chrono::seconds length, bool client) {
    std::printf("%-10s CPU %.3f s over %lld s (%.2f %%)\n", name, window.cpuSeconds,
                static_cast<long long>(length.count()),
                100.0 * window.cpuSeconds / double(length.count()));
    std::printf("           in the window:  ");
    window.measured.print(client);
    std::printf("\n           while starting: ");
    window.starting.print(client);
    std::printf("\n");
}

// A local track of a tone written into dir.
ZeltoMusicMetaDataModel toneTrack(const QString& dir, const QString& title,
                                  std::chrono::milliseconds length, const QString& coverAddress) {
    const QString file = WavFixture::writeTone(dir, title + QStringLiteral(".wav"), length);
    return {title,
            QStringLiteral("bench"),
            0,
            QStringLiteral(".wav"),
            ZeltoMusicSource::local,
            length,
            file,
            coverAddress,
            0};
}

QCoro::Task<int> run(std::chrono::seconds length) {
    QTemporaryDir dir;
    // A cover on disk, as a local track has, so the controller and the media controls handle one.
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    const QString coverFile = dir.filePath(QStringLiteral("cover.png"));
    if (!cover.save(coverFile)) {
        std::fprintf(stderr, "The cover could not be written to the temporary folder.\n");
        co_return 1;
    }
    // One track a window, each outlasting its window and warm-up; the second one's start is news
    // for the client, which it prints.
    const std::chrono::milliseconds toneLength = length + warmUp + 10s;
    const QString coverAddress = QUrl::fromLocalFile(coverFile).toString();
    const ZeltoTrackList tracks{
        toneTrack(dir.path(), QStringLiteral("first tone"), toneLength, coverAddress),
        toneTrack(dir.path(), QStringLiteral("second tone"), toneLength, coverAddress)};

    PlayerStack stack;
    auto files = std::make_shared<FakeTrackSource>(ZeltoMusicSource::local);
    for (const ZeltoMusicMetaDataModel& track : tracks)
        files->media.insert(track.playableUrl(),
                            MediaRequest{QUrl::fromLocalFile(track.playableUrl()), {}});
    stack.audio.addSource(files);
    MprisService service(QDBusConnection::sessionBus(),
                         MprisPlayerAdaptor::Parts{stack.player, stack.queue, stack.audio},
                         MprisService::Desktop{[] {}, [] {}, dir.filePath(QStringLiteral("covers")),
                                               [](const QUrl&) { return std::optional<QImage>(); },
                                               [](const QString&) { return QString(); }});
    if (const Outcome<void> published = service.publish(); !published) {
        std::fprintf(stderr, "%s\n", qPrintable(published.error().message));
        co_return 1;
    }

    // A monitor is no client of the player: it sees the signals and the calls of others without
    // asking the app anything.
    ProcessLines monitor;
    if (!monitor.start(QStringLiteral("dbus-monitor"),
                       {QStringLiteral("--session"), QStringLiteral("--profile"),
                        QStringLiteral("type=signal,path=/org/mpris/MediaPlayer2,"
                                       "member=PropertiesChanged"),
                        QStringLiteral("type=signal,path=/org/mpris/MediaPlayer2,"
                                       "member=Seeked"),
                        QStringLiteral("type=method_call,path=/org/mpris/MediaPlayer2")})) {
        std::fprintf(stderr, "dbus-monitor could not be started.\n");
        co_return 1;
    }

    const Window alone = co_await measure(stack, tracks.at(0), length, monitor, nullptr);

    ProcessLines client;
    if (!client.start(QStringLiteral("playerctl"),
                      {QStringLiteral("--player=zeltomusic"), QStringLiteral("--follow"),
                       QStringLiteral("metadata")})) {
        std::fprintf(stderr, "playerctl could not be started.\n");
        co_return 1;
    }
    co_await QCoro::sleepFor(1s); // playerctl finds the player and reads it once
    const Window followed = co_await measure(stack, tracks.at(1), length, monitor, &client);
    client.stop();

    print("no client", alone, length, false);
    print("playerctl", followed, length, true);
    if (!alone.playedThrough || !followed.playedThrough || alone.cpuSeconds <= 0) {
        std::printf("The tone did not play through both windows.\n");
        co_return 1;
    }
    const double ratio = followed.cpuSeconds / alone.cpuSeconds;
    std::printf("ratio %.3f (target at most %.2f): %s\n", ratio, targetRatio,
                ratio <= targetRatio ? "met" : "missed");
    co_return ratio <= targetRatio ? 0 : 1;
}

} // namespace

// Usage: bench_media_controls_cpu [window seconds, 60 by default]
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const std::optional<int> seconds = windowSeconds(app.arguments());
    if (!seconds) {
        std::fprintf(stderr,
                     "The window length must be a whole number of seconds from 5 to 600.\n");
        return 2;
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "There is no session bus: run this through bench/desktop/run.sh.\n");
        return 2;
    }
    QCoro::connect(run(std::chrono::seconds(*seconds)), &app,
                   [](int code) { QCoreApplication::exit(code); });
    return app.exec();
}
