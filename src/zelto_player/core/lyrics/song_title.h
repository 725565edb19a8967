#pragma once

#include <QString>

// The artist and title of a song, cleaned of what videos and file names add around them.
struct SongTitle {
    QString artist; // empty when nothing names one
    QString title;
    bool operator==(const SongTitle&) const = default;

    // From a video: "Artist - Title (Official Video)" on any channel, or the bare title on the
    // artist's own channel ("Artist - Topic", "ArtistVEVO", "Artist"). Brackets that only say
    // what kind of video it is, and featured artists, are left out.
    static SongTitle fromVideo(const QString& title, const QString& channel);
    // From an audio file's name: "Artist - Title.mp3", "01 - Title.flac" or "Title.ogg".
    static SongTitle fromFileName(const QString& fileName);
};
