/*
 * Connects the playlist views to the store and the player. Every change goes to the store and then
 * to refresh, which reads the list again and, when a playlist is opened, its summary and entries,
 * so the views show what the store holds even after a failed change. An opened id of 0 means
 * nothing is opened. m_openedPositions maps each shown row to the stored position that removeAt
 * and move take. Without a store, reads do nothing and changes either report noLibrary or are
 * ignored.
 */
#include "playlist_shelf.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/domain/track_from_variant.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/library/domain/mood_form.h"

#include <QRandomGenerator>

namespace {

const QString noLibrary =
    QStringLiteral("playlists are unavailable: the music library could not be opened");

const PlaylistSummary* findPlaylist(const QList<PlaylistSummary>& playlists, qint64 id) {
    const auto found = std::find_if(playlists.cbegin(), playlists.cend(),
                                    [id](const PlaylistSummary& p) { return p.id == id; });
    return found == playlists.cend() ? nullptr : &*found;
}

} // namespace

PlaylistShelf::PlaylistShelf(PlaylistStore* store, ZeltoPlayerCubit& player,
                             ZeltoSnackbar& snackbar, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_player(player)
    , m_snackbar(snackbar)
    , m_playlists(new PlaylistListModel(this))
    , m_openedTracks(new TrackListModel(this)) {
    refresh();
}

void PlaylistShelf::refresh() {
    if (!m_store)
        return;
    const Outcome<QList<PlaylistSummary>> stored = m_store->playlists();
    if (!stored) {
        qCWarning(lcLibrary).noquote() << stored.error().message;
        return;
    }
    m_playlists->setPlaylists(*stored);
    // With no playlist opened, only the list is refreshed.
    if (m_opened.id == 0)
        return;
    const PlaylistSummary* opened = findPlaylist(*stored, m_opened.id);
    // The opened playlist was deleted, so the drawer closes: its header, positions and tracks are
    // cleared.
    if (!opened) {
        m_opened = {};
        m_openedPositions.clear();
        m_openedTracks->setTracks({});
        Q_EMIT openedChanged();
        return;
    }
    // openedChanged is emitted only when the name or emoji differ, because these are the opened
    // properties that can change here.
    if (opened->name != m_opened.name || opened->emoji != m_opened.emoji) {
        m_opened = *opened;
        Q_EMIT openedChanged();
    }
    // A failed entry read gives empty entries, which empties the drawer without a log.
    PlaylistEntries entries = m_store->entries(m_opened.id).value_or(PlaylistEntries());
    m_openedPositions = std::move(entries.positions);
    m_openedTracks->setTracks(std::move(entries.tracks));
}

// refresh runs on success and on failure, so the views match the store whichever way the change
// went.
bool PlaylistShelf::done(const Outcome<void>& change) {
    if (change) {
        refresh();
        return true;
    }
    m_snackbar.failure(change.error().message);
    refresh();
    return false;
}

QString PlaylistShelf::create(const QString& emoji, const QString& name) {
    // Form problems are returned before the store is checked, so a bad form is reported even
    // without a library.
    if (const auto problem = moodFormProblem(emoji, name))
        return *problem;
    if (!m_store)
        return noLibrary;
    const Outcome<qint64> made = m_store->create(name.trimmed(), emoji.trimmed());
    // A failed create returns the store's message to the form instead of showing a notice.
    if (!made)
        return made.error().message;
    refresh();
    return {};
}

void PlaylistShelf::open(qint64 playlist) {
    // Only a playlist in the current list can be opened; refresh then reads its tracks.
    const PlaylistSummary* found = findPlaylist(m_playlists->playlists(), playlist);
    if (!found)
        return;
    m_opened = *found;
    Q_EMIT openedChanged();
    refresh();
}

void PlaylistShelf::shufflePlay() {
    const ZeltoTrackList& tracks = m_openedTracks->tracks();
    if (tracks.isEmpty()) {
        m_snackbar.info(QStringLiteral("this playlist has no music yet"));
        return;
    }
    // bounded(n) gives 0 to n−1, so with 5 tracks playback starts at one of rows 0 to 4.
    m_player.playFromList(tracks, qsizetype(QRandomGenerator::global()->bounded(tracks.size())));
}

void PlaylistShelf::playEntry(int row) {
    m_player.playFromList(m_openedTracks->tracks(), row);
}

void PlaylistShelf::add(qint64 playlist, const QVariant& track) {
    // A value that does not convert to a track is ignored without a notice.
    const auto value = trackFromVariant(track);
    if (!value)
        return;
    if (!m_store) {
        m_snackbar.failure(noLibrary);
        return;
    }
    if (done(m_store->append(playlist, *value))) {
        // The notice names the playlist from the list that refresh just read; if the playlist is
        // not in that list, no notice is shown.
        if (const PlaylistSummary* to = findPlaylist(m_playlists->playlists(), playlist))
            m_snackbar.success(QStringLiteral("added to ") + to->emoji + u' ' + to->name);
    }
}

void PlaylistShelf::removeEntry(int row) {
    // Nothing happens with no store, no opened playlist or a row out of range; the row is turned
    // into its stored position.
    if (m_store && m_opened.id != 0 && row >= 0 && row < m_openedPositions.size())
        done(m_store->removeAt(m_opened.id, m_openedPositions.at(row)));
}

void PlaylistShelf::moveEntry(int from, int to) {
    const qsizetype rows = m_openedPositions.size();
    // Both rows must be in range, and each is turned into its stored position.
    if (m_store && m_opened.id != 0 && from >= 0 && from < rows && to >= 0 && to < rows)
        done(m_store->move(m_opened.id, m_openedPositions.at(from), m_openedPositions.at(to)));
}

void PlaylistShelf::rename(qint64 playlist, const QString& name) {
    // An empty or whitespace-only name is refused with a notice before the store is used; the name
    // is stored trimmed.
    if (name.trimmed().isEmpty()) {
        m_snackbar.failure(QStringLiteral("please give the playlist a name"));
        return;
    }
    if (m_store)
        done(m_store->rename(playlist, name.trimmed()));
}

void PlaylistShelf::remove(qint64 playlist) {
    if (m_store)
        done(m_store->remove(playlist));
}
