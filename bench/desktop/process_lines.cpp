/*
 * Starts a helper program, turns its standard output into whole lines as it arrives, and lets the
 * caller count lines matching a pattern or clear them between measuring windows.
 */
#include "process_lines.h"

#include <algorithm>

ProcessLines::ProcessLines(QObject* parent)
    : QObject(parent) {
    // Standard error stays on its own channel, so only standard output reaches the collected
    // lines.
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &ProcessLines::readLines);
}

ProcessLines::~ProcessLines() {
    stop();
}

bool ProcessLines::start(const QString& program, const QStringList& arguments) {
    m_process.start(program, arguments);
    return m_process.waitForStarted(5000);
}

void ProcessLines::stop() {
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.kill();
    // Waiting here means the program has exited, within five seconds, before stop() or the
    // destructor returns.
    m_process.waitForFinished(5000);
}

qsizetype ProcessLines::countMatching(const QRegularExpression& pattern) const {
    return std::count_if(m_lines.cbegin(), m_lines.cend(), [&pattern](const QString& line) {
        return pattern.match(line).hasMatch();
    });
}

// Output can arrive cut anywhere; a line counts once its newline is in.
void ProcessLines::readLines() {
    m_partial += m_process.readAllStandardOutput();
    qsizetype end = 0;
    // Given "ab\ncd", this stores "ab" and leaves "cd" in m_partial for a later read to complete.
    while ((end = m_partial.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_partial.left(end));
        m_partial.remove(0, end + 1);
    }
}
