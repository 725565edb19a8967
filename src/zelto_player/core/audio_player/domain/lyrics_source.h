#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/error/failures.h"

#include <QCoroTask>

// A track's lyrics and where they came from, named for the listener ("YouTube captions",
// "LRCLIB", the .lrc file's name). The text is "[MM:SS.CC]words" lines joined by "\n" when it
// is timed, else plain lines.
struct Lyrics {
    QString text;
    QString origin;
    bool operator==(const Lyrics&) const = default;
};

// The lyrics of the tracks of one source. A source that has lyrics registers one with the side
// panel.
class LyricsSource {
public:
    virtual ~LyricsSource() = default;

    virtual ZeltoMusicSource source() const = 0;
    virtual QCoro::Task<Result<Lyrics, Failures>> lyricsFor(ZeltoMusicMetaDataModel track) = 0;
};
