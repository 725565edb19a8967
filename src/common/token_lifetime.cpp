#include "token_lifetime.h"

#include <algorithm>
#include <cmath>

std::optional<QDateTime> tokenExpiry(double seconds, const QDateTime& now) {
    // Written so that NaN fails too.
    if (!(seconds > 0))
        return std::nullopt;
    const long long whole = std::llround(std::min(seconds, double(kMaxTokenLifetimeSeconds)));
    // Under half a second rounds to none: a token that is expired when it arrives.
    if (whole < 1)
        return std::nullopt;
    return now.addSecs(whole);
}
