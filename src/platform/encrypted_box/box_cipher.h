#pragma once

#include <QByteArray>

#include <optional>

// AES-256-GCM over one 32-byte key. Each sealed value carries its own random nonce and tag,
// so a wrong key or a changed byte is detected instead of yielding garbage.
class BoxCipher {
public:
    static constexpr int keyLength = 32;

    // Refuses any key that is not exactly 32 bytes.
    static std::optional<BoxCipher> fromKey(const QByteArray& key);
    // 32 bytes from OpenSSL's cryptographically secure generator; empty if it fails.
    static QByteArray generateKey();

    // nonce (12) + ciphertext + tag (16); empty on an OpenSSL failure. The associated data is
    // authenticated but not stored.
    QByteArray seal(const QByteArray& plain, const QByteArray& associated) const;
    // The plain text, or nothing when the value is malformed or fails authentication.
    std::optional<QByteArray> open(const QByteArray& sealed, const QByteArray& associated) const;

private:
    explicit BoxCipher(QByteArray key)
        : m_key(std::move(key)) {}

    QByteArray m_key;
};
