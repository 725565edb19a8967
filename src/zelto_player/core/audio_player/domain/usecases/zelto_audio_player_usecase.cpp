/*
 * Gives the abstract player its view-facing helpers: seeking by milliseconds, playing from a
 * QVariant, and thinning position events down to whole seconds.
 */
#include "zelto_audio_player_usecase.h"

#include "zelto_player/core/audio_player/domain/track_from_variant.h"

void ZeltoAudioPlayerUsecase::seekMs(qint64 ms) {
    seek(std::chrono::milliseconds(qMax<qint64>(ms, 0)));
}

void ZeltoAudioPlayerUsecase::playTrack(const QVariant& track) {
    if (const auto value = trackFromVariant(track))
        play(*value);
}

void ZeltoAudioPlayerUsecase::publishPosition(qint64 positionMs) {
    Q_EMIT currentPosition(positionMs);
    // Integer division truncates, so 2,999 becomes 2,000 and 3,000 stays 3,000, and one second of
    // events announces only once.
    const qint64 wholeSeconds = positionMs / 1000 * 1000;
    if (wholeSeconds == m_wholeSecondPositionMs)
        return;
    m_wholeSecondPositionMs = wholeSeconds;
    Q_EMIT wholeSecondPositionChanged();
}
