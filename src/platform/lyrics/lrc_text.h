#pragma once

#include <QString>
#include <QStringView>

// LRC lyrics: "[mm:ss.xx]words" lines, as LRC files and LRCLIB's synced lyrics hold them.
namespace LrcText {
// "[MM:SS.CC]" for a start in whole milliseconds; minutes are not limited to two digits.
QString stamp(qint64 startMs);

// The lyrics as one "[MM:SS.CC]words" line per time stamp, in time order (lines of one time in
// the order given), joined by "\n": a line with several stamps is repeated at each, the offset
// tag is applied, and ID tags, word stamps and lines without a valid stamp are left out. Text
// with no stamped line at all is untimed lyrics: its lines come back without ID tags and
// surrounding blank lines. Tolerates a byte order mark and any line ending.
QString normalised(QStringView lrc);

// Untimed lyrics with "\n" line endings and without surrounding blank lines.
QString plain(QStringView text);
} // namespace LrcText
