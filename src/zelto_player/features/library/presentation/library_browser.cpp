/*
 * Builds the library page's models from the catalog and scanner and keeps them in step with the
 * search text, the order and the view. The constructor wires the scanner so that a finished scan
 * stores its summary and, once load has run, calls reload. reload rebuilds the search index, marks
 * both group lists stale, runs the search again and reads only the groups of the current view.
 * Catalog failures are logged and treated as empty results. Opening an artist or album fills a
 * separate track list and header, which are cleared when the view changes.
 */
#include "library_browser.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/features/library/data/library_scanner.h"

namespace {

// Unwraps an Outcome, or logs its error message and gives a default-constructed T, so a failed
// read shows as an empty list instead of stopping the caller.
template <typename T> T valueOrWarn(Outcome<T> outcome) {
    if (outcome)
        return std::move(*outcome);
    qCWarning(lcLibrary).noquote() << outcome.error().message;
    return T();
}

// For example, counted(1, "track", "tracks") gives "1 track" and counted(57, ...) gives "57
// tracks"; zero takes the plural.
QString counted(int count, const QString& one, const QString& many) {
    return QString::number(count) + u' ' + (count == 1 ? one : many);
}

// "57 tracks, 2 files skipped": the tracks in the folders, and the files that hold no audio.
QString summaryOf(const MusicFolderScan& scan) {
    // The tracks counted are those the scan left unchanged plus those it changed; 50 unchanged and
    // 7 changed give "57 tracks".
    QString summary = counted(scan.unchanged + int(scan.changed.size()), QStringLiteral("track"),
                              QStringLiteral("tracks"));
    // The skipped part is added only when at least one file was skipped, so a scan with none reads
    // just "57 tracks".
    if (scan.skipped > 0)
        summary += QStringLiteral(", ") +
                   counted(scan.skipped, QStringLiteral("file"), QStringLiteral("files")) +
                   QStringLiteral(" skipped");
    return summary;
}

} // namespace

LibraryBrowser::LibraryBrowser(LibraryCatalog* catalog, LibraryScanner* scanner,
                               ZeltoPlayerCubit& player, QString defaultAlbumArtUrl,
                               QObject* parent)
    : QObject(parent)
    , m_catalog(catalog)
    , m_scanner(scanner)
    , m_player(player)
    , m_tracks(new PagedTrackModel(
          [catalog](const std::vector<qint64>& ids) {
              // The paged model reads each page through the catalog; without a catalog every page
              // is empty and the rows show no data.
              return catalog ? valueOrWarn(catalog->records(ids)) : PagedTrackModel::Records();
          },
          this))
    , m_artists(new TrackGroupModel(TrackGroupModel::Kind::Artists, defaultAlbumArtUrl, this))
    , m_albums(new TrackGroupModel(TrackGroupModel::Kind::Albums, defaultAlbumArtUrl, this))
    , m_openedTracks(new TrackListModel(this)) {
    // Without a scanner there are no signals to forward; scanning stays false and filesSeen stays
    // 0.
    if (m_scanner) {
        connect(m_scanner, &LibraryScanner::scanningChanged, this,
                &LibraryBrowser::scanningChanged);
        // filesSeenChanged is forwarded as scanningChanged because the scanning and filesSeen
        // properties both notify through that one signal.
        connect(m_scanner, &LibraryScanner::filesSeenChanged, this,
                &LibraryBrowser::scanningChanged);
        connect(m_scanner, &LibraryScanner::finished, this, [this](const MusicFolderScan& scan) {
            m_unreadable = scan.unreadableFolders;
            m_scanSummary = summaryOf(scan);
            // Before load has run, the catalog is not read; only libraryChanged is emitted, so the
            // summary and the unreadable folders still update.
            if (m_loaded)
                reload();
            else
                Q_EMIT libraryChanged();
        });
    }
}

void LibraryBrowser::load() {
    // Only the first call reads the tracks; later refreshes come from finished scans.
    if (m_loaded)
        return;
    m_loaded = true;
    reload();
}

bool LibraryBrowser::scanning() const {
    return m_scanner && m_scanner->scanning();
}

int LibraryBrowser::filesSeen() const {
    return m_scanner ? m_scanner->filesSeen() : 0;
}

