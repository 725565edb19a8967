// The media controls' CPU cost: the app's player with its MPRIS2 service published plays one long
// tone through libmpv (no sound device) while the process's CPU time is counted over short slices,
// alternately with nobody listening and with `playerctl --follow metadata` subscribed (in the
// order A B B A, so a drift of the machine's load falls on both sides alike). Prints each slice,
// the two sides' sums, the median of the ratios of neighbouring slices (B over A), which a passing
// burst of load on the machine barely moves, and what a bus monitor saw inside the slices: the
// PropertiesChanged and Seeked signals and the clients' calls to the player.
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

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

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

// One measured slice of playback.
struct Slice {
    bool client = false;
    double cpuSeconds = 0;
    Seen seen;
    bool played = false;
};

struct Lengths {
    std::chrono::seconds perSide;
    int slicesPerSide;

    std::chrono::milliseconds slice() const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(perSide) / slicesPerSide;
    }
};

std::optional<int> argument(const QStringList& arguments, qsizetype index, int fallback, int low,
                            int high) {
    if (arguments.size() <= index)
        return fallback;
    bool ok = false;
    const int value = arguments.at(index).toInt(&ok);
    return ok && value >= low && value <= high ? std::optional(value) : std::nullopt;
}

// Slices 1 and 2 of every four have the client: A B B A A B B A ...
bool clientInSlice(int index) {
    return index % 4 == 1 || index % 4 == 2;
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

// Starting a client, or not, is followed by this pause before a slice is counted: the client's
// first questions to the player stay outside the slices, and both sides wait alike.
constexpr auto settle = 1s;

QCoro::Task<Slice> measureSlice(PlayerStack& stack, bool withClient,
                                std::chrono::milliseconds length, ProcessLines& monitor) {
    Slice slice{.client = withClient};
    ProcessLines client;
    if (withClient && !client.start(QStringLiteral("playerctl"),
                                    {QStringLiteral("--player=zeltomusic"),
                                     QStringLiteral("--follow"), QStringLiteral("metadata")}))
        co_return slice;
    co_await QCoro::sleepFor(settle);
    Seen::take(monitor, withClient ? &client : nullptr);
    const double start = ProcessSample::now().cpuSeconds;
    co_await QCoro::sleepFor(length);
    slice.cpuSeconds = ProcessSample::now().cpuSeconds - start;
    slice.played = stack.player.isPlaying();
    slice.seen = Seen::take(monitor, withClient ? &client : nullptr);
    client.stop();
    co_return slice;
}

void printSlice(int index, const Slice& slice, std::chrono::milliseconds length) {
    std::printf("slice %2d %-9s CPU %.3f s over %.1f s; ", index + 1,
                slice.client ? "playerctl" : "no client", slice.cpuSeconds,
                double(length.count()) / 1000);
    slice.seen.print(slice.client);
    std::printf("%s\n", slice.played ? "" : "; NOT PLAYING");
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

QCoro::Task<int> run(Lengths lengths) {
    QTemporaryDir dir;
    // A cover on disk, as a local track has, so the controller and the media controls handle one.
    QImage cover(64, 64, QImage::Format_RGB32);
    cover.fill(Qt::darkCyan);
    const QString coverFile = dir.filePath(QStringLiteral("cover.png"));
    if (!cover.save(coverFile)) {
        std::fprintf(stderr, "The cover could not be written to the temporary folder.\n");
        co_return 1;
    }
    const int slices = 2 * lengths.slicesPerSide;
    // One tone outlasting every slice, its settling pause and the warm-up.
    const std::chrono::milliseconds toneLength = slices * (lengths.slice() + settle) + warmUp + 20s;
    const ZeltoTrackList tracks{toneTrack(dir.path(), QStringLiteral("tone"), toneLength,
                                          QUrl::fromLocalFile(coverFile).toString())};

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

    // The track starts with a client following: shows that the monitor and the client do see
    // the player's announcements.
    ProcessLines client;
    if (!client.start(QStringLiteral("playerctl"),
                      {QStringLiteral("--player=zeltomusic"), QStringLiteral("--follow"),
                       QStringLiteral("metadata")})) {
        std::fprintf(stderr, "playerctl could not be started.\n");
        co_return 1;
    }
    co_await QCoro::sleepFor(settle);
    Seen::take(monitor, &client);
    if (!co_await playAndWait(stack, tracks.constFirst())) {
        std::printf("The tone did not start.\n");
        co_return 1;
    }
    co_await QCoro::sleepFor(warmUp);
    const Seen starting = Seen::take(monitor, &client);
    client.stop();
    std::printf("while the track started: ");
    starting.print(true);
    std::printf("\n");

    double sums[2] = {0, 0};
    // Each A B B A block gives two neighbouring pairs: (A, B) and (B, A).
    std::vector<double> pairRatios;
    std::optional<Slice> previous;
    bool playedThrough = true;
    for (int index = 0; index < slices; ++index) {
        const Slice slice =
            co_await measureSlice(stack, clientInSlice(index), lengths.slice(), monitor);
        printSlice(index, slice, lengths.slice());
        sums[slice.client ? 1 : 0] += slice.cpuSeconds;
        playedThrough = playedThrough && slice.played;
        if (index % 2 == 0) {
            previous = slice;
        } else {
            const Slice& alone = previous->client ? slice : *previous;
            const Slice& followed = previous->client ? *previous : slice;
            if (alone.cpuSeconds > 0)
                pairRatios.push_back(followed.cpuSeconds / alone.cpuSeconds);
        }
    }

    std::printf("no client CPU %.3f s, playerctl CPU %.3f s, each over %lld s: sums' ratio %.3f\n",
                sums[0], sums[1], static_cast<long long>(lengths.perSide.count()),
                sums[0] > 0 ? sums[1] / sums[0] : 0.0);
    if (!playedThrough || pairRatios.size() != std::size_t(lengths.slicesPerSide)) {
        std::printf("The tone did not play through every slice.\n");
        co_return 1;
    }
    std::sort(pairRatios.begin(), pairRatios.end());
    const std::size_t middle = pairRatios.size() / 2;
    const double ratio = pairRatios.size() % 2 ? pairRatios[middle]
                                               : (pairRatios[middle - 1] + pairRatios[middle]) / 2;
    std::printf("median of %zu pair ratios %.3f (target at most %.2f): %s\n", pairRatios.size(),
                ratio, targetRatio, ratio <= targetRatio ? "met" : "missed");
    co_return ratio <= targetRatio ? 0 : 1;
}

} // namespace

// Usage: bench_media_controls_cpu [seconds a side, 60 by default] [slices a side, 12 by default]
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    const std::optional<int> seconds = argument(arguments, 1, 60, 10, 1800);
    const std::optional<int> slices = argument(arguments, 2, 12, 1, 120);
    if (!seconds || !slices || *seconds / *slices < 5) {
        std::fprintf(stderr, "The seconds a side must be a whole number from 10 to 1800, the "
                             "slices a side one from 1 to 120, and a slice at least 5 s long.\n");
        return 2;
    }
    if (!QDBusConnection::sessionBus().isConnected()) {
        std::fprintf(stderr, "There is no session bus: run this through bench/desktop/run.sh.\n");
        return 2;
    }
    QCoro::connect(run(Lengths{std::chrono::seconds(*seconds), *slices}), &app,
                   [](int code) { QCoreApplication::exit(code); });
    return app.exec();
}
