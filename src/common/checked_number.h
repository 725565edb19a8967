#pragma once

#include <QtGlobal>

#include <optional>

// A JSON number as a whole 64-bit integer (rounded to the nearest), or nothing when it is not
// finite or lies outside the range: converting such a double is undefined behaviour.
std::optional<qint64> checkedInteger(double value);
