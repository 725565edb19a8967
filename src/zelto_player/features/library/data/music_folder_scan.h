#pragma once

#include "folder_walk.h"

#include "platform/audio_tags/audio_tags.h"

#include <QHash>
#include <QStringList>

#include <atomic>
#include <mutex>

// A file the library already holds, as it was when it was read.
struct KnownFile {
    qint64 size = 0;
    qint64 modifiedMs = 0;
    bool operator==(const KnownFile&) const = default;
};

// A music file read anew: its place, size, modification time and tags. A file without a title tag
// is titled after its file name; a cover image in its folder counts as its cover.
struct ScannedTrack {
    QString location;
    KnownFile file;
    AudioTags tags;
    qint64 addedMs = 0; // when the library first held it; 0 for a file just read
    bool operator==(const ScannedTrack&) const = default;
};

// What a walk of the music folders found against what the library holds.
struct MusicFolderScan {
    QList<ScannedTrack> changed; // new files, and known ones whose size or time changed
    QStringList removed;         // known files that are gone (none under an unreadable folder)
    QStringList unreadableFolders;
    int unchanged = 0;
    // Files named like music that hold no audio that can be read (an empty or broken file): no
    // tracks, only counted.
    int skipped = 0;
};

// Whether the library plays a file of this name (by its extension).
bool isMusicFile(const QString& path);

// What a worker and the scan's owner share: the count of music files met so far (for a progress
// display), the owner's wish to stop, and the tracks read so far that the owner has not taken
// yet.
struct ScanProgress {
    std::atomic<int> seen{0};
    std::atomic<bool> cancelled{false};

    // Hands over the tracks read since the last call.
    QList<ScannedTrack> takeRead();
    void addRead(QList<ScannedTrack> tracks);

private:
    std::mutex m_lock;
    QList<ScannedTrack> m_read;
};

// Walks the folders and their sub-folders (see walkFolder: no links followed, the skipped folders
// left out) and reads the tags of every music file that is new or changed, on every core. Runs on
// any thread; a cancelled walk gives an empty scan. When `handOver` is set, the tracks read are
// handed to the progress as they come (the owner stores them while the rest is read) and the scan
// returned holds none.
MusicFolderScan scanMusicFolders(const QStringList& folders, const QHash<QString, KnownFile>& known,
                                 ScanProgress* progress = nullptr, bool handOver = false,
                                 const SkippedFolders& skipped = {});

// Whether any music file lies in the folder or under it (walked as above).
bool holdsMusicFiles(const QString& folder, const SkippedFolders& skipped = {});