void LibraryBrowser::reload() {
    m_index = TrackSearchIndex(m_catalog ? valueOrWarn(m_catalog->indexedTracks())
                                         : std::vector<IndexedTrack>());
    // Both group lists are marked stale, but refreshGroups reads only the current view's list; the
    // other is read when setView switches to it.
    m_artistsStale = true;
    m_albumsStale = true;
    Q_EMIT libraryChanged();
    showFound();
    refreshGroups();
}

void LibraryBrowser::refreshGroups() {
    if (!m_catalog)
        return;
    // std::exchange clears the flag as it tests it, so a group list is read once per library
    // change, not on every switch to its view.
    if (m_view == View::Artists && std::exchange(m_artistsStale, false))
        m_artists->setGroups(valueOrWarn(m_catalog->artists()));
    if (m_view == View::Albums && std::exchange(m_albumsStale, false))
        m_albums->setGroups(valueOrWarn(m_catalog->albums()));
}

void LibraryBrowser::setOrder(Order order) {
    if (order == m_order)
        return;
    m_order = order;
    Q_EMIT orderChanged();
    showFound();
}

void LibraryBrowser::setView(View view) {
    if (view == m_view)
        return;
    m_view = view;
    Q_EMIT viewChanged();
    // Switching views closes any opened artist or album before the new view's groups are read.
    closeOpened();
    refreshGroups();
}

void LibraryBrowser::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    showFound();
    // The group models filter themselves by the query, while the tracks are filtered through the
    // index in showFound.
    m_artists->setQuery(query);
    m_albums->setQuery(query);
}

void LibraryBrowser::showFound() {
    // The order is passed as its integer value, so both enums must list their orders in the same
    // sequence.
    m_tracks->setIds(m_index.find(m_query, TrackSearchIndex::Order(int(m_order))));
}

void LibraryBrowser::play(int row) {
    // Nothing plays for a row out of range or a row whose track left the library, because recordAt
    // gives null for it.
    if (row < 0 || row >= m_tracks->count())
        return;
    const ZeltoMusicMetaDataModel* tapped = m_tracks->recordAt(row);
    if (!tapped)
        return;
    // The record is copied because recordAt's pointer holds only until the next read, and
    // records() below reads again.
    const ZeltoMusicMetaDataModel track = *tapped;
    // The queue holds the whole list: its records are read at once.
    const ZeltoTrackList shown = m_tracks->records();
    // The start index is the tapped track's place in the full list; it can differ from row when
    // earlier rows left the library.
    m_player.playFromList(shown, shown.indexOf(track));
}

void LibraryBrowser::openArtist(int row) {
    const TrackGroup* artist = m_artists->groupAt(row);
    if (!artist || !m_catalog)
        return;
    // Name and cover come from the model's roles, and the count comes from the group; an artist's
    // header has no artist line and a year of 0.
    const QModelIndex index = m_artists->index(row);
    open(index.data(TrackGroupModel::NameRole).toString(),
         {index.data(TrackGroupModel::AlbumArtUrlRole).toString(), {}, 0, artist->count},
         m_catalog->tracksOfArtist(artist->name));
}

void LibraryBrowser::openAlbum(int row) {
    const TrackGroup* album = m_albums->groupAt(row);
    if (!album || !m_catalog)
        return;
    const QModelIndex index = m_albums->index(row);
    open(index.data(TrackGroupModel::NameRole).toString(),
         {index.data(TrackGroupModel::AlbumArtUrlRole).toString(),
          index.data(TrackGroupModel::DetailRole).toString(), album->year, album->count},
         m_catalog->tracksOfAlbum(*album));
}

void LibraryBrowser::open(const QString& title, OpenedHeader header,
                          const Outcome<ZeltoTrackList>& tracks) {
    // When the catalog read fails, the error is logged and the title opens with no tracks.
    m_openedTracks->setTracks(valueOrWarn(tracks));
    m_openedTitle = title;
    m_opened = std::move(header);
    Q_EMIT openedChanged();
}

void LibraryBrowser::closeOpened() {
    // A non-empty title is what marks something as opened, so closing clears it; when nothing is
    // open, no signal is emitted.
    if (!isOpened())
        return;
    m_openedTitle.clear();
    m_opened = {};
    m_openedTracks->setTracks({});
    Q_EMIT openedChanged();
}

void LibraryBrowser::playOpened(int row) {
    // The opened list becomes the queue, starting at row.
    m_player.playFromList(m_openedTracks->tracks(), row);
}
