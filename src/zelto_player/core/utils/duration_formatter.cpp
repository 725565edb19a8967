/*
 * Splits seconds into zero-padded minutes and seconds.
 */
#include "duration_formatter.h"

QString formatedTime(qint64 seconds) {
    // This floors rather than truncating. For example, -5 gives minutes -1 and remainder 55, so
    // the seconds stay between 0 and 59.
    const qint64 minutes = seconds / 60 - (seconds % 60 < 0 ? 1 : 0);
    const qint64 remainder = seconds - minutes * 60;
    const auto twoDigits = [](qint64 value) {
        const QString text = QString::number(value);
        return text.size() == 1 ? QLatin1Char('0') + text : text;
    };
    return twoDigits(minutes) + QLatin1Char(':') + twoDigits(remainder);
}
