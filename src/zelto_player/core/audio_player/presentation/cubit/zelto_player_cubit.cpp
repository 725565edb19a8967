/*
 * Holds what the player screens show and reacts to the user and to the audio service. Plays go
 * through playFromPosition, which numbers each request so only the latest start publishes, marks
 * the track as loading and, on success, shows it playing or paused with colours taken from its
 * cover. A second counter of engine operations makes sure that only the latest cover load
 * publishes a state. The service's completion and failure signals choose the next queue entry by
 * the on-complete mode. A cued track is shown paused without being loaded, and keeps its start
 * position until pause/resume loads it from there.
 */
#include "zelto_player_cubit.h"

#include "zelto_side_player_cubit.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/domain/track_from_variant.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"

static_assert(
    statusNames<ZeltoPlayerCubitState, ZeltoPlayerCubit::Status::Idle, ZeltoPlayerInitial>);
static_assert(
    statusNames<ZeltoPlayerCubitState, ZeltoPlayerCubit::Status::Playing, ZeltoPlayerPlayingState>);
static_assert(
    statusNames<ZeltoPlayerCubitState, ZeltoPlayerCubit::Status::Paused, ZeltoPlayerPausedState>);

ZeltoPlayerCubit::ZeltoPlayerCubit(ZeltoAudioPlayerUsecase& audio, ZeltoPlaylistImpl& playlist,
                                   ZeltoSidePlayerCubit& sidePlayer, ZeltoSnackbar& snackbar,
                                   QObject* parent)
    : Cubit(ZeltoPlayerInitial{}, parent)
    , m_audio(audio)
    , m_playlist(playlist)
    , m_sidePlayer(sidePlayer)
    , m_snackbar(snackbar) {
    connect(&m_audio, &ZeltoAudioPlayerUsecase::onPlayerComplete, this,
            &ZeltoPlayerCubit::handleOnComplete);
    connect(&m_audio, &ZeltoAudioPlayerUsecase::playbackFailed, this,
            &ZeltoPlayerCubit::handlePlaybackFailed);
    // A changed queue looks up the shown track again, so next and previous walk from its new
    // place.
    connect(&m_playlist, &ZeltoPlaylistImpl::playlistChanged, this,
            &ZeltoPlayerCubit::followCurrentTrack);
}

void ZeltoPlayerCubit::play(const QVariant& track) {
    if (const auto value = trackFromVariant(track))
        play(*value);
}

// The work of each operation runs to its end; its answer reaches this holder only while it
// exists, and only the latest operation publishes.
void ZeltoPlayerCubit::play(const ZeltoMusicMetaDataModel& track) {
    // A play asked for from outside resets the count of failures in a row that limits automatic
    // skipping.
    m_failuresInARow = 0;
    playFromPosition(track, 0);
}

void ZeltoPlayerCubit::playFromPosition(const ZeltoMusicMetaDataModel& track, qint64 startMs) {
    // The continuation captures this number; a later play, or a failure report, increments the
    // counter and silences it.
    const quint64 request = ++m_playRequests;
    // Loading a track ends any cue, so seekTo goes back to seeking the engine.
    m_cuedAtMs.reset();
    setLoading(track);
    QCoro::connect(playFrom(track, startMs), this,
                   [this, request, track](const Result<AudioPlaySuccess, Failures>& started) {
                       if (request != m_playRequests)
                           return;   // a later request owns the player
                       if (!started) // else the track stays loading until it is shown
                           setLoading(std::nullopt);
                       // Both outcomes go on to showStarted: a failed start ends in showFailure, a
                       // successful one in a published state.
                       showStarted(track, started);
                   });
}

QCoro::Task<Result<AudioPlaySuccess, Failures>>
ZeltoPlayerCubit::playFrom(ZeltoMusicMetaDataModel track, qint64 positionMs) {
    const Result<AudioPlaySuccess, Failures> started = co_await m_audio.play(std::move(track));
    // Only a successful start with a positive position seeks; the service's seek itself waits for
    // the load to finish.
    if (started && positionMs > 0)
        co_await m_audio.seek(std::chrono::milliseconds(positionMs));
    co_return started;
}

void ZeltoPlayerCubit::playFromList(const ZeltoTrackList& list, qsizetype row) {
    // A row out of range does nothing, and the queue stays as it was.
    if (row < 0 || row >= list.size())
        return;
    const ZeltoMusicMetaDataModel track = list.at(row);
    // The whole list becomes the queue before the play, so followCurrentTrack can find the row's
    // track in it once it starts.
    m_playlist.createPlaylist(list);
    play(track);
}

