/*
 * Stores the kept-file list as one JSON object whose "files" array holds one object per entry.
 * read passes each object through fromJson and drops any it refuses, so a damaged or hand-edited
 * entry just disappears from the list. write turns the entries into JSON with toJson and replaces
 * the whole file through QSaveFile, so a reader sees the old list or the new one, never part of
 * each.
 */
#include "drive_offline_index.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace {
// A missing name, size or checksum is left out rather than written empty, and fromJson then
// refuses an entry without size or checksum on the next read. The size is written as a decimal
// string.
QJsonObject toJson(const DriveOfflineEntry& entry) {
    const DriveFile& file = entry.file;
    QJsonObject properties;
    for (auto property = file.appProperties.constBegin(); property != file.appProperties.constEnd();
         ++property)
        properties.insert(property.key(), property.value());
    QJsonObject json{{QStringLiteral("id"), file.id},
                     {QStringLiteral("mimeType"), file.mimeType},
                     {QStringLiteral("appProperties"), properties},
                     {QStringLiteral("lastPlayed"), entry.lastPlayed.toString(Qt::ISODateWithMs)}};
    if (file.name)
        json.insert(QStringLiteral("name"), *file.name);
    if (file.size)
        json.insert(QStringLiteral("size"), QString::number(*file.size));
    if (file.md5Checksum)
        json.insert(QStringLiteral("md5Checksum"), *file.md5Checksum);
    return json;
}

// Only complete entries: an id, a size and a checksum to check the kept file against.
std::optional<DriveOfflineEntry> fromJson(const QJsonObject& json) {
    DriveOfflineEntry entry;
    DriveFile& file = entry.file;
    file.id = json.value(u"id").toString();
    bool sizeRead = false;
    // A missing size reads as an empty string and leaves sizeRead false; "-5" parses, but the
    // check below refuses it.
    const qint64 size = json.value(u"size").toString().toLongLong(&sizeRead);
    const QString md5 = json.value(u"md5Checksum").toString();
    entry.lastPlayed =
        QDateTime::fromString(json.value(u"lastPlayed").toString(), Qt::ISODateWithMs);
    if (file.id.isEmpty() || !sizeRead || size < 0 || md5.isEmpty() || !entry.lastPlayed.isValid())
        return std::nullopt;
    file.size = size;
    file.md5Checksum = md5;
    if (json.contains(u"name"))
        file.name = json.value(u"name").toString();
    file.mimeType = json.value(u"mimeType").toString();
    const QJsonObject properties = json.value(u"appProperties").toObject();
    // A property value that is not a JSON string comes back as an empty string.
    for (auto property = properties.constBegin(); property != properties.constEnd(); ++property)
        file.appProperties.insert(property.key(), property->toString());
    return entry;
}
} // namespace

DriveOfflineIndex::DriveOfflineIndex(QString filePath)
    : m_filePath(std::move(filePath)) {}

QList<DriveOfflineEntry> DriveOfflineIndex::read() const {
    QFile file(m_filePath);
    // With no file the list is empty. Unparsable JSON gives an empty list too: the invalid
    // document yields an empty object with no "files" array.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<DriveOfflineEntry> entries;
    const QJsonArray stored =
        QJsonDocument::fromJson(file.readAll()).object().value(u"files").toArray();
    for (const QJsonValue& value : stored)
        if (std::optional<DriveOfflineEntry> entry = fromJson(value.toObject()))
            entries.append(std::move(*entry));
    return entries;
}

Outcome<void> DriveOfflineIndex::write(const QList<DriveOfflineEntry>& entries) const {
    QJsonArray files;
    for (const DriveOfflineEntry& entry : entries)
        files.append(toJson(entry));
    // QSaveFile writes a temporary file in the target's folder and renames it on commit, so that
    // folder has to exist first.
    QDir().mkpath(QFileInfo(m_filePath).absolutePath());
    QSaveFile file(m_filePath);
    // When any of the three steps fails, the previous index file stays as it was.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(QJsonDocument(QJsonObject{{QStringLiteral("files"), files}})
                       .toJson(QJsonDocument::Compact)) < 0 ||
        !file.commit())
        return platformError(QStringLiteral("The list of Drive music kept offline could not be "
                                            "saved: ") +
                             file.errorString());
    return {};
}
