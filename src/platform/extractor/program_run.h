#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <chrono>

// What a program printed and how it ended.
struct ProgramResult {
    int exitCode = -1; // -1 when it crashed
    QByteArray standardOutput;
    QByteArray standardError;

    bool succeeded() const { return exitCode == 0; }
};

// Runs a program with an argument list (never through a shell), its input closed.
class ProgramRun {
public:
    // Fails only when the program cannot start or does not end within the timeout (then it is
    // killed); a non-zero exit is a result.
    [[nodiscard]] static QCoro::Task<Outcome<ProgramResult>>
    run(QString program, QStringList arguments, std::chrono::milliseconds timeout);
};
