#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

// The stored form of an access token's expiry: "2026-12-15 02:25:00.123Z", with three more
// digits of microseconds only when they are not zero (they never are for a QDateTime).
QString expiryText(const QDateTime& instant);
// The UTC instant of such a text; absent when the text is malformed or not in UTC.
std::optional<QDateTime> parseExpiryText(const QString& text);
