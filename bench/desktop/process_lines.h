#pragma once

#include <QObject>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>

// A helper program running beside the benchmark (a bus client or a bus monitor) whose output
// lines are kept, so a measuring window can count what it printed.
class ProcessLines : public QObject {
    Q_OBJECT

public:
    explicit ProcessLines(QObject* parent = nullptr);
    ~ProcessLines() override;

    // False when the program could not be started.
    [[nodiscard]] bool start(const QString& program, const QStringList& arguments);
    void stop();

    // Lines printed since the last clear().
    const QStringList& lines() const { return m_lines; }
    qsizetype countMatching(const QRegularExpression& pattern) const;
    void clear() { m_lines.clear(); }

private:
    void readLines();

    QProcess m_process;
    QByteArray m_partial;
    QStringList m_lines;
};
