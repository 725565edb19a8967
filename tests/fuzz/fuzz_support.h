#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstddef>
#include <cstdint>

// What every harness shares: the input as Qt values, and property checks that end the run
// with a message libFuzzer keeps beside the crashing input.
namespace Fuzz {
QByteArray bytes(const std::uint8_t* data, std::size_t size);

// Ends the run (abort, so libFuzzer saves the input) when a property does not hold.
void check(bool holds, const char* property);

// C0 and C1 control characters and DEL; "\n" counts only when line breaks are not allowed.
bool hasControlCharacters(QStringView text, bool lineBreaksAllowed = false);

// Quiet Qt logging for the run; each logged message must be free of control characters
// (a line a parser logs must not forge further log lines).
void installMessageCheck();
} // namespace Fuzz
