#pragma once

#include "music_folder_scan.h"

#include "common/platform_error.h"

class LibraryDatabase;

// The music files of the library, in its database.
class LibraryTracks {
public:
    explicit LibraryTracks(LibraryDatabase& database);

    // Each file the library holds, by location, with the size and time it had when read.
    [[nodiscard]] Outcome<QHash<QString, KnownFile>> knownFiles() const;
    [[nodiscard]] Outcome<bool> isEmpty() const;
    // Whether a track lies outside all of these folders (absolute, cleaned paths).
    [[nodiscard]] Outcome<bool> holdsTracksOutside(const QStringList& folders) const;
    // Stores the changed files and forgets the removed ones, all or nothing. A track keeps the
    // time it was first added when its file changes.
    [[nodiscard]] Outcome<void> apply(const MusicFolderScan& scan);
    // Every track, by location, with the time it was first added.
    [[nodiscard]] Outcome<QList<ScannedTrack>> tracks() const;

private:
    LibraryDatabase& m_database;
};