void ZeltoPlayerCubit::playFromList(QAbstractItemModel* list, int row) {
    // Only a TrackListModel's rows are read as tracks; any other model is logged and ignored.
    if (const auto* tracks = qobject_cast<TrackListModel*>(list))
        playFromList(tracks->tracks(), row);
    else
        qCWarning(lcPlayback) << "ignored a list that holds no tracks";
}

void ZeltoPlayerCubit::cue(const ZeltoMusicMetaDataModel& track, qsizetype index,
                           qint64 positionMs) {
    setCurrentIndex(index);
    showCued(track, positionMs);
}

void ZeltoPlayerCubit::showCued(const ZeltoMusicMetaDataModel& track, qint64 positionMs) {
    // Shows the track paused at positionMs without loading it; raising the engine-op counter drops
    // any cover load still pending for an earlier state.
    m_nowPlaying = track;
    m_cuedAtMs = positionMs;
    m_audio.showCuedPosition(positionMs);
    publishWithCover(++m_engineOps, track, Shown::paused);
}

void ZeltoPlayerCubit::seekTo(qint64 positionMs) {
    const qint64 at = std::max<qint64>(positionMs, 0);
    // Negative positions clamp to 0. Without a cue the engine seeks; with one, only the remembered
    // start and the shown position move, and pauseOrResume later loads from there.
    if (!m_cuedAtMs) {
        m_audio.seekMs(at);
        return;
    }
    m_cuedAtMs = at;
    m_audio.showCuedPosition(at);
}

void ZeltoPlayerCubit::showStarted(const ZeltoMusicMetaDataModel& track,
                                   const Result<AudioPlaySuccess, Failures>& started) {
    if (!started) {
        // Not playing: say so instead of showing the track as playing.
        showFailure(track, failureMessage(started.error()), false);
        return;
    }
    m_nowPlaying = track;
    // A track tapped in a list becomes the queue position that next and previous walk from.
    followCurrentTrack();
    // Paused while it loaded, it starts paused.
    const bool paused = m_audio.playerState() == ZeltoPlayerState::paused;
    // The op number is taken after the track is stored, so a slower cover load from an older
    // operation finds a mismatch and publishes nothing.
    publishWithCover(++m_engineOps, track, paused ? Shown::paused : Shown::playingWithQueue);
}

ZeltoMusicMetaDataModel
ZeltoPlayerCubit::withAnnouncedLength(const ZeltoMusicMetaDataModel& track) const {
    const QVariant announced = m_audio.lastNowPlaying();
    if (!announced.canConvert<ZeltoMusicMetaDataModel>())
        return track;
    const auto record = announced.value<ZeltoMusicMetaDataModel>();
    // The announced length is used only when the announced record is the same track by source and
    // playable URL and has a positive length; otherwise the queued record is kept as it is.
    if (record.source() != track.source() || record.playableUrl() != track.playableUrl() ||
        record.duration().count() <= 0)
        return track;
    return track.withDuration(record.duration());
}

void ZeltoPlayerCubit::publishWithCover(quint64 engineOp, const ZeltoMusicMetaDataModel& queued,
                                        Shown shown) {
    // The bars and the slider need the real length to seek past a placeholder's.
    const ZeltoMusicMetaDataModel track = withAnnouncedLength(queued);
    // The cover may arrive after other operations; the callback compares its op number with the
    // latest before publishing anything.
    QCoro::connect(m_artLoader.load(track.albumArtUrl()), this,
                   [this, engineOp, track, shown](const std::optional<QImage>& cover) {
                       if (engineOp != m_engineOps)
                           return; // a later operation touched the engine
                       const QList<QColor> colors = dominantColour(cover);
                       if (shown == Shown::paused)
                           emitState(ZeltoPlayerPausedState{track, colors});
                       else
                           emitState(ZeltoPlayerPlayingState{track, colors});
                       // Shown now: no longer loading, unless another track was asked for.
                       if (m_loading && m_loading->playableUrl() == track.playableUrl())
                           setLoading(std::nullopt);
                       // Only a started play, not a pause or resume, brings up the side panel's
                       // playlist.
                       if (shown == Shown::playingWithQueue)
                           m_sidePlayer.showPlaylist();
                   });
}

void ZeltoPlayerCubit::playNext() {
    const ZeltoTrackList& queue = m_playlist.getPlaylist();
    if (queue.isEmpty())
        return;
    // Wraps at the end: with 3 entries and index 2 the next index is 0, and an index already past
    // the queue also goes to 0.
    setCurrentIndex(m_currentIndex >= queue.size() - 1 ? 0 : m_currentIndex + 1);
    play(queue.at(m_currentIndex));
}

