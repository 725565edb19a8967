/*
 * Opens files passed or dropped on the program. openableFiles filters the paths, the tracks are
 * built on a worker thread, and the player then plays the list from its first track.
 */
#include "file_opener.h"

#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/features/library/data/local_track.h"
#include "zelto_player/features/library/data/openable_files.h"

#include <QFutureWatcher>
#include <QtConcurrent/QtConcurrentRun>

namespace {
ZeltoTrackList tracksOf(const QStringList& paths, const QString& defaultAlbumArtUrl) {
    ZeltoTrackList tracks;
    for (const QString& path : paths)
        tracks.append(localTrackFor(path, defaultAlbumArtUrl));
    return tracks;
}
} // namespace

FileOpener::FileOpener(ZeltoPlayerCubit& player, QString defaultAlbumArtUrl, QObject* parent)
    : QObject(parent)
    , m_player(player)
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl)) {}

void FileOpener::open(const QStringList& pathsOrAddresses) {
    const QStringList paths = openableFiles(pathsOrAddresses, QDir::current());
    // With nothing openable, the player is left as it is.
    if (paths.isEmpty())
        return;
    // Tags are read away from the interface: a drop may hold a whole album.
    auto* reading = new QFutureWatcher<ZeltoTrackList>(this);
    connect(reading, &QFutureWatcherBase::finished, this, [this, reading] {
        // deleteLater takes effect after this handler returns, so the result below is still
        // readable.
        reading->deleteLater();
        m_player.playFromList(reading->result(), 0);
    });
    // The paths and the default art address are copied into the task, which builds one track per
    // path in the same order.
    reading->setFuture(QtConcurrent::run(&tracksOf, paths, m_defaultAlbumArtUrl));
}
