#pragma once

#include "youtube_records.h"

#include <QList>
#include <QString>

// Reads the caption files yt-dlp wrote into a folder, named "<stem>.<language>.<format>".
namespace CaptionFiles {
// The stem the files are written under ("-o <stem>.%(ext)s").
inline constexpr QLatin1StringView kStem{"captions"};
// Files bigger than this are not captions of a song.
inline constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// One entry per file of a listed language that parses, in the order of `tracks` (the first
// track of a language names it: yt-dlp writes the hand-made one when both exist). A file that
// cannot be read is left out.
[[nodiscard]] QList<YouTubeCaptionText> read(const QString& folder,
                                             const QList<YouTubeCaptionTrack>& tracks);
} // namespace CaptionFiles
