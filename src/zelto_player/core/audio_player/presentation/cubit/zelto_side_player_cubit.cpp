/*
 * Drives the side panel's state. showPlaylist publishes the queue or its absence, and lyrics asks
 * the source registered for the track's source kind, then publishes the answer when it arrives. A
 * single request counter, bumped by both operations, makes sure only the panel's latest choice is
 * shown, so a late lyrics answer cannot replace a newer view. The property readers derive
 * everything from whichever state alternative is current.
 */
#include "zelto_side_player_cubit.h"

#include "zelto_player/core/audio_player/domain/lyrics_source.h"
#include "zelto_player/core/audio_player/domain/track_from_variant.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

// Compile-time checks, each pairing a Status value with one state alternative.
static_assert(
    statusNames<ZeltoSidePlayerState, ZeltoSidePlayerCubit::Status::Idle, ZeltoSidePlayerInitial>);
static_assert(statusNames<ZeltoSidePlayerState, ZeltoSidePlayerCubit::Status::Queue,
                          ZeltoPlayListLoadSuccessState>);
static_assert(statusNames<ZeltoSidePlayerState, ZeltoSidePlayerCubit::Status::NoQueue,
                          ZeltoPlayListLoadFailureState>);
static_assert(statusNames<ZeltoSidePlayerState, ZeltoSidePlayerCubit::Status::Lyrics,
                          ZeltoYTLyricsLoadSuccessState>);
static_assert(statusNames<ZeltoSidePlayerState, ZeltoSidePlayerCubit::Status::NoLyrics,
                          ZeltoYTLyricsLoadFailureState>);

ZeltoSidePlayerCubit::ZeltoSidePlayerCubit(ZeltoPlaylistImpl& playlist, QObject* parent)
    : Cubit(ZeltoSidePlayerInitial{}, parent)
    , m_playlist(playlist) {}

void ZeltoSidePlayerCubit::addLyricsSource(std::shared_ptr<LyricsSource> source) {
    const ZeltoMusicSource kind = source->source();
    // There is one source per kind: registering a second source of the same kind replaces the
    // first.
    m_lyrics[kind] = std::move(source);
}

void ZeltoSidePlayerCubit::showPlaylist() {
    ++m_latestRequest; // a lyrics answer still on its way no longer replaces the queue
    const ZeltoTrackList& queue = m_playlist.getPlaylist();
    // An empty queue is published as the failure state, not as an empty list.
    if (queue.isEmpty())
        emitState(ZeltoPlayListLoadFailureState{});
    else
        emitState(ZeltoPlayListLoadSuccessState{&queue});
}

void ZeltoSidePlayerCubit::lyrics(const ZeltoMusicMetaDataModel& track) {
    // The counter is bumped before the lookup, so even the immediate failure below cancels any
    // answer still pending.
    const quint64 request = ++m_latestRequest;
    const auto source = m_lyrics.find(track.source());
    if (source == m_lyrics.end()) {
        emitState(ZeltoYTLyricsLoadFailureState{track});
        return;
    }
    // The track is captured by value, so the answer can be published after the caller's reference
    // is gone.
    QCoro::connect(source->second->lyricsFor(track), this,
                   [this, request, track](const Result<Lyrics, Failures>& found) {
                       // Only the panel's latest request shows its answer.
                       if (request != m_latestRequest)
                           return;
                       if (found)
                           emitState(ZeltoYTLyricsLoadSuccessState{*found, track});
                       else
                           emitState(ZeltoYTLyricsLoadFailureState{track});
                   });
}

void ZeltoSidePlayerCubit::lyrics(const QVariant& track) {
    // A value that does not convert to a track is ignored, and the panel keeps its state.
    if (const auto value = trackFromVariant(track))
        lyrics(*value);
}

QAbstractItemModel* ZeltoSidePlayerCubit::playlist() const {
    return is<ZeltoPlayListLoadSuccessState>() ? &m_playlist : nullptr;
}

QString ZeltoSidePlayerCubit::lyricsText() const {
    if (const auto* loaded = std::get_if<ZeltoYTLyricsLoadSuccessState>(&state()))
        return loaded->lyrics.text;
    return {};
}

QString ZeltoSidePlayerCubit::lyricsOrigin() const {
    if (const auto* loaded = std::get_if<ZeltoYTLyricsLoadSuccessState>(&state()))
        return loaded->lyrics.origin;
    return {};
}

QVariant ZeltoSidePlayerCubit::track() const {
    if (const auto* loaded = std::get_if<ZeltoYTLyricsLoadSuccessState>(&state()))
        return QVariant::fromValue(loaded->track);
    if (const auto* failed = std::get_if<ZeltoYTLyricsLoadFailureState>(&state()))
        return QVariant::fromValue(failed->track);
    return {};
}
