#pragma once

#include "music_folder_scan.h"

#include <QObject>
#include <QTimer>

#include <memory>
#include <optional>

class LibraryTracks;

// Brings the library's tracks in step with the music folders. The walk and the tag reading run on
// worker threads; the database is written on this one, a batch of tracks at each progress tick,
// while the rest is read. One scan runs at a time: a scan asked
// for meanwhile runs once after it, with the folders asked for last.
class LibraryScanner : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool scanning READ scanning NOTIFY scanningChanged)
    // Music files met by the running scan, new or not.
    Q_PROPERTY(int filesSeen READ filesSeen NOTIFY filesSeenChanged)

public:
    // neverScanned: folders no scan enters (the temporary directory), wherever they lie.
    explicit LibraryScanner(LibraryTracks& tracks, const QStringList& neverScanned = {},
                            QObject* parent = nullptr);
    // Stops a walk still running, so quitting never waits for a whole library to be read.
    ~LibraryScanner() override;

    void scan(QStringList folders);
    // Whether the library must be read before it can be shown as the database holds it: it has
    // no track yet (a first start), or tracks of folders no longer listed (a folder taken out,
    // the temporary directory an early version read). True also when the database cannot be
    // read: a scan then says why.
    bool needsScanFor(const QStringList& folders) const;

    bool scanning() const { return m_scanning; }
    int filesSeen() const { return m_filesSeen; }

Q_SIGNALS:
    void scanningChanged();
    void filesSeenChanged();
    // A scan ended and what it found is stored.
    void finished(const MusicFolderScan& scan);
    // Right after `finished`: the tracks of files the library did not hold before, if any.
    void tracksAdded(const QList<ScannedTrack>& tracks);
    void failed(const QString& message);

private:
    void start();
    void storeRead();
    void store(MusicFolderScan scan);
    void publishProgress();

    LibraryTracks& m_tracks;
    SkippedFolders m_neverScanned;
    QStringList m_folders;
    // The files the library held when the running scan began.
    QHash<QString, KnownFile> m_known;
    bool m_scanning = false;
    bool m_again = false;
    // Shared with the worker: its count, read here by the progress timer, and the stop asked
    // for when this scanner goes.
    std::shared_ptr<ScanProgress> m_progressOfWalk;
    int m_filesSeen = 0;
    // The tracks of this scan stored so far, and why storing stopped.
    QList<ScannedTrack> m_stored;
    std::optional<QString> m_storeFailure;
    QTimer m_progress;
};
