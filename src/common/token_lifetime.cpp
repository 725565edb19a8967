#include "token_lifetime.h"

#include <algorithm>
#include <cmath>

std::optional<QDateTime> tokenExpiry(double seconds, const QDateTime& now) {
    // Written so that NaN fails too.
    if (!(seconds > 0))
        return std::nullopt;
    return now.addSecs(std::llround(std::min(seconds, double(kMaxTokenLifetimeSeconds))));
}
