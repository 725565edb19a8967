#include "zelto_side_player_cubit.h"

#include "zelto_player/core/audio_player/domain/lyrics_source.h"
#include "zelto_player/core/audio_player/domain/track_from_variant.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

ZeltoSidePlayerCubit::ZeltoSidePlayerCubit(ZeltoPlaylistImpl& playlist, LyricsSource& lyrics,
                                           QObject* parent)
    : Cubit(ZeltoSidePlayerInitial{}, parent)
    , m_playlist(playlist)
    , m_lyrics(lyrics) {}

void ZeltoSidePlayerCubit::showPlaylist() {
    ++m_latestRequest; // a lyrics answer still on its way no longer replaces the queue
    const ZeltoTrackList& queue = m_playlist.getPlaylist();
    if (queue.isEmpty())
        emitState(ZeltoPlayListLoadFailureState{});
    else
        emitState(ZeltoPlayListLoadSuccessState{&queue});
}

void ZeltoSidePlayerCubit::lyrics(const ZeltoMusicMetaDataModel& track) {
    const quint64 request = ++m_latestRequest;
    QCoro::connect(m_lyrics.lyricsFor(track), this,
                   [this, request, track](const Result<QString, Failures>& text) {
                       // Only the panel's latest request shows its answer.
                       if (request != m_latestRequest)
                           return;
                       if (text)
                           emitState(ZeltoYTLyricsLoadSuccessState{*text, track});
                       else
                           emitState(ZeltoYTLyricsLoadFailureState{track});
                   });
}

void ZeltoSidePlayerCubit::lyrics(const QVariant& track) {
    if (const auto value = trackFromVariant(track))
        lyrics(*value);
}

QAbstractItemModel* ZeltoSidePlayerCubit::playlist() const {
    return is<ZeltoPlayListLoadSuccessState>() ? &m_playlist : nullptr;
}

QString ZeltoSidePlayerCubit::lyricsText() const {
    if (const auto* loaded = std::get_if<ZeltoYTLyricsLoadSuccessState>(&state()))
        return loaded->lyrics;
    return {};
}

QVariant ZeltoSidePlayerCubit::track() const {
    if (const auto* loaded = std::get_if<ZeltoYTLyricsLoadSuccessState>(&state()))
        return QVariant::fromValue(loaded->track);
    if (const auto* failed = std::get_if<ZeltoYTLyricsLoadFailureState>(&state()))
        return QVariant::fromValue(failed->track);
    return {};
}
