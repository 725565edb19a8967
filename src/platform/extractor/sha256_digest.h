#pragma once

#include <QByteArray>

// A SHA-256 as 64 lower-case hex digits. A struct rather than a bare QByteArray: g++ 12 cannot
// instantiate QCoro's task awaiter for std::expected<QByteArray, ...>.
struct Sha256Digest {
    QByteArray hex;

    bool operator==(const Sha256Digest&) const = default;
};
