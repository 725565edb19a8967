#pragma once

#include <QHash>
#include <QString>

#include <chrono>
#include <optional>

// The lengths the engine found for Drive files that carry none of their own, by file id, in
// one small JSON file so they survive restarts. A file that cannot be read starts empty.
class DriveDurations {
public:
    explicit DriveDurations(QString filePath);

    std::optional<std::chrono::milliseconds> find(const QString& fileId) const;
    // Keeps the length and writes the file at once (atomically).
    void keep(const QString& fileId, std::chrono::milliseconds length);

private:
    QString m_filePath;
    QHash<QString, qint64> m_lengthsMs;
};