void ZeltoPlayerCubit::playPrevious() {
    const ZeltoTrackList& queue = m_playlist.getPlaylist();
    // There is no wrap backwards: at index 0 nothing happens.
    if (m_currentIndex == 0 || queue.isEmpty())
        return;
    // min brings a stale index back into range: index 7 on a 3-entry queue becomes 2.
    setCurrentIndex(std::min(m_currentIndex, queue.size()) - 1);
    play(queue.at(m_currentIndex));
}

void ZeltoPlayerCubit::pauseOrResume() {
    const ZeltoPlayerState engineState = m_audio.playerState();
    const bool pausing = engineState == ZeltoPlayerState::playing;
    // Neither playing nor paused: only a cued track can be started, from its cued position;
    // otherwise the call does nothing.
    if (!pausing && engineState != ZeltoPlayerState::paused) {
        if (m_cuedAtMs && m_nowPlaying) {
            m_failuresInARow = 0;
            playFromPosition(*m_nowPlaying, *m_cuedAtMs);
        }
        return;
    }
    if (pausing)
        m_audio.pause();
    else
        m_audio.resume();
    // Counted even when no track is shown, so any pending cover load is dropped.
    const quint64 engineOp = ++m_engineOps;
    if (m_nowPlaying)
        publishWithCover(engineOp, *m_nowPlaying, pausing ? Shown::paused : Shown::playing);
}

void ZeltoPlayerCubit::loopOrShuffle() {
    // The button cycles shuffle, inOrder, repeatAll, loop and back to shuffle; stop is not in the
    // cycle and leads to shuffle.
    switch (m_audioOnComplete) {
    case ZeltoAudioOnComplete::shuffle:
        setAudioOnComplete(ZeltoAudioOnComplete::inOrder);
        break;
    case ZeltoAudioOnComplete::inOrder:
        setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
        break;
    case ZeltoAudioOnComplete::repeatAll:
        setAudioOnComplete(ZeltoAudioOnComplete::loop);
        break;
    case ZeltoAudioOnComplete::loop:
    case ZeltoAudioOnComplete::stop:
        setAudioOnComplete(ZeltoAudioOnComplete::shuffle);
        break;
    }
}

void ZeltoPlayerCubit::setAudioOnComplete(ZeltoAudioOnComplete mode) {
    if (mode == m_audioOnComplete)
        return;
    // isLoopChanged is emitted only when isLoop's answer differs across the switch.
    const bool wasLoop = isLoop();
    m_audioOnComplete = mode;
    // Only shuffle reorders the queue; the other modes play lists in their own order.
    m_playlist.setShuffled(mode == ZeltoAudioOnComplete::shuffle);
    Q_EMIT audioOnCompleteChanged();
    if (wasLoop != isLoop())
        Q_EMIT isLoopChanged();
}

void ZeltoPlayerCubit::handleOnComplete() {
    switch (m_audioOnComplete) {
    // loop restarts the same record through play, which also resets the count of failures in a
    // row.
    case ZeltoAudioOnComplete::loop:
        if (m_nowPlaying)
            play(*m_nowPlaying);
        break;
    case ZeltoAudioOnComplete::shuffle:
    case ZeltoAudioOnComplete::repeatAll:
        playNext();
        break;
    case ZeltoAudioOnComplete::inOrder:
        // inOrder goes on only while an entry follows the current index; at the last entry it
        // falls through to stop.
        if (m_currentIndex + 1 < m_playlist.getPlaylist().size()) {
            playNext();
            break;
        }
        [[fallthrough]]; // the queue's end
    case ZeltoAudioOnComplete::stop:
        // The finished track is shown cued at 0, so pressing play starts it over.
        m_audio.stop();
        if (m_nowPlaying)
            showCued(*m_nowPlaying, 0);
        break;
    }
}

void ZeltoPlayerCubit::handlePlaybackFailed(const ZeltoMusicMetaDataModel& track,
                                            const QString& message, bool outputUnavailable) {
    // The failure is handled fully only when nothing is loading or the failed track is the one
    // loading; otherwise it is only reported.
    if (m_loading && *m_loading != track) {
        m_snackbar.failure(message); // another track is on its way and takes over
        return;
    }
    ++m_playRequests; // a start of it still under way has nothing more to say
    // Clears the loading mark before the failure is shown, so nothing is left marked as loading.
    setLoading(std::nullopt);
    showFailure(track, message, outputUnavailable);
}

