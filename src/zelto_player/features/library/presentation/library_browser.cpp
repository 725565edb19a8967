#include "library_browser.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/features/library/data/cover_art.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"

#include <QFileInfo>

namespace {

// Lower case without accents: "Été" and "ete" are the same to the search.
QString folded(const QString& text) {
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString out;
    out.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing)
            out += c.toLower();
    return out;
}

ZeltoMusicMetaDataModel recordOf(const ScannedTrack& track, const QString& defaultAlbumArtUrl) {
    return {track.tags.title,
            track.tags.artist,
            track.file.size,
            u'.' + QFileInfo(track.location).suffix().toLower(),
            ZeltoMusicSource::local,
            std::chrono::milliseconds(track.tags.durationMs),
            track.location,
            track.tags.hasCover ? coverAddressFor(track.location) : defaultAlbumArtUrl,
            0};
}

} // namespace

LibraryBrowser::LibraryBrowser(LibraryTracks* tracks, LibraryScanner* scanner,
                               ZeltoPlayerCubit& player, QString defaultAlbumArtUrl,
                               QObject* parent)
    : QObject(parent)
    , m_libraryTracks(tracks)
    , m_scanner(scanner)
    , m_player(player)
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl))
    , m_shown(new TrackListModel(this)) {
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
    const Outcome<QList<ScannedTrack>> stored =
        m_libraryTracks ? m_libraryTracks->tracks() : Outcome<QList<ScannedTrack>>();
    if (!stored)
        qCWarning(lcLibrary).noquote() << stored.error().message;
    m_all.clear();
    for (const ScannedTrack& track : stored.value_or(QList<ScannedTrack>())) {
        const ZeltoMusicMetaDataModel record = recordOf(track, m_defaultAlbumArtUrl);
        m_all.append(
            {record,
             folded(track.tags.title + u'\n' + track.tags.artist + u'\n' + track.tags.album),
             folded(track.tags.title), folded(track.tags.artist), folded(track.tags.album),
             track.addedMs});
    }
    sortEntries();
    Q_EMIT libraryChanged();
    showFound();
}

void LibraryBrowser::setOrder(Order order) {
    if (order == m_order)
        return;
    m_order = order;
    Q_EMIT orderChanged();
    sortEntries();
    showFound();
}

// Stable, so tracks alike in the chosen order keep their order by title.
void LibraryBrowser::sortEntries() {
    std::stable_sort(m_all.begin(), m_all.end(),
                     [](const Entry& a, const Entry& b) { return a.title < b.title; });
    const auto before = [this](const Entry& a, const Entry& b) {
        switch (m_order) {
        case Order::Artist:
            return a.artist < b.artist;
        case Order::Album:
            return a.album < b.album;
        case Order::DateAdded:
            return a.addedMs > b.addedMs;
        case Order::Title:
            break;
        }
        return false;
    };
    std::stable_sort(m_all.begin(), m_all.end(), before);
}

void LibraryBrowser::setQuery(const QString& query) {
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT queryChanged();
    showFound();
}

void LibraryBrowser::showFound() {
    const QStringList words = folded(m_query).split(u' ', Qt::SkipEmptyParts);
    ZeltoTrackList found;
    for (const Entry& entry : std::as_const(m_all))
        if (std::all_of(words.cbegin(), words.cend(),
                        [&entry](const QString& word) { return entry.searchText.contains(word); }))
            found << entry.track;
    m_shown->setTracks(std::move(found));
}

void LibraryBrowser::play(int row) {
    m_player.playFromList(m_shown->tracks(), row);
}
