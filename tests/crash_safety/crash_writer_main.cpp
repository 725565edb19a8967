// The child process of the crash tests: runs one of the writes in CrashWriters until the test
// kills it. Arguments: <mode> <place> <first generation> [<source file>].

#include "crash_writers.h"

#include <QCoreApplication>
#include <QTimer>

#include <sys/prctl.h>

#include <csignal>
#include <cstdio>

namespace {
QCoro::Task<int> run(const QStringList& arguments) {
    const QString& mode = arguments.at(1);
    const QString& place = arguments.at(2);
    const int first = arguments.at(3).toInt();
    if (mode == QLatin1String("downloads") && arguments.size() > 4)
        co_return co_await CrashWriters::downloads(place, arguments.at(4), first);
    if (mode == QLatin1String("settings"))
        co_return co_await CrashWriters::settings(place, first);
    if (mode == QLatin1String("token-box"))
        co_return co_await CrashWriters::tokenBox(place, first);
    if (mode == QLatin1String("tracks"))
        co_return co_await CrashWriters::tracks(place, first);
    if (mode == QLatin1String("uploads"))
        co_return co_await CrashWriters::uploads(place, first);
    std::fprintf(stderr, "unknown mode %s\n", qPrintable(mode));
    co_return 2;
}

QCoro::Task<void> runAndQuit(QStringList arguments) {
    const int result = co_await run(arguments);
    QCoreApplication::exit(result);
}
} // namespace

int main(int argc, char** argv) {
    // A test that dies leaves no writer behind.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 4) {
        std::fprintf(stderr, "usage: zelto_crash_writer <mode> <place> <first generation>\n");
        return 2;
    }
    // Started from the running loop, so that an early end still reaches exit().
    QTimer::singleShot(0, &app, [&arguments] { runAndQuit(arguments); });
    return app.exec();
}
