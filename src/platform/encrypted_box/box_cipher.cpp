/*
 * Seals and opens values with AES-256-GCM through OpenSSL's EVP interface. seal draws a fresh
 * 12-byte nonce for each call and lays out nonce, ciphertext and 16-byte tag in one buffer. open
 * splits that buffer the same way and succeeds only when the tag verifies against the key and the
 * associated data.
 */
#include "box_cipher.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <memory>

namespace {
constexpr int nonceLength = 12;
constexpr int tagLength = 16;

// Frees the OpenSSL context on every return path, including the early failures.
struct ContextDeleter {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using Context = std::unique_ptr<EVP_CIPHER_CTX, ContextDeleter>;

const unsigned char* bytes(const QByteArray& data) {
    return reinterpret_cast<const unsigned char*>(data.constData());
}

unsigned char* bytes(QByteArray& data) {
    return reinterpret_cast<unsigned char*>(data.data());
}

QByteArray randomBytes(int length) {
    QByteArray out(length, Qt::Uninitialized);
    // An empty result signals failure; callers test isEmpty instead of a separate flag.
    if (RAND_bytes(bytes(out), length) != 1)
        return {};
    return out;
}
} // namespace

std::optional<BoxCipher> BoxCipher::fromKey(const QByteArray& key) {
    if (key.size() != keyLength)
        return std::nullopt;
    return BoxCipher(key);
}

QByteArray BoxCipher::generateKey() {
    return randomBytes(keyLength);
}

QByteArray BoxCipher::seal(const QByteArray& plain, const QByteArray& associated) const {
    const QByteArray nonce = randomBytes(nonceLength);
    Context context(EVP_CIPHER_CTX_new());
    if (nonce.isEmpty() || !context)
        return {};
    // GCM is a stream mode, so the ciphertext is exactly as long as the plain text; Final adds no
    // bytes but must run before the tag can be read.
    QByteArray cipherText(plain.size(), Qt::Uninitialized);
    QByteArray tag(tagLength, Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The first Update, with a null output, feeds the associated data into authentication only,
    // and it has to come before the plain text.
    const bool ok =
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) ==
            1 &&
        EVP_EncryptUpdate(context.get(), nullptr, &written, bytes(associated),
                          int(associated.size())) == 1 &&
        EVP_EncryptUpdate(context.get(), bytes(cipherText), &written, bytes(plain),
                          int(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context.get(), bytes(cipherText) + written, &finalWritten) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, tagLength, bytes(tag)) == 1;
    if (!ok)
        return {};
    return QByteArray(nonce).append(cipherText).append(tag);
}

std::optional<QByteArray> BoxCipher::open(const QByteArray& sealed,
                                          const QByteArray& associated) const {
    // Anything shorter than 28 bytes cannot hold a nonce and a tag; an empty plain text still
    // seals to exactly 28 bytes.
    if (sealed.size() < nonceLength + tagLength)
        return std::nullopt;
    const QByteArray nonce = sealed.left(nonceLength);
    const QByteArray cipherText = sealed.mid(nonceLength, sealed.size() - nonceLength - tagLength);
    QByteArray tag = sealed.right(tagLength);
    Context context(EVP_CIPHER_CTX_new());
    if (!context)
        return std::nullopt;
    QByteArray plain(cipherText.size(), Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    // The expected tag is set before DecryptFinal, and that final call is where a wrong key, a
    // wrong nonce, different associated data or a changed byte makes the open fail.
    const bool ok =
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, bytes(m_key), bytes(nonce)) ==
            1 &&
        EVP_DecryptUpdate(context.get(), nullptr, &written, bytes(associated),
                          int(associated.size())) == 1 &&
        EVP_DecryptUpdate(context.get(), bytes(plain), &written, bytes(cipherText),
                          int(cipherText.size())) == 1 &&
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, tagLength, bytes(tag)) == 1 &&
        EVP_DecryptFinal_ex(context.get(), bytes(plain) + written, &finalWritten) == 1;
    if (!ok)
        return std::nullopt;
    return plain;
}
