/*
 * Hashes and checks passwords with OpenSSL's scrypt KDF. `hashPassword` checks the parameters,
 * draws a 16-byte salt, derives a 32-byte key and encodes all three as text. `verifyPassword`
 * decodes that text, which also bounds the parameters, derives again with the stored salt and
 * parameters, and compares in constant time. `needsRehash` compares the stored cost with the
 * current one.
 */
#include "password_hash.h"

#include "scrypt_hash_text.h"
#include "secure_random.h"

#include <openssl/crypto.h>
#include <openssl/kdf.h>
#include <openssl/params.h>

#include <memory>

namespace {
// NFC, so one password typed through different input methods gives the same bytes.
class PasswordBytes {
public:
    explicit PasswordBytes(const QString& password)
        : m_bytes(password.normalized(QString::NormalizationForm_C).toUtf8()) {}
    // Wipes the password bytes before the `QByteArray` releases them; copying is deleted so the
    // bytes have exactly one owner.
    ~PasswordBytes() { OPENSSL_cleanse(m_bytes.data(), size_t(m_bytes.size())); }
    PasswordBytes(const PasswordBytes&) = delete;
    PasswordBytes& operator=(const PasswordBytes&) = delete;

    void* data() { return m_bytes.data(); }
    size_t size() const { return size_t(m_bytes.size()); }

private:
    QByteArray m_bytes;
};

// One deleter type serves both OpenSSL handle types through overloads.
struct KdfDeleter {
    void operator()(EVP_KDF* kdf) const { EVP_KDF_free(kdf); }
    void operator()(EVP_KDF_CTX* context) const { EVP_KDF_CTX_free(context); }
};

std::optional<QByteArray> deriveKey(const QString& password, QByteArray salt,
                                    ScryptParameters parameters) {
    // A null library context means OpenSSL's default one; the fetch fails if no loaded provider
    // offers scrypt.
    const std::unique_ptr<EVP_KDF, KdfDeleter> kdf(EVP_KDF_fetch(nullptr, "SCRYPT", nullptr));
    if (!kdf)
        return std::nullopt;
    const std::unique_ptr<EVP_KDF_CTX, KdfDeleter> context(EVP_KDF_CTX_new(kdf.get()));
    if (!context)
        return std::nullopt;
    PasswordBytes pass(password);
    // `OSSL_PARAM` holds pointers to these locals, so they must live until `EVP_KDF_derive`
    // returns.
    uint64_t n = parameters.n;
    uint32_t r = parameters.r;
    uint32_t p = parameters.p;
    // Passing exactly the memory the parameters need keeps OpenSSL's own memory cap from refusing
    // them. For the defaults that is 128 × 8 × (65536 + 2 + 1) = 67,111,936 bytes.
    uint64_t maxMemory = scryptMemoryBytes(parameters);
    const OSSL_PARAM settings[] = {
        OSSL_PARAM_construct_octet_string("pass", pass.data(), pass.size()),
        OSSL_PARAM_construct_octet_string("salt", salt.data(), size_t(salt.size())),
        OSSL_PARAM_construct_uint64("n", &n),
        OSSL_PARAM_construct_uint32("r", &r),
        OSSL_PARAM_construct_uint32("p", &p),
        OSSL_PARAM_construct_uint64("maxmem_bytes", &maxMemory),
        OSSL_PARAM_construct_end()};
    QByteArray key(ScryptHash::keyLength, Qt::Uninitialized);
    if (EVP_KDF_derive(context.get(), reinterpret_cast<unsigned char*>(key.data()),
                       size_t(key.size()), settings) != 1)
        return std::nullopt;
    return key;
}
} // namespace

Outcome<QString> hashPassword(const QString& password, ScryptParameters parameters) {
    // Checked before any salt or hashing, so out-of-range costs never reach OpenSSL.
    if (!withinScryptLimits(parameters))
        return platformError(QStringLiteral("The password hash parameters are out of range."));
    auto salt = secureRandomBytes(ScryptHash::saltLength);
    if (!salt)
        return platformError(QStringLiteral("No random salt could be made for the password."));
    auto key = deriveKey(password, *salt, parameters);
    if (!key)
        return platformError(QStringLiteral("The password could not be hashed with scrypt."));
    return encodeScryptHash({parameters, std::move(*salt), std::move(*key)});
}

bool verifyPassword(const QString& password, const QString& encoded) {
    const auto stored = decodeScryptHash(encoded);
    if (!stored)
        return false;
    const auto key = deriveKey(password, stored->salt, stored->parameters);
    // Both keys are `ScryptHash::keyLength` long: `deriveKey` always makes that length, and
    // decoding refuses any other. So the compared length matches the stored key.
    return key &&
           CRYPTO_memcmp(key->constData(), stored->key.constData(), size_t(key->size())) == 0;
}

bool needsRehash(const QString& encoded, ScryptParameters current) {
    const auto stored = decodeScryptHash(encoded);
    // Only a lower cost in any of n, r or p triggers a rehash; a higher stored cost is kept. For
    // example, a stored `ln=15` against a current 2^16 gives true.
    return !stored || stored->parameters.n < current.n || stored->parameters.r < current.r ||
           stored->parameters.p < current.p;
}
