// Idle CPU of the whole app, signed in and paused, while another program keeps the temporary
// directory busy (creating and deleting a file there 20 times a second, half of them in a
// sub-folder) against the same app with a quiet one. The settings record is one an early version
// wrote: its downloads folder, and one of its music folders, is the temporary directory. The
// process's own CPU time is counted over four 30 s slices, quiet, busy, busy, quiet (so a drift
// of the machine's load falls on both sides alike): one minute a side. Target: the busy minute at
// most 1.5x the quiet one; CPU time is counted in scheduler ticks, so a difference within two
// ticks (20 ms) counts as met. Run on an X display with a keyring:
//   dbus-run-session -- bash -c 'eval "$(printf x | gnome-keyring-daemon --unlock
//       --components=secrets)"; xvfb-run -a build/release/bench/library/bench_idle_busy_temporary'
#include "signed_in_app.h"

#include "../../tests/app/running_app.h"
#include "../local_app_setup.h"
#include "../shell/process_sample.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {

constexpr double targetRatio = 1.5;
constexpr double tickSeconds = 0.02;
constexpr auto slice = 30s;

// The settings as an early version left them: downloads in the temporary directory, which is
// also listed as a folder of music.
ZeltoMusicSettingsModel earlySettings(const QString& temporary) {
    ZeltoMusicSettingsModel settings;
    settings.device = QStringLiteral("android");
    settings.cloudSettings = {false, temporary, false};
    settings.librarySettings = {true, {temporary}};
    settings.youtubeSettings = {false, false};
    return settings;
}

// Another program that keeps the folder busy.
class BusyWriter {
public:
    explicit BusyWriter(const QString& folder) {
        QDir().mkpath(folder + QStringLiteral("/cache"));
        m_shell.start(QStringLiteral("sh"),
                      {QStringLiteral("-c"),
                       QStringLiteral("i=0; while :; do d=\"$1\"; [ $((i % 2)) = 1 ] && "
                                      "d=\"$1/cache\"; echo x > \"$d/busy-$i.tmp\"; "
                                      "rm -f \"$d/busy-$i.tmp\"; i=$((i + 1)); sleep 0.05; done"),
                       QStringLiteral("sh"), folder});
        m_shell.waitForStarted();
    }
    ~BusyWriter() {
        m_shell.kill();
        m_shell.waitForFinished();
    }

private:
    QProcess m_shell;
};

double cpuOver(std::chrono::milliseconds span) {
    const double start = ProcessSample::now().cpuSeconds;
    QTest::qWait(int(span.count()));
    return ProcessSample::now().cpuSeconds - start;
}

} // namespace

int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication application(argc, argv);
    QTemporaryDir dir;
    const AppConfig config = localBenchConfig();
    PlatformOverrides overrides = localBenchOverrides(dir);
    overrides.temporaryDirectory = dir.filePath(QStringLiteral("tmp"));
    overrides.musicDirectory = dir.filePath(QStringLiteral("Music"));
    QDir().mkpath(overrides.temporaryDirectory);
    KeychainSecureStorage storage(config.secureStorageService);
    if (!awaitTask(storage.write(
            ZeltoMusicSettingsUsecaseImpl::storageKey(),
            QString::fromUtf8(
                earlySettings(overrides.temporaryDirectory).toJson().toCompactJson())))) {
        std::fprintf(stderr, "the early settings could not be stored\n");
        return 1;
    }

    RunningApp app(config, overrides);
    if (const QString problem = startedAndSignedIn(app); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    app.ui().click(app.shown(QStringLiteral("navItem_library")));
    QTest::qWait(10000); // settled: the start-up scan, the folder watch, the pages' first frames

    double quiet = 0;
    double busy = 0;
    for (const bool busySlice : {false, true, true, false}) {
        std::unique_ptr<BusyWriter> writer;
        if (busySlice)
            writer = std::make_unique<BusyWriter>(overrides.temporaryDirectory);
        const double seconds = cpuOver(slice);
        (busySlice ? busy : quiet) += seconds;
        std::printf("%s 30 s: %.3f s of CPU\n", busySlice ? "busy " : "quiet", seconds);
    }
    const bool met = busy <= quiet * targetRatio || busy - quiet <= tickSeconds;
    std::printf("a minute each: quiet %.3f s, busy %.3f s of CPU, ratio %.2f (target %.1fx, or "
                "within %.0f ms): %s\n",
                quiet, busy, quiet > 0 ? busy / quiet : 0.0, targetRatio, tickSeconds * 1000,
                met ? "met" : "missed");
    return met ? 0 : 1;
}
