#pragma once

#include "zelto_player/core/audio_player/data/models/track_list_model.h"

#include <QStringList>

// The titles of the tracks, in order: what a failed comparison prints readably.
inline QStringList titlesOf(const ZeltoTrackList& tracks) {
    QStringList titles;
    for (const ZeltoMusicMetaDataModel& track : tracks)
        titles << track.title();
    return titles;
}

// "a,b,c" as a list, for expected titles.
inline QStringList commaList(const char* commaSeparated) {
    return QString::fromUtf8(commaSeparated).split(u',');
}
