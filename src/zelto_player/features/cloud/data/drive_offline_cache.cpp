/*
 * Keeps offline copies of Drive tracks in one folder, each copy named by its file id. An index
 * file lists their Drive records and last play times. The constructor reconciles the folder with
 * the index. playFrom and admit stamp plays with playedNow, and admit frees space by evicting the
 * least recently played copies. Every change to the entries is written back through save.
 */
#include "drive_offline_cache.h"

#include "common/logging.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
const QString indexName = QStringLiteral("index.json");
const QString partialSuffix = QStringLiteral(".download");
} // namespace

DriveOfflineCache::DriveOfflineCache(QString folder, qint64 limitBytes)
    : m_folder(folder)
    , m_limitBytes(limitBytes)
    , m_index(m_folder.filePath(indexName)) {
    m_folder.mkpath(QStringLiteral("."));
    m_entries = m_index.read();
    cleanStrays();
}

void DriveOfflineCache::cleanStrays() {
    const qsizetype before = m_entries.size();
    m_entries.removeIf([this](const DriveOfflineEntry& entry) {
        const QFileInfo copy(pathOf(entry.file.id));
        // An entry whose record has no size never equals the copy's size, so it is dropped too.
        return !copy.isFile() || copy.size() != entry.file.size;
    });
    QStringList named{indexName};
    for (const DriveOfflineEntry& entry : m_entries)
        named.append(entry.file.id);
    // Anything the index does not name, such as a leftover ".download" file, is deleted.
    for (const QString& name : m_folder.entryList(QDir::Files | QDir::Hidden))
        if (!named.contains(name))
            m_folder.remove(name);
    if (m_entries.size() != before)
        save();
}

std::optional<QString> DriveOfflineCache::playFrom(const QString& fileId) {
    const auto entry = std::ranges::find(
        m_entries, fileId, [](const DriveOfflineEntry& kept) { return kept.file.id; });
    if (entry == m_entries.end())
        return std::nullopt;
    // A copy deleted from outside the app is streamed again.
    if (!QFileInfo::exists(pathOf(fileId))) {
        remove(fileId);
        return std::nullopt;
    }
    entry->lastPlayed = playedNow();
    // Each play is written to the index at once, so the next start sees the same play order.
    save();
    return pathOf(fileId);
}

bool DriveOfflineCache::contains(const QString& fileId) const {
    return std::ranges::any_of(
        m_entries, [&fileId](const DriveOfflineEntry& entry) { return entry.file.id == fileId; });
}

QList<DriveFile> DriveOfflineCache::files() const {
    QList<DriveOfflineEntry> byLastPlay = m_entries;
    // Most recently played first.
    std::ranges::sort(byLastPlay, std::ranges::greater(), &DriveOfflineEntry::lastPlayed);
    QList<DriveFile> files;
    for (const DriveOfflineEntry& entry : byLastPlay)
        files.append(entry.file);
    return files;
}

QString DriveOfflineCache::partialPathOf(const QString& fileId) const {
    return pathOf(fileId) + partialSuffix;
}

Outcome<void> DriveOfflineCache::admit(const DriveFile& file, const QString& downloadedPath) {
    const qint64 size = QFileInfo(downloadedPath).size();
    if (!fits(size)) {
        QFile::remove(downloadedPath);
        return platformError(QStringLiteral("The track is larger than the space for music kept "
                                            "offline."));
    }
    // Dropping an older copy of the same id first keeps one entry per id and keeps that copy's
    // size out of the eviction count.
    remove(file.id);
    evictFor(size);
    if (!QFile::rename(downloadedPath, pathOf(file.id))) {
        QFile::remove(downloadedPath);
        return platformError(QStringLiteral("The offline copy could not be put in place."));
    }
    m_entries.append({file, playedNow()});
    save();
    return {};
}

void DriveOfflineCache::evictFor(qint64 size) {
    qint64 used = 0;
    for (const DriveOfflineEntry& entry : m_entries)
        used += entry.file.size.value_or(0);
    std::ranges::sort(m_entries, std::ranges::less(), &DriveOfflineEntry::lastPlayed);
    // With a limit of 100, copies of 40 (oldest) and 50, and a new 30: 120 exceeds 100, so the 40
    // goes and 80 fits. A record without a size counts as 0.
    while (!m_entries.isEmpty() && used + size > m_limitBytes) {
        used -= m_entries.first().file.size.value_or(0);
        QFile::remove(pathOf(m_entries.first().file.id));
        m_entries.removeFirst();
    }
}

void DriveOfflineCache::remove(const QString& fileId) {
    // An id that is not among the entries touches neither the disk nor the index.
    if (m_entries.removeIf(
            [&fileId](const DriveOfflineEntry& entry) { return entry.file.id == fileId; }) == 0)
        return;
    QFile::remove(pathOf(fileId));
    save();
}

void DriveOfflineCache::save() const {
    if (const Outcome<void> written = m_index.write(m_entries); !written)
        qCWarning(lcDrive) << written.error().message;
}

QString DriveOfflineCache::pathOf(const QString& fileId) const {
    return m_folder.filePath(fileId);
}

// Two plays within one millisecond still keep their order.
QDateTime DriveOfflineCache::playedNow() {
    QDateTime now = QDateTime::currentDateTimeUtc();
    // The result ends up later than every kept play time, because now only grows past each entry
    // it meets.
    for (const DriveOfflineEntry& entry : m_entries)
        if (entry.lastPlayed >= now)
            now = entry.lastPlayed.addMSecs(1);
    return now;
}
