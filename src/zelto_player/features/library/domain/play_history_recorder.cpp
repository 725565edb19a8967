/*
 * Turns the player's now-playing and position signals into play-history rows. begin starts
 * counting for a new track, and advance adds up small forward steps and writes a row once the
 * threshold is reached. finish stores the final listened seconds on that row when the next track
 * begins or the recorder is destroyed.
 */
#include "play_history_recorder.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"
#include "zelto_player/features/library/data/play_history.h"

namespace {
constexpr qint64 fullThresholdMs = 30'000;
// Position events come a few times a second; a longer step is a seek, not listening.
constexpr qint64 longestStepMs = 2'000;
} // namespace

PlayHistoryRecorder::PlayHistoryRecorder(PlayHistory& history, ZeltoAudioPlayerUsecase& audio,
                                         QObject* parent)
    : QObject(parent)
    , m_history(history) {
    connect(&audio, &ZeltoAudioPlayerUsecase::nowPlaying, this, &PlayHistoryRecorder::begin);
    connect(&audio, &ZeltoAudioPlayerUsecase::currentPosition, this, &PlayHistoryRecorder::advance);
}

PlayHistoryRecorder::~PlayHistoryRecorder() {
    finish();
}

qint64 PlayHistoryRecorder::thresholdMs(const ZeltoMusicMetaDataModel& track) {
    const qint64 length = track.durationMs();
    // Example: a 40 s track gives min(30000, 20000) = 20000 ms, while a length of 0 or less keeps
    // the full 30 s.
    return length > 0 ? std::min(fullThresholdMs, length / 2) : fullThresholdMs;
}

void PlayHistoryRecorder::begin(const ZeltoMusicMetaDataModel& track) {
    // Finishing first stores the previous track's seconds on its own row before the fields are
    // reset.
    finish();
    m_track = track;
    m_started = QDateTime::currentDateTimeUtc();
    m_listenedMs = 0;
    m_lastPositionMs.reset();
    m_play.reset();
}

void PlayHistoryRecorder::advance(qint64 positionMs) {
    if (!m_track)
        return;
    const std::optional<qint64> last = std::exchange(m_lastPositionMs, positionMs);
    // The first position after begin only sets the reference point; backward moves and steps of
    // more than 2 s add nothing.
    if (!last || positionMs <= *last || positionMs - *last > longestStepMs)
        return;
    m_listenedMs += positionMs - *last;
    // Once the row exists, later steps only raise m_listenedMs, which finish then stores.
    if (m_play || m_listenedMs < thresholdMs(*m_track))
        return;
    const Outcome<qint64> play = m_history.record(*m_track, m_started, m_listenedMs / 1000);
    if (!play) {
        qCWarning(lcLibrary).noquote() << play.error().message;
        m_track.reset(); // one warning per play, not one per position
        return;
    }
    m_play = *play;
    Q_EMIT recorded();
}

void PlayHistoryRecorder::finish() {
    if (!m_play)
        return;
    if (const auto stored = m_history.setSecondsListened(*m_play, m_listenedMs / 1000); !stored)
        qCWarning(lcLibrary).noquote() << stored.error().message;
    m_play.reset();
}
