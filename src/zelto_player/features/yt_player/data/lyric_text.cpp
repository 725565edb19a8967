#include "lyric_text.h"

#include "common/printable_text.h"
#include "platform/lyrics/lrc_text.h"

#include <QHash>
#include <QStringList>

#include <utility>

QString LyricText::prefix(qint64 startMs) {
    return LrcText::stamp(startMs);
}

QString LyricText::fromCaptions(const QList<YouTubeCaption>& captions) {
    QList<std::pair<qint64, QString>> lines;
    QHash<qint64, qsizetype> lineOfStart;
    lines.reserve(captions.size());
    lineOfStart.reserve(captions.size());
    for (const YouTubeCaption& caption : captions) {
        const qint64 start = caption.start.count();
        // A line break of any kind inside a caption separates words: it becomes one space, and
        // no other control character reaches the lyric lines.
        QString text = singleLineText(caption.text);
        const auto found = lineOfStart.constFind(start);
        if (found != lineOfStart.constEnd()) {
            lines[*found].second = std::move(text);
        } else {
            lineOfStart.insert(start, lines.size());
            lines.emplaceBack(start, std::move(text));
        }
    }
    QStringList lyrics;
    lyrics.reserve(lines.size());
    for (const auto& [start, text] : std::as_const(lines))
        lyrics << prefix(start) + text;
    return lyrics.join(QLatin1Char('\n'));
}
