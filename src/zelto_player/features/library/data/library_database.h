#pragma once

#include "common/platform_error.h"

#include <QSqlDatabase>
#include <QString>

#include <memory>
#include <optional>

// The library's one SQLite file: tracks, playlists, play history and the state to resume.
// Opened once, on the GUI thread, in write-ahead-log mode with foreign keys on, and migrated
// forward to the current schema.
class LibraryDatabase {
public:
    // Opens the file, making it and its folder if needed. A file that is not a readable
    // database, or fails SQLite's own check, is renamed aside (`<file>.corrupt-<UTC time>`) and a
    // new one made in its place; a database of a newer schema than this program knows is left
    // untouched and refused.
    [[nodiscard]] static Outcome<std::unique_ptr<LibraryDatabase>> open(const QString& path);
    ~LibraryDatabase();
    LibraryDatabase(const LibraryDatabase&) = delete;
    LibraryDatabase& operator=(const LibraryDatabase&) = delete;

    static int currentSchemaVersion();
    int schemaVersion() const;
    // Where a broken file was moved to when this one was made in its place.
    const std::optional<QString>& setAside() const { return m_setAside; }
    QSqlDatabase connection() const;

private:
    LibraryDatabase(QString connectionName, std::optional<QString> setAside);

    QString m_connectionName;
    std::optional<QString> m_setAside;
};
