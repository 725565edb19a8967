#pragma once

#include <QList>
#include <QPair>
#include <QString>

// A short tone written as a real audio file by ffmpeg (Debian's `ffmpeg`), with tags and an
// optional embedded cover: fixtures for code that reads what music files say about themselves.
struct AudioFileContent {
    // ffmpeg's own tag names: title, artist, album, album_artist, track ("3/12"), disc, date,
    // genre; it writes each in the container's own form (ID3v2 frames, Vorbis comments, MP4
    // atoms).
    QList<QPair<QString, QString>> tags;
    bool withCover = false;
    double seconds = 1.0;
};

// Writes the file at `path`, encoded by its extension: .mp3, .flac, .ogg (Vorbis), .opus or
// .webm (Opus), .m4a (AAC) or .wav; missing folders are made. Returns ffmpeg's complaint, or an
// empty string.
QString writeAudioFile(const QString& path, const AudioFileContent& content = {});

// The cover that writeAudioFile embeds, as PNG bytes.
QByteArray fixtureCoverPng();
// The same picture as JPEG bytes.
QByteArray fixtureCoverJpeg();
