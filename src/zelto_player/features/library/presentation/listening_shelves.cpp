/*
 * Fills the home page's two carousels from the play history: the last shelfLength tracks played,
 * and the shelfLength tracks played most in the 30 days before now (UTC). Without a history both
 * carousels stay empty.
 */
#include "listening_shelves.h"

#include "common/logging.h"
#include "zelto_player/features/library/data/play_history.h"

namespace {

void fill(TrackListModel& shelf, const Outcome<ZeltoTrackList>& tracks) {
    // A failed read is logged and leaves that shelf as it was.
    if (!tracks) {
        qCWarning(lcLibrary).noquote() << tracks.error().message;
        return;
    }
    // The shelf is replaced only when its list differs, so an unchanged history does not reset the
    // views.
    if (tracks.value() != shelf.tracks())
        shelf.setTracks(*tracks);
}

} // namespace

ListeningShelves::ListeningShelves(PlayHistory* history, QObject* parent)
    : QObject(parent)
    , m_history(history)
    , m_recent(new TrackListModel(this))
    , m_mostPlayed(new TrackListModel(this)) {
    refresh();
}

void ListeningShelves::refresh() {
    if (!m_history)
        return;
    fill(*m_recent, m_history->recent(shelfLength));
    fill(*m_mostPlayed,
         m_history->mostPlayed(QDateTime::currentDateTimeUtc().addDays(-30), shelfLength));
}
