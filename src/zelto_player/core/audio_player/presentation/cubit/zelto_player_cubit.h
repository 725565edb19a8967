#pragma once

#include "zelto_player_state.h"

#include "zelto_player/core/audio_player/data/models/track_list_model.h"
#include "zelto_player/core/audio_player/presentation/palette/album_art_loader.h"
#include "zelto_player/core/audio_player/presentation/palette/palette_extractor.h"
#include "zelto_player/core/cubit/cubit.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>
#include <QVariant>
#include <QVariantList>

#include <optional>

class ZeltoAudioPlayerUsecase;
class ZeltoPlaylistImpl;
class ZeltoSidePlayerCubit;
class ZeltoSnackbar;

// Behind every player control: the track now playing, the queue position and the end-of-track mode.
class ZeltoPlayerCubit : public Cubit<ZeltoPlayerCubitState> {
    Q_OBJECT
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(QVariant track READ track NOTIFY stateChanged)
    // The track asked for that has not started yet (its stream may still be on its way); null
    // when none is.
    Q_PROPERTY(QVariant loadingTrack READ loadingTrack NOTIFY loadingTrackChanged)
    Q_PROPERTY(bool isPlaying READ isPlaying NOTIFY stateChanged)
    Q_PROPERTY(QVariantList colors READ colors NOTIFY stateChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool isLoop READ isLoop NOTIFY isLoopChanged)
    // The end-of-track mode by its value's name: "shuffle", "inOrder", "repeatAll", "loop"...
    Q_PROPERTY(QString playMode READ playMode NOTIFY audioOnCompleteChanged)

public:
    // ZeltoPlayerInitial, ZeltoPlayerPlayingState, ZeltoPlayerPausedState.
    enum class Status { Idle, Playing, Paused };
    Q_ENUM(Status)

    ZeltoPlayerCubit(ZeltoAudioPlayerUsecase& audio, ZeltoPlaylistImpl& playlist,
                     ZeltoSidePlayerCubit& sidePlayer, ZeltoSnackbar& snackbar,
                     QObject* parent = nullptr);

    // The five operations start their work and return; nobody waits for them.
    void play(const ZeltoMusicMetaDataModel& track);
    Q_INVOKABLE void play(const QVariant& track);
    // Plays the list's track at `row`; the list joins the queue.
    void playFromList(const ZeltoTrackList& list, qsizetype row);
    Q_INVOKABLE void playFromList(QAbstractItemModel* list, int row);
    // Shows `track` paused at `positionMs` as the queue's entry `index` without loading it;
    // resuming starts it from there.
    void cue(const ZeltoMusicMetaDataModel& track, qsizetype index, qint64 positionMs);
    // The bars' seek: moves a cued track's starting point, else the engine.
    Q_INVOKABLE void seekTo(qint64 positionMs);
    Q_INVOKABLE void playNext();
    Q_INVOKABLE void playPrevious();
    Q_INVOKABLE void pauseOrResume();
    // The mode button: shuffle, in order, repeat all, repeat one (loop), and shuffle again.
    Q_INVOKABLE void loopOrShuffle();

    // Where covers of "image:" addresses come from, for the colour of the now-playing screen.
    void setLocalImages(AlbumArtLoader::LocalImages images) {
        m_artLoader.setLocalImages(std::move(images));
    }

    ZeltoAudioOnComplete audioOnComplete() const { return m_audioOnComplete; }
    void setAudioOnComplete(ZeltoAudioOnComplete mode);

    Status status() const { return statusOf<Status>(); }
    QVariant track() const;
    QVariant loadingTrack() const;
    bool isPlaying() const { return is<ZeltoPlayerPlayingState>(); }
    QVariantList colors() const;
    int currentIndex() const { return int(m_currentIndex); }
    bool isLoop() const { return m_audioOnComplete == ZeltoAudioOnComplete::loop; }
    QString playMode() const { return onCompleteName(m_audioOnComplete); }

Q_SIGNALS:
    void currentIndexChanged();
    void loadingTrackChanged();
    void isLoopChanged();
    // Any change of the end-of-track mode (isLoopChanged only tells loop from the others).
    void audioOnCompleteChanged();

private:
    void setLoading(std::optional<ZeltoMusicMetaDataModel> track);
    // What the published state shows once the cover's colour is known.
    enum class Shown { playingWithQueue, playing, paused };

    void playFromPosition(const ZeltoMusicMetaDataModel& track, qint64 startMs);
    QCoro::Task<Result<AudioPlaySuccess, Failures>> playFrom(ZeltoMusicMetaDataModel track,
                                                             qint64 positionMs);
    void showStarted(const ZeltoMusicMetaDataModel& track,
                     const Result<AudioPlaySuccess, Failures>& started);
    void publishWithCover(quint64 engineOp, const ZeltoMusicMetaDataModel& queued, Shown shown);
    // The track with the length the player announced for it (the engine's, where its source
    // had none); the queue keeps the record as it was given.
    ZeltoMusicMetaDataModel withAnnouncedLength(const ZeltoMusicMetaDataModel& track) const;
    void handleOnComplete();
    // Shows the track paused at `positionMs` without loading it: play starts it from there.
    void showCued(const ZeltoMusicMetaDataModel& track, qint64 positionMs);
    void handlePlaybackFailed(const ZeltoMusicMetaDataModel& track, const QString& message,
                              bool outputUnavailable);
    void showFailure(const ZeltoMusicMetaDataModel& track, const QString& message,
                     bool outputUnavailable);
    void skipFailed(const ZeltoMusicMetaDataModel& failed);
    QList<QColor> dominantColour(const std::optional<QImage>& cover) const;
    void setCurrentIndex(qsizetype index);
    void followCurrentTrack();

    ZeltoAudioPlayerUsecase& m_audio;
    ZeltoPlaylistImpl& m_playlist;
    ZeltoSidePlayerCubit& m_sidePlayer;
    ZeltoSnackbar& m_snackbar;
    AlbumArtLoader m_artLoader;
    PaletteExtractor m_palette;
    std::optional<ZeltoMusicMetaDataModel> m_nowPlaying;
    std::optional<ZeltoMusicMetaDataModel> m_loading;
    // Where a cued track starts when played.
    std::optional<qint64> m_cuedAtMs;
    qsizetype m_currentIndex = 0;
    ZeltoAudioOnComplete m_audioOnComplete = ZeltoAudioOnComplete::shuffle;
    // Only the latest play request reports its outcome, and only the operation that touched the
    // engine last publishes: a slow cover never lets an older state overwrite a newer one.
    quint64 m_playRequests = 0;
    quint64 m_engineOps = 0;
    // Tracks that failed one after the other since the user or a track's end last chose one:
    // once every queue entry has failed the player stops instead of going round again.
    qsizetype m_failuresInARow = 0;
};
