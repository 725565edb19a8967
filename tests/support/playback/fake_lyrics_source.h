#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"

#include <QCoroTimer>
#include <QHash>

#include <chrono>

// Lyrics from a table: playable address -> lyric text; other tracks have none. Answers can
// wait a while first, and the requests are counted.
class FakeLyricsSource final : public LyricsSource {
public:
    ZeltoMusicSource kind = ZeltoMusicSource::youtube;
    QHash<QString, QString> lyrics;
    std::chrono::milliseconds delay{0};
    int requests = 0;

    ZeltoMusicSource source() const override { return kind; }

    QCoro::Task<Result<QString, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) override {
        ++requests;
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (!lyrics.contains(track.playableUrl()))
            co_return std::unexpected(Failures{YoutubeClosedCaptionLoadFailure{}});
        co_return lyrics.value(track.playableUrl());
    }
};
