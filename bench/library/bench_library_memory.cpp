// Resident memory of the whole app, signed in, with the library page open, for a library of the
// given number of tracks (0 or 100,000). Run both from a release build, each in a process of
// its own, on an X display with a keyring (one command each):
//   dbus-run-session -- bash -c 'eval "$(printf x | gnome-keyring-daemon --unlock
//       --components=secrets)"; xvfb-run -a build/release/bench/library/bench_library_memory 0'
// and the same with 100000. Target: at most 40 MB more with 100,000 tracks.
#include "synthetic_library.h"

#include "signed_in_app.h"

#include "../../tests/app/running_app.h"
#include "../local_app_setup.h"
#include "common/heap_footprint.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

#include <cstdio>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {

qint64 residentKiB() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication application(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100'000;
    QTemporaryDir dir;
    const AppConfig config = localBenchConfig();
    const PlatformOverrides overrides = localBenchOverrides(dir);
    {
        auto database = LibraryDatabase::open(overrides.libraryFile);
        if (!database || !fillSyntheticLibrary(**database, count)) {
            std::fprintf(stderr, "the library could not be made\n");
            return 1;
        }
    }
    releaseFreedMemory(); // making the library is no part of the app's footprint
    RunningApp app(config, overrides);
    if (const QString problem = startedAndSignedIn(app); !problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    app.ui().click(app.shown(QStringLiteral("navItem_library")));
    if (!app.shown(count > 0 ? QStringLiteral("libraryRow") : QStringLiteral("libraryStatus"))) {
        std::fprintf(stderr, "the library page did not show its tracks\n");
        return 1;
    }
    QTest::qWait(5000); // settled: covers read, caches filled
    std::printf("library of %d tracks, library page open: VmRSS %lld KiB\n", count,
                static_cast<long long>(residentKiB()));
    return 0;
}