// What plays is what the screens show: a track that cannot play is shown paused at its start
// (play tries it again) and said so, and the queue goes on. Without a sound output every track
// would fail alike, so the player stays on this one.
void ZeltoPlayerCubit::showFailure(const ZeltoMusicMetaDataModel& track, const QString& message,
                                   bool outputUnavailable) {
    m_snackbar.failure(message);
    const ZeltoPlayerState engine = m_audio.playerState();
    // A failed lookup leaves the track before playing: that one is still what is shown.
    if (engine == ZeltoPlayerState::playing || engine == ZeltoPlayerState::paused)
        return;
    // The failed track is shown cued at its start, so pauseOrResume tries it again.
    showCued(track, 0);
    // Without sound output no skip is attempted, and the count of failures in a row starts over.
    if (outputUnavailable)
        m_failuresInARow = 0;
    else
        skipFailed(track);
}

// The entry after the failed one, as the end of the track would go on, but never the failed
// track again: repeat-one moves on too.
void ZeltoPlayerCubit::skipFailed(const ZeltoMusicMetaDataModel& failed) {
    const ZeltoTrackList& queue = m_playlist.getPlaylist();
    // indexOf compares whole records, so a track missing from the queue gives -1: it stays shown,
    // and nothing is skipped to.
    const qsizetype at = queue.indexOf(failed);
    if (at >= 0)
        setCurrentIndex(at);
    const bool wraps = m_audioOnComplete != ZeltoAudioOnComplete::inOrder;
    // Goes on only when the track is queued, the mode is not stop, a next entry exists or the mode
    // wraps, and the failures in a row stay below the queue size: with 3 entries, the first two
    // failures in a row each skip, and the third stops the chain. The increment runs only when
    // every earlier condition holds.
    const bool goesOn = at >= 0 && m_audioOnComplete != ZeltoAudioOnComplete::stop &&
                        (at + 1 < queue.size() || wraps) && ++m_failuresInARow < queue.size();
    if (!goesOn) {
        m_failuresInARow = 0;
        return;
    }
    // The modulo wraps: at index 3 of 4 entries the next index is 0.
    setCurrentIndex((at + 1) % queue.size());
    playFromPosition(queue.at(m_currentIndex), 0);
}

QList<QColor> ZeltoPlayerCubit::dominantColour(const std::optional<QImage>& cover) const {
    // Only the first swatch the palette extracts is used; no cover, or no swatch, gives an empty
    // list.
    if (!cover)
        return {};
    const QList<PaletteSwatch> swatches = m_palette.extract(*cover);
    if (swatches.isEmpty())
        return {};
    return {swatches.first().color};
}

void ZeltoPlayerCubit::setCurrentIndex(qsizetype index) {
    // The signal fires only on an actual change.
    if (index == m_currentIndex)
        return;
    m_currentIndex = index;
    Q_EMIT currentIndexChanged();
}

void ZeltoPlayerCubit::followCurrentTrack() {
    if (!m_nowPlaying)
        return;
    if (const qsizetype at = m_playlist.getPlaylist().indexOf(*m_nowPlaying); at >= 0)
        setCurrentIndex(at);
}

QVariant ZeltoPlayerCubit::track() const {
    // Only the playing and paused states carry a track; the initial state gives an empty QVariant.
    if (const auto* playing = std::get_if<ZeltoPlayerPlayingState>(&state()))
        return QVariant::fromValue(playing->nowPlaying);
    if (const auto* paused = std::get_if<ZeltoPlayerPausedState>(&state()))
        return QVariant::fromValue(paused->nowPlaying);
    return {};
}

QVariant ZeltoPlayerCubit::loadingTrack() const {
    return m_loading ? QVariant::fromValue(*m_loading) : QVariant();
}

void ZeltoPlayerCubit::setLoading(std::optional<ZeltoMusicMetaDataModel> track) {
    // The signal is skipped only when nothing was loading and nothing is; setting the same track
    // again still signals.
    if (!m_loading && !track)
        return;
    m_loading = std::move(track);
    Q_EMIT loadingTrackChanged();
}

QVariantList ZeltoPlayerCubit::colors() const {
    const QList<QColor>* list = nullptr;
    if (const auto* playing = std::get_if<ZeltoPlayerPlayingState>(&state()))
        list = &playing->colors;
    else if (const auto* paused = std::get_if<ZeltoPlayerPausedState>(&state()))
        list = &paused->colors;
    QVariantList out;
    // The colours come from the current state only, so the initial state gives an empty list.
    if (list)
        for (const QColor& color : *list)
            out.append(QVariant::fromValue(color));
    return out;
}
