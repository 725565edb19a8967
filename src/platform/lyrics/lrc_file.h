#pragma once

#include "common/platform_error.h"

#include <QString>

#include <optional>

// LRC files on disk, beside the audio files they belong to.
namespace LrcFile {
// Far above any song's lyrics: a larger file is not lyrics.
constexpr qint64 kMaxBytes = 512 * 1024;

// The .lrc file of the same folder and base name as the audio file ("a/song.flac" ->
// "a/song.lrc", or "a/song.LRC"); none when there is none.
std::optional<QString> besideAudio(const QString& audioPath);

// The file's text, read as UTF-8 (a byte order mark is skipped); refused above maxBytes.
[[nodiscard]] Outcome<QString> read(const QString& path, qint64 maxBytes = kMaxBytes);
} // namespace LrcFile
