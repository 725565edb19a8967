/*
 * Keeps the time of the last update check as a one-key JSON object in a file at a fixed path. A
 * read that fails in any way yields an invalid QDateTime, and writes go through QSaveFile.
 */
#include "update_check_record.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
const QString kLastCheck = QStringLiteral("lastCheck");
}

UpdateCheckRecord::UpdateCheckRecord(QString path)
    : m_path(std::move(path)) {}

QDateTime UpdateCheckRecord::lastCheck() const {
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Reads at most 64 KiB. A larger file is cut off and fails to parse, so it yields an invalid
    // time, just as a missing key does.
    const QJsonObject state = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    return QDateTime::fromString(state.value(kLastCheck).toString(), Qt::ISODateWithMs);
}

Outcome<void> UpdateCheckRecord::setLastCheck(const QDateTime& time) const {
    QSaveFile file(m_path);
    const QByteArray text =
        QJsonDocument(QJsonObject{{kLastCheck, time.toUTC().toString(Qt::ISODateWithMs)}}).toJson();
    // QSaveFile writes to a temporary file that commit puts in place, so a failed write leaves the
    // previous record intact.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        return platformError(QStringLiteral("The time of the yt-dlp update check could not be "
                                            "saved in ") +
                             m_path + QStringLiteral(" (") + file.errorString() +
                             QStringLiteral(")."));
    return {};
}
