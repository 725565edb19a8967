/*
 * Draws bytes from OpenSSL's `RAND_bytes` and builds new account ids from them.
 */
#include "secure_random.h"

#include <openssl/rand.h>

std::optional<QByteArray> secureRandomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), count) != 1)
        return std::nullopt;
    return bytes;
}

std::optional<QString> randomUserId() {
    const auto bytes = secureRandomBytes(21);
    if (!bytes)
        return std::nullopt;
    // 21 bytes are 168 bits, exactly 28 base64 characters with no padding. The URL alphabet uses
    // `-` and `_` in place of `+` and `/`.
    return QString::fromLatin1(bytes->toBase64(QByteArray::Base64UrlEncoding));
}
