#include "zelto_audio_player_usecase.h"

#include "zelto_player/core/audio_player/domain/track_from_variant.h"

void ZeltoAudioPlayerUsecase::seekMs(qint64 ms) {
    seek(std::chrono::milliseconds(qMax<qint64>(ms, 0)));
}

void ZeltoAudioPlayerUsecase::playTrack(const QVariant& track) {
    if (const auto value = trackFromVariant(track))
        play(*value);
}
