#pragma once

#include "folder_walk.h"

#include <QFileSystemWatcher>
#include <QObject>

// Follows music folders for entries that come, go or are renamed anywhere under them: every
// folder under them is watched. The folders are found as a scan walks them (no link followed, the
// skipped folders left alone), on a worker thread.
class MusicFolderWatch : public QObject {
    Q_OBJECT

public:
    explicit MusicFolderWatch(SkippedFolders neverWatched, QObject* parent = nullptr);

    // Watches these folders and the folders under them from now on, in place of the ones before;
    // called again after a change, it picks up the folders that came.
    void watch(const QStringList& folders);
    QStringList watched() const { return m_watcher.directories(); }

Q_SIGNALS:
    void changed();
    // The folders asked for last are listed and watched.
    void ready();

private:
    void follow(const QStringList& folders);

    SkippedFolders m_skipped;
    QFileSystemWatcher m_watcher;
    // Only the listing asked for last is followed.
    int m_lastRequest = 0;
};
