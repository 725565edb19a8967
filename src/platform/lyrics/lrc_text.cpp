#include "lrc_text.h"

#include <QList>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace {

struct TimedLine {
    qint64 startMs = 0;
    QString words;
};

QString twoDigits(qint64 value) {
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

QStringList linesOf(QStringView text) {
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    // The text's byte order mark, and those of files joined into it: one left at a line's
    // start would hide an ID tag or a stamp.
    return text.toString().remove(QChar(0xFEFF)).split(lineEnd);
}

// The ID tags of the LRC format ("[ar:Artist]", "[offset:+250]"...). Others in brackets, such as
// "[Chorus]" or "[Verse 1: Someone]", are words.
const QRegularExpression& idTag() {
    static const QRegularExpression pattern(
        QStringLiteral(
            "^\\[(ar|al|ti|au|lr|length|by|offset|re|tool|ve|version|la|#)\\s*:(.*)\\]\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// A time stamp at the start of the text: minutes, seconds below 60 and an optional fraction
// of one to three digits, after a point or (in some files) a colon.
std::optional<qint64> takeStamp(QString& line) {
    static const QRegularExpression pattern(
        QStringLiteral("^\\[(\\d{1,5}):([0-5]?\\d)(?:[.:](\\d{1,3}))?\\]"));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    const QString fraction = QString(match.captured(3) + QStringLiteral("00")).left(3);
    line.remove(0, match.capturedLength());
    return (match.captured(1).toLongLong() * 60 + match.captured(2).toLongLong()) * 1000 +
           fraction.toLongLong();
}

QString withoutSurroundingBlankLines(QStringList lines) {
    while (!lines.isEmpty() && lines.constFirst().trimmed().isEmpty())
        lines.removeFirst();
    while (!lines.isEmpty() && lines.constLast().trimmed().isEmpty())
        lines.removeLast();
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString LrcText::stamp(qint64 startMs) {
    return QLatin1Char('[') + twoDigits(startMs / 60000) + QLatin1Char(':') +
           twoDigits(startMs % 60000 / 1000) + QLatin1Char('.') + twoDigits(startMs % 1000 / 10) +
           QLatin1Char(']');
}

QString LrcText::normalised(QStringView lrc) {
    const QStringList lines = linesOf(lrc);
    // "+" makes the lyrics come sooner: the offset, in milliseconds, is taken off every stamp.
    // One beyond a day is no offset of a song (and near the 64-bit limit it would overflow).
    constexpr qint64 longestOffsetMs = 24 * 3600 * 1000;
    qint64 offsetMs = 0;
    for (const QString& line : lines) {
        const QRegularExpressionMatch tag = idTag().match(line.trimmed());
        if (tag.hasMatch() &&
            tag.captured(1).compare(QLatin1String("offset"), Qt::CaseInsensitive) == 0) {
            const qint64 given = tag.captured(2).trimmed().toLongLong();
            offsetMs = std::abs(given) <= longestOffsetMs ? given : 0;
        }
    }

    QList<TimedLine> timed;
    QStringList untimed;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (idTag().match(line).hasMatch())
            continue;
        // Enhanced LRC times single words ("<00:12.50>word"); the line keeps its own time only.
        // Word stamps go first, until none is left (taking one out can join another), and the
        // line's stamps after, so that no stamp is left at the start of the words: the result
        // then reads back the same.
        static const QRegularExpression wordStamp(
            QStringLiteral("<\\d+:\\d{1,2}(?:[.:]\\d{1,3})?>"));
        QString words = line;
        while (words.contains(wordStamp))
            words.remove(wordStamp);
        words = words.trimmed();
        QList<qint64> starts;
        while (const std::optional<qint64> start = takeStamp(words)) {
            starts << *start;
            words = words.trimmed();
        }
        if (starts.isEmpty()) {
            untimed << line;
            continue;
        }
        words = words.simplified();
        for (const qint64 start : std::as_const(starts))
            timed.append({std::max<qint64>(0, start - offsetMs), words});
    }
    if (timed.isEmpty())
        return withoutSurroundingBlankLines(untimed);

    std::stable_sort(timed.begin(), timed.end(),
                     [](const TimedLine& a, const TimedLine& b) { return a.startMs < b.startMs; });
    QStringList text;
    text.reserve(timed.size());
    for (const TimedLine& line : std::as_const(timed))
        text << stamp(line.startMs) + line.words;
    return text.join(QLatin1Char('\n'));
}

QString LrcText::plain(QStringView text) {
    QStringList lines = linesOf(text);
    for (QString& line : lines)
        line = line.trimmed();
    return withoutSurroundingBlankLines(std::move(lines));
}
