/*
 * Starts a program directly, with separate output and error channels and no input. It waits on
 * QCoro awaiters, first for the program to start and then for it to finish, and returns its exit
 * code and both outputs. A failure to start and a timeout become errors.
 */
#include "program_run.h"

#include <QCoroProcess>
#include <QCoroSignal>
#include <QFileInfo>
#include <QProcess>

QCoro::Task<Outcome<ProgramResult>> ProgramRun::run(QString program, QStringList arguments,
                                                    std::chrono::milliseconds timeout) {
    QProcess process;
    process.setProcessChannelMode(QProcess::SeparateChannels);
    // With input from the null device, a program that reads standard input sees end of file at
    // once instead of blocking.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(program, arguments, QIODevice::ReadOnly);
    // QCoro's waitForStarted hears only "started": a program that cannot start would hold the
    // caller for the whole timeout, so the first state change tells running from failed.
    if (process.state() == QProcess::Starting)
        co_await qCoro(&process, &QProcess::stateChanged, timeout);
    const QString name = QFileInfo(program).fileName();
    if (process.error() == QProcess::FailedToStart)
        co_return platformError(name + QStringLiteral(" could not be started: ") +
                                process.errorString() + QLatin1Char('.'));
    // A program that already ended during the start wait needs no second wait. Otherwise
    // waitForFinished gets the full timeout again, so the total wait can reach twice the timeout.
    const bool finished =
        process.state() == QProcess::NotRunning || co_await qCoro(process).waitForFinished(timeout);
    if (!finished) {
        process.kill();
        // Waits briefly after the kill so the process has ended before QProcess goes out of scope.
        co_await qCoro(process).waitForFinished(std::chrono::seconds(5));
        co_return platformError(name + QStringLiteral(" did not finish in time."));
    }
    // A crash reports -1, so succeeded() is false even if the raw exit code read 0.
    co_return ProgramResult{process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                            process.readAllStandardOutput(), process.readAllStandardError()};
}
