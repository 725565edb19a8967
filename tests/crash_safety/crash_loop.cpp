/*
 * Drives the kill loop. run reads the stored generation, has runOnce start the writer from the
 * generation after it and kill it after a random delay, then checks the store again. runOnce waits
 * for the writer's "started" line, waits out the delay, sends SIGKILL and returns the last number
 * the writer printed. Failures go through QTest, and run returns as soon as the running test has
 * failed, so no later checks pile up.
 */
#include "crash_loop.h"

#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

namespace {
// How long runOnce waits for each piece of output before it gives up on the "started" line.
constexpr int kStartTimeoutMs = 10000;
} // namespace

CrashLoop::CrashLoop(QString mode, QString place, QStringList extraArguments)
    : m_mode(std::move(mode))
    , m_place(std::move(place))
    , m_extraArguments(std::move(extraArguments)) {}

void CrashLoop::run(int kills, std::chrono::milliseconds maxDelay, const StoredGeneration& stored) {
    // A fresh seed on each run, logged so that the delays of a failing run are on record.
    const quint32 seed = QRandomGenerator::global()->generate();
    qInfo("%s: random delays from seed %u", qPrintable(m_mode), seed);
    QRandomGenerator random(seed);
    // stored may fail the test itself through QVERIFY, which is why currentTestFailed is checked
    // after each call.
    std::optional<int> current = stored();
    QVERIFY2(current, "the store could not be read before the first run");
    int reportedRuns = 0;
    for (int kill = 0; kill < kills; ++kill) {
        // bounded(n + 1) gives 0..n inclusive, so a maxDelay of 200 ms yields any whole
        // millisecond from 0 to 200.
        const std::chrono::milliseconds delay(random.bounded(int(maxDelay.count()) + 1));
        const std::optional<int> reported = runOnce(*current + 1, delay);
        if (QTest::currentTestFailed())
            return;
        // Counts runs that printed at least one generation; with 30 kills the final check needs 7
        // of them, since 30 / 4 rounds down.
        reportedRuns += reported ? 1 : 0;
        // When the writer printed nothing, the last reported generation is the one stored before
        // this run.
        const int last = reported.value_or(*current);
        const std::optional<int> now = stored();
        if (QTest::currentTestFailed())
            return;
        QVERIFY2(now, qPrintable(QStringLiteral("after kill %1 (%2 ms) the store holds no whole "
                                                "generation; generation %3 was the last reported")
                                     .arg(kill)
                                     .arg(delay.count())
                                     .arg(last)));
        // The store may be one ahead of the report, written before its number reached stdout: a
        // report of 7 allows 7 or 8, and 6 or 9 fail.
        QVERIFY2(*now == last || *now == last + 1,
                 qPrintable(QStringLiteral("after kill %1 the store holds generation %2, but %3 "
                                           "was the last reported")
                                .arg(kill)
                                .arg(*now)
                                .arg(last)));
        // The next run starts from what is really stored, not from what was reported.
        current = now;
    }
    qInfo("%s: %d kills, generation %d stored at the end", qPrintable(m_mode), kills, *current);
    // Kills that nearly all landed before the first write would prove little.
    QVERIFY2(reportedRuns >= kills / 4,
             qPrintable(QStringLiteral("only %1 of %2 runs stored anything before the kill")
                            .arg(reportedRuns)
                            .arg(kills)));
}

std::optional<int> CrashLoop::runOnce(int first, std::chrono::milliseconds delay) {
    QProcess writer;
    writer.setProcessChannelMode(QProcess::SeparateChannels);
    // The arguments are the mode, the place and the first generation, then any extra ones, such as
    // the source file for downloads.
    writer.start(QStringLiteral(ZELTO_CRASH_WRITER),
                 QStringList{m_mode, m_place, QString::number(first)} + m_extraArguments);
    QByteArray output;
    // Output is gathered until the "started" line, so the delay counts from when the writer is set
    // up, not from when the process starts.
    while (!output.contains("started\n")) {
        // With no output for 10 s the test fails, and the writer is killed and reaped before
        // runOnce returns.
        if (!writer.waitForReadyRead(kStartTimeoutMs)) {
            QTest::qFail(qPrintable(QStringLiteral("the writer did not start: ") +
                                    QString::fromLocal8Bit(writer.readAllStandardError())),
                         __FILE__, __LINE__);
            writer.kill();
            writer.waitForFinished();
            return std::nullopt;
        }
        output += writer.readAllStandardOutput();
    }
    QTest::qWait(int(delay.count())); // the pipe is read meanwhile, so the writer never waits on it
    // Checked before the kill: a writer that ended on its own failed its write, and its stderr
    // tells why.
    const bool stillRunning = writer.state() == QProcess::Running;
    writer.kill(); // SIGKILL
    writer.waitForFinished();
    // Picks up what was still in the pipe; the process has been reaped, so no more output can
    // follow.
    output += writer.readAllStandardOutput();
    if (!stillRunning) {
        QTest::qFail(qPrintable(QStringLiteral("the writer stopped by itself: ") +
                                QString::fromLocal8Bit(writer.readAllStandardError())),
                     __FILE__, __LINE__);
        return std::nullopt;
    }
    std::optional<int> last;
    // The last line that parses as an integer wins; "started" and the empty piece after the final
    // newline do not parse and are skipped.
    for (const QByteArray& line : output.split('\n')) {
        bool isNumber = false;
        const int generation = line.toInt(&isNumber);
        if (isNumber)
            last = generation;
    }
    return last;
}
