/*
 * Samples this process's resident memory from /proc/self/status and its user-plus-system CPU time
 * from getrusage. The one-minute report relies on a running Qt event loop to fire its timer.
 */
#include "process_sample.h"

#include <QCoreApplication>
#include <QFile>
#include <QRegularExpression>
#include <QTimer>

#include <cstdio>

#include <sys/resource.h>

ProcessSample ProcessSample::now() {
    ProcessSample sample;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        const QRegularExpressionMatch rss =
            QRegularExpression(QStringLiteral("VmRSS:\\s+(\\d+) kB"))
                .match(QString::fromLatin1(status.readAll()));
        // An unreadable file or a missing VmRSS line leaves rssKb at 0.
        sample.rssKb = rss.captured(1).toLongLong();
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Example: 1 s 600000 µs user plus 0 s 500000 µs system gives 1 + 1.1 = 2.1 s.
    sample.cpuSeconds = double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                        double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
    return sample;
}

void reportNextMinuteAndQuit() {
    const double start = ProcessSample::now().cpuSeconds;
    // Only the CPU time is differenced; the resident size printed is the value at the end.
    QTimer::singleShot(60000, QCoreApplication::instance(), [start] {
        const ProcessSample end = ProcessSample::now();
        std::printf("%lld %.3f\n", end.rssKb, end.cpuSeconds - start);
        QCoreApplication::quit();
    });
}
