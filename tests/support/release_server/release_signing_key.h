#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A throwaway OpenPGP key made with GnuPG in a private home, as a release publisher's: an
// ed25519 signing key without a passphrase. Its gpg-agent is stopped with it.
class ReleaseSigningKey {
public:
    explicit ReleaseSigningKey(const QString& userId);
    ~ReleaseSigningKey();

    bool isReady() const { return !m_fingerprint.isEmpty(); }
    QString fingerprint() const { return m_fingerprint; }
    QByteArray armoredPublicKey() const;
    // A detached binary signature, as a release's SHA2-256SUMS.sig.
    QByteArray detachedSignature(const QByteArray& data) const;

private:
    QByteArray gpg(const QStringList& arguments, const QByteArray& input = {}) const;

    QTemporaryDir m_home;
    QString m_fingerprint;
};
