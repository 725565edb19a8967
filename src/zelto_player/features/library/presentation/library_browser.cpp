#include "library_browser.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/features/library/data/library_scanner.h"

namespace {

template <typename T> T valueOrWarn(Outcome<T> outcome) {
    if (outcome)
        return std::move(*outcome);
    qCWarning(lcLibrary).noquote() << outcome.error().message;
    return T();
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
              return catalog ? valueOrWarn(catalog->records(ids)) : PagedTrackModel::Records();
          },
          this))
    , m_artists(new TrackGroupModel(TrackGroupModel::Kind::Artists, defaultAlbumArtUrl, this))
    , m_albums(new TrackGroupModel(TrackGroupModel::Kind::Albums, defaultAlbumArtUrl, this))
    , m_openedTracks(new TrackListModel(this)) {
    if (m_scanner) {
        connect(m_scanner, &LibraryScanner::scanningChanged, this,
                &LibraryBrowser::scanningChanged);
        connect(m_scanner, &LibraryScanner::filesSeenChanged, this,
                &LibraryBrowser::scanningChanged);
        connect(m_scanner, &LibraryScanner::finished, this, [this](const MusicFolderScan& scan) {
            m_unreadable = scan.unreadableFolders;
            if (m_loaded)
                reload();
        });
    }
}

void LibraryBrowser::load() {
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
    m_artistsStale = true;
    m_albumsStale = true;
    Q_EMIT libraryChanged();
    showFound();
    refreshGroups();
}

void LibraryBrowser::refreshGroups() {
    if (!m_catalog)
        return;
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
    closeOpened();
    refreshGroups();
}

void LibraryBrowser::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    showFound();
    m_artists->setQuery(query);
    m_albums->setQuery(query);
}

void LibraryBrowser::showFound() {
    m_tracks->setIds(m_index.find(m_query, TrackSearchIndex::Order(int(m_order))));
}

void LibraryBrowser::play(int row) {
    if (row < 0 || row >= m_tracks->count())
        return;
    const ZeltoMusicMetaDataModel* tapped = m_tracks->recordAt(row);
    if (!tapped)
        return;
    const ZeltoMusicMetaDataModel track = *tapped;
    // The queue holds the whole list: its records are read at once.
    const ZeltoTrackList shown = m_tracks->records();
    m_player.playFromList(shown, shown.indexOf(track));
}

void LibraryBrowser::openArtist(int row) {
    if (const TrackGroup* artist = m_artists->groupAt(row); artist && m_catalog)
        open(m_artists->data(m_artists->index(row), TrackGroupModel::NameRole).toString(),
             m_catalog->tracksOfArtist(artist->name));
}

void LibraryBrowser::openAlbum(int row) {
    if (const TrackGroup* album = m_albums->groupAt(row); album && m_catalog)
        open(m_albums->data(m_albums->index(row), TrackGroupModel::NameRole).toString(),
             m_catalog->tracksOfAlbum(*album));
}

void LibraryBrowser::open(const QString& title, const Outcome<ZeltoTrackList>& tracks) {
    m_openedTracks->setTracks(valueOrWarn(tracks));
    m_openedTitle = title;
    Q_EMIT openedChanged();
}

void LibraryBrowser::closeOpened() {
    if (!isOpened())
        return;
    m_openedTitle.clear();
    m_openedTracks->setTracks({});
    Q_EMIT openedChanged();
}

void LibraryBrowser::playOpened(int row) {
    m_player.playFromList(m_openedTracks->tracks(), row);
}
