#pragma once

#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>
#include <QStringList>

// Where the yt-dlp program comes from: one the user names, or one the app keeps up to date.
class YtDlpProgram {
public:
    struct Command {
        QString program;
        QStringList arguments; // before every call's own
    };

    virtual ~YtDlpProgram() = default;

    // What to run; may first have to install it.
    virtual QCoro::Task<Outcome<Command>> command() = 0;
    // yt-dlp failed with this error text: true when the program was renewed since, so that the
    // call is worth one more try.
    virtual QCoro::Task<bool> renewedAfter(QString errorText) = 0;
    // Follows the "not found" sentence when the program is missing: how to provide one.
    virtual QString missingProgramAdvice() const { return {}; }
};

// The program the user named, run as it is and never changed.
class FixedYtDlpProgram : public YtDlpProgram {
public:
    explicit FixedYtDlpProgram(QString path, QString missingProgramAdvice = {})
        : m_path(std::move(path))
        , m_advice(std::move(missingProgramAdvice)) {}

    QCoro::Task<Outcome<Command>> command() override { co_return Command{m_path, {}}; }
    QCoro::Task<bool> renewedAfter(QString) override { co_return false; }
    QString missingProgramAdvice() const override { return m_advice; }

private:
    QString m_path;
    QString m_advice;
};
