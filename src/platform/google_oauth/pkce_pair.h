#pragma once

#include <QByteArray>

// Proof Key for Code Exchange (RFC 7636) with the S256 method.
struct PkcePair {
    QByteArray verifier;
    QByteArray challenge;

    static PkcePair generate();
    static QByteArray challengeFor(const QByteArray& verifier);
};

// Base64url text (no padding) of `byteCount` bytes from the system's secure random source.
QByteArray secureRandomText(int byteCount);
