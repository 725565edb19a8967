#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>
#include <QObject>
#include <QVariant>

#include <chrono>

// The one service that drives the audio engine: plays a track by its source, announces each
// started track and passes the engine's positions and ends of track on.
class ZeltoAudioPlayerUsecase : public QObject {
    Q_OBJECT
    Q_PROPERTY(qint64 positionMs READ positionMs NOTIFY currentPosition)
    // The position cut to whole seconds, announced only when it changes: time labels and bars
    // follow it and redraw once a second instead of at every position event.
    Q_PROPERTY(
        qint64 wholeSecondPositionMs READ wholeSecondPositionMs NOTIFY wholeSecondPositionChanged)
    // For views that appear after a track started; C++ subscribers only get later tracks.
    Q_PROPERTY(QVariant lastNowPlaying READ lastNowPlaying NOTIFY lastNowPlayingChanged)

public:
    using QObject::QObject;

    virtual QCoro::Task<Result<AudioPlaySuccess, Failures>> play(ZeltoMusicMetaDataModel track) = 0;
    virtual QCoro::Task<void> pause() = 0;
    virtual QCoro::Task<void> resume() = 0;
    virtual QCoro::Task<void> stop() = 0;
    virtual QCoro::Task<void> seek(std::chrono::milliseconds position) = 0;
    virtual ZeltoPlayerState playerState() const = 0;
    virtual qint64 positionMs() const = 0;
    qint64 wholeSecondPositionMs() const { return m_wholeSecondPositionMs; }
    virtual QVariant lastNowPlaying() const = 0;

    // Shows where a track that is not loaded yet will start (a restored session).
    virtual void showCuedPosition(qint64 positionMs) = 0;

    Q_INVOKABLE void seekMs(qint64 ms);
    Q_INVOKABLE void playTrack(const QVariant& track);

Q_SIGNALS:
    void currentPosition(qint64 positionMs);
    void wholeSecondPositionChanged();
    void nowPlaying(const ZeltoMusicMetaDataModel& track);
    void lastNowPlayingChanged();
    void onPlayerComplete();
    // A track handed to the engine stopped with an error: `message` says so to the user.
    // `outputUnavailable`: no sound output could be opened, so any other track fails alike.
    void playbackFailed(const ZeltoMusicMetaDataModel& track, const QString& message,
                        bool outputUnavailable);

protected:
    // Announces a position event, and the whole-second position when that moved.
    void publishPosition(qint64 positionMs);

private:
    qint64 m_wholeSecondPositionMs = 0;
};
