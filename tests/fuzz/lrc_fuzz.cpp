// LRC lyrics as .lrc files and LRCLIB's answers hold them; the input is read both as LRC text
// and, when it is one, as an LRCLIB record whose synced lyrics are LRC again.
#include "fuzz_support.h"

#include "platform/lyrics/lrc_text.h"
#include "platform/lyrics/lrclib_record.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include <algorithm>

namespace {
void checkNormalised(const QString& lrc) {
    const QString once = LrcText::normalised(lrc);
    Fuzz::check(!once.contains(u'\r'), "normalised lyrics end lines with \\n only");
    // What the app stores is read again later: a second pass must change nothing.
    Fuzz::check(LrcText::normalised(once) == once, "normalising twice changes nothing");

    // A line that starts with a stamp of the format makes the lyrics timed: then every line
    // of the result has a stamp, in time order.
    static const QRegularExpression validStamp(
        QStringLiteral("^\\[[0-9]{1,5}:[0-5]?[0-9](?:[.:][0-9]{1,3})?\\]"));
    static const QRegularExpression lineEnd(QStringLiteral("\\r\\n|\\r|\\n"));
    const QStringList lines = QString(lrc).remove(QChar(0xFEFF)).split(lineEnd);
    if (std::ranges::none_of(
            lines, [](const QString& line) { return validStamp.match(line.trimmed()).hasMatch(); }))
        return;
    static const QRegularExpression stamped(
        QStringLiteral("^\\[([0-9]+):([0-9][0-9])\\.([0-9][0-9])\\]"));
    qint64 previous = -1;
    for (const QString& line : once.split(u'\n')) {
        const QRegularExpressionMatch match = stamped.match(line);
        Fuzz::check(match.hasMatch(), "timed lyrics have a stamp on every line");
        bool isNumber = false;
        const qint64 start = match.captured(1).toLongLong(&isNumber) * 60000 +
                             match.captured(2).toLongLong() * 1000 +
                             match.captured(3).toLongLong() * 10;
        Fuzz::check(isNumber && start >= previous, "timed lines come in time order");
        previous = start;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = Fuzz::bytes(data, size);
    const QString text = QString::fromUtf8(bytes);
    checkNormalised(text);

    const QString plain = LrcText::plain(text);
    if (!plain.isEmpty()) {
        const QStringList lines = plain.split(u'\n');
        Fuzz::check(!lines.constFirst().trimmed().isEmpty() &&
                        !lines.constLast().trimmed().isEmpty(),
                    "plain lyrics have no surrounding blank lines");
    }
    Fuzz::check(LrcText::plain(plain) == plain, "plain text stays as it is");

    const QJsonDocument json = QJsonDocument::fromJson(bytes);
    if (const auto record = LrclibRecord::fromJson(json.object())) {
        Fuzz::check(record->syncedLyrics == record->syncedLyrics.trimmed(),
                    "a record's lyrics come trimmed");
        checkNormalised(record->syncedLyrics);
    }
    return 0;
}
