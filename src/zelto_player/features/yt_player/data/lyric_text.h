#pragma once

#include "platform/youtube/youtube_records.h"

#include <QList>
#include <QString>

// Captions as lyric text: one "[MM:SS.CC]text" line per start millisecond, in track order,
// joined by "\n". A later caption with the same start replaces the text in the earlier place.
namespace LyricText {
QString fromCaptions(const QList<YouTubeCaption>& captions);
// "[MM:SS.CC]" for a start in whole milliseconds; minutes are not limited to two digits.
QString prefix(qint64 startMs);
} // namespace LyricText
