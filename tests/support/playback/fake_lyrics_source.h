#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"

#include <QCoroTimer>
#include <QHash>

#include <chrono>

// Lyrics from a table: playable address -> lyrics; other tracks have none. Answers can wait a
// while first, and the requests are counted.
class FakeLyricsSource final : public LyricsSource {
public:
    ZeltoMusicSource kind = ZeltoMusicSource::youtube;
    QHash<QString, Lyrics> lyrics;
    std::chrono::milliseconds delay{0};
    int requests = 0;

    ZeltoMusicSource source() const override { return kind; }

    QCoro::Task<Result<Lyrics, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override {
        ++requests;
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (!lyrics.contains(track.playableUrl()))
            co_return std::unexpected(Failures{LyricsLoadFailure{}});
        co_return lyrics.value(track.playableUrl());
    }
};
