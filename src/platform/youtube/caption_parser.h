#pragma once

#include "youtube_records.h"

#include <QByteArray>
#include <QList>
#include <QString>

// Parses YouTube's timed-text formats into captions, dropping those without visible text.
namespace CaptionParser {
// format is "json3" (events with tStartMs, dDurationMs and segs), "srv3" (<p t="" d="">) or
// "vtt" (WebVTT cues).
[[nodiscard]] Outcome<QList<YouTubeCaption>> parse(const QByteArray& data, const QString& format);
} // namespace CaptionParser
