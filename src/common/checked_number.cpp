#include "checked_number.h"

#include <cmath>

std::optional<qint64> checkedInteger(double value) {
    // 2^63 is exact as a double; every double below it rounds into the range.
    constexpr double limit = 9223372036854775808.0;
    const double rounded = std::round(value);
    if (!std::isfinite(rounded) || rounded >= limit || rounded < -limit)
        return std::nullopt;
    return static_cast<qint64>(rounded);
}
