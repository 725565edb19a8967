#pragma once

#include "zelto_player/core/audio_player/domain/track_source.h"

// Plays tracks from the disk: the playable address is a path or a file: address.
class LocalFileSource final : public TrackSource {
public:
    ZeltoMusicSource source() const override { return ZeltoMusicSource::local; }
    QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) override;
};
