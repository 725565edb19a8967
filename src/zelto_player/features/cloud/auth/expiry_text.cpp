/*
 * Writes and reads the stored expiry instant as UTC text with millisecond digits and a trailing Z;
 * reading accepts a space or T separator and one to six fraction digits.
 */
#include "expiry_text.h"

#include <QRegularExpression>

QString expiryText(const QDateTime& instant) {
    return instant.toUTC().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) + QLatin1Char('Z');
}

std::optional<QDateTime> parseExpiryText(const QString& text) {
    static const QRegularExpression form(QRegularExpression::anchoredPattern(
        QStringLiteral(R"((\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2}):(\d{2})(?:\.(\d{1,6}))?Z)")));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const auto number = [&match](int group) { return match.captured(group).toInt(); };
    const QDate date(number(1), number(2), number(3));
    // Padding to six digits and keeping three yields milliseconds: ".5" becomes 500 ms, and
    // ".1234" becomes 123 ms.
    const QString fraction = match.captured(7).leftJustified(6, QLatin1Char('0'));
    const QTime time(number(4), number(5), number(6), fraction.left(3).toInt());
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    return QDateTime(date, time, Qt::UTC);
}
