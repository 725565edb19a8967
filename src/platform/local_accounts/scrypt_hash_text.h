#pragma once

#include "scrypt_parameters.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One stored password hash: "scrypt$ln=<log2 n>,r=<r>,p=<p>$<salt>$<key>", salt and key in
// standard base64 without padding. The text says everything needed to check a password again.
struct ScryptHash {
    static constexpr int saltLength = 16;
    static constexpr int keyLength = 32;

    ScryptParameters parameters;
    QByteArray salt;
    QByteArray key;
};

QString encodeScryptHash(const ScryptHash& hash);
// Nothing unless the text is exactly in the form above, with parameters within the limits and
// the salt and key of their exact lengths.
std::optional<ScryptHash> decodeScryptHash(QStringView text);
