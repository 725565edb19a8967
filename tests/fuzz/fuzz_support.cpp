/*
 * Implements the shared fuzz helpers. Inputs become QByteArray values, and a broken property
 * aborts the process. From LLVMFuzzerInitialize on, every Qt log message is checked for control
 * characters.
 */
#include "fuzz_support.h"

#include <QtGlobal>

#include <cstdio>
#include <cstdlib>

namespace Fuzz {
QByteArray bytes(const std::uint8_t* data, std::size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), qsizetype(size));
}

void check(bool holds, const char* property) {
    if (holds)
        return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

bool hasControlCharacters(QStringView text, bool lineBreaksAllowed) {
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (lineBreaksAllowed && u == u'\n')
            continue;
        // Tab and carriage return are below 0x20, so they count too; only "\n" can be exempted.
        if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
            return true;
    }
    return false;
}

void installMessageCheck() {
    // The handler replaces Qt's default, so nothing is printed; it only checks each message.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& message) {
        check(!hasControlCharacters(message), "a logged line holds no control characters");
    });
}
} // namespace Fuzz

// libFuzzer calls this once before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::installMessageCheck();
    return 0;
}
