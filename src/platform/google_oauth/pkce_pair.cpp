#include "pkce_pair.h"

#include <QCryptographicHash>

#include <openssl/rand.h>

namespace {
constexpr auto base64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
} // namespace

QByteArray secureRandomText(int byteCount) {
    QByteArray bytes(byteCount, Qt::Uninitialized);
    // Without entropy no sign-in can be made safely; this only fails on a broken system.
    if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), byteCount) != 1)
        qFatal("The system's secure random source failed.");
    return bytes.toBase64(base64Url);
}

PkcePair PkcePair::generate() {
    // 32 random bytes give the 43-character verifier RFC 7636 recommends.
    QByteArray verifier = secureRandomText(32);
    return {verifier, challengeFor(verifier)};
}

QByteArray PkcePair::challengeFor(const QByteArray& verifier) {
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(base64Url);
}
