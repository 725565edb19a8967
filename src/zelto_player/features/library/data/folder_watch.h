#pragma once

#include "folder_snapshot.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

// Logs every change of the entries directly inside one folder: created, modified, removed
// or moved. The folder and each file in it are watched; a change anywhere makes a new
// snapshot, and its difference to the previous one gives the events, so a change seen
// twice is logged once. Sub-folders' contents are not watched. Changes that come in a burst
// (a file being written, a busy folder) make one snapshot at most every quarter of a second.
class FolderWatch : public QObject {
    Q_OBJECT

public:
    explicit FolderWatch(QString folder, QObject* parent = nullptr);

    // False, after logging why, when the folder cannot be watched.
    bool start();

Q_SIGNALS:
    // Entries of the folder were created, changed, removed or moved (logged before).
    void changed();

private:
    void rescan();
    // Keeps a watch on each file now in the folder, so changes of its content are seen.
    void follow(const FolderEvent& event);

    QString m_folder;
    QFileSystemWatcher m_watcher;
    QTimer m_burst;
    FolderSnapshot m_snapshot;
};
