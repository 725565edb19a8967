#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QString>

#include <optional>

// What a music file says about itself. Text fields are empty and numbers 0 where the file has
// no such tag.
struct AudioTags {
    QString title;
    QString artist;
    QString album;
    QString albumArtist;
    int trackNumber = 0;
    int discNumber = 0;
    int year = 0;
    QString genre;
    qint64 durationMs = 0;
    bool hasCover = false;
    bool operator==(const AudioTags&) const = default;
};

// Reads the tags and length of an MP3, FLAC, Ogg Vorbis or Opus, M4A or WAV file. Fails when the
// file cannot be opened, is not audio of such a kind, or holds no audio stream; never throws or
// crashes on a broken file.
// Safe to call from any thread (each call opens the file on its own).
[[nodiscard]] Outcome<AudioTags> readAudioTags(const QString& path);

// The first picture embedded in the file (the front cover where it says which one is), as the
// image file's bytes; none when it has no picture or cannot be read.
std::optional<QByteArray> readEmbeddedCover(const QString& path);
