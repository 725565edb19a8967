#pragma once

#include <QDateTime>

#include <optional>

// The longest a sign-in token is trusted without renewal, whatever the server says: a lifetime
// near the 64-bit limit would overflow the expiry, and the token would then count as expired
// at every use.
inline constexpr qint64 kMaxTokenLifetimeSeconds = 24 * 3600;

// When a token that lives `seconds` from `now` expires: the lifetime is clamped to the maximum
// and rounded to whole seconds; nothing for a lifetime that is not a positive number of them.
std::optional<QDateTime> tokenExpiry(double seconds, const QDateTime& now);
