/*
 * Holds Drive track lengths in memory by file id and mirrors them to one JSON object file. The
 * constructor loads the file once, find reads only memory, and keep rewrites the whole file after
 * each new or changed length.
 */
#include "drive_durations.h"

#include "common/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

DriveDurations::DriveDurations(QString filePath)
    : m_filePath(std::move(filePath)) {
    QFile file(m_filePath);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonObject stored = QJsonDocument::fromJson(file.readAll()).object();
    // Entries that are not positive integers are dropped, so a damaged value is simply forgotten.
    for (auto entry = stored.constBegin(); entry != stored.constEnd(); ++entry)
        if (entry->toInteger() > 0)
            m_lengthsMs.insert(entry.key(), entry->toInteger());
}

std::optional<std::chrono::milliseconds> DriveDurations::find(const QString& fileId) const {
    const auto found = m_lengthsMs.constFind(fileId);
    if (found == m_lengthsMs.constEnd())
        return std::nullopt;
    return std::chrono::milliseconds(*found);
}

void DriveDurations::keep(const QString& fileId, std::chrono::milliseconds length) {
    // A missing id reads as 0, so any positive length for a new id counts as a change.
    if (length.count() <= 0 || m_lengthsMs.value(fileId) == length.count())
        return;
    m_lengthsMs.insert(fileId, length.count());
    QJsonObject stored;
    for (auto entry = m_lengthsMs.constBegin(); entry != m_lengthsMs.constEnd(); ++entry)
        stored.insert(entry.key(), entry.value());
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // A failed save is only logged; the length stays known in memory for this session.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(stored).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        qCWarning(lcDrive) << "The Drive track lengths could not be saved:" << file.errorString();
}
