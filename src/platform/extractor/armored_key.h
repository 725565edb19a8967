#pragma once

#include "common/platform_error.h"

#include <QByteArray>

// An OpenPGP key block in ASCII armor. gpgv 2.2 reads only binary keyrings, and a binary
// keyring is nothing but the key's packets, so removing the armor is all it takes.
class ArmoredKey {
public:
    // The packets of the first armored block, checked against the armor's CRC-24 when it has one.
    // An error is worded to follow "could not be verified: ".
    [[nodiscard]] static Outcome<QByteArray> dearmor(const QByteArray& armored);
};
