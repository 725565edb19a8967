#pragma once

#include <QStringList>

#include <chrono>
#include <functional>
#include <optional>

// Runs the crash writer (crash_writer_main.cpp) again and again and kills it with SIGKILL at a
// random moment each time. Each run goes on from the generation that is stored; after each kill
// the store must hold the last generation the writer reported, or the one after it (written,
// but killed before it could say so), and nothing else.
class CrashLoop {
public:
    // The stored generation as the app's own reader sees it (0 for none yet), or nothing when
    // the reader fails or finds a record that is no generation at all. May use QVERIFY.
    using StoredGeneration = std::function<std::optional<int>()>;

    CrashLoop(QString mode, QString place, QStringList extraArguments = {});

    // Runs `kills` times with a delay between 0 and maxDelay after the writer is set up; fails
    // the running test at the first store that breaks the rule.
    void run(int kills, std::chrono::milliseconds maxDelay, const StoredGeneration& stored);

private:
    // The last generation the writer reported before it was killed, or nothing.
    std::optional<int> runOnce(int first, std::chrono::milliseconds delay);

    QString m_mode;
    QString m_place;
    QStringList m_extraArguments;
};
