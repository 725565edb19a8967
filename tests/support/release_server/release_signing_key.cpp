/*
 * Creates a GnuPG signing key in its own temporary home directory and signs data with it. Every
 * gpg run goes through gpg(), which sets GNUPGHOME to that home, adds batch and loopback-pinentry
 * options, feeds the given input on stdin and returns stdout. It returns an empty array, with a
 * warning, when gpg fails or runs past a minute. The constructor makes the key and reads its
 * fingerprint, and armoredPublicKey and detachedSignature select the key by that fingerprint. The
 * destructor stops the home's gpg-agent before the temporary directory is removed.
 */
#include "release_signing_key.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QThread>

ReleaseSigningKey::ReleaseSigningKey(const QString& userId) {
    // Without a home directory no key is made, so the fingerprint stays empty and isReady is
    // false.
    if (!m_home.isValid())
        return;
    // Owner-only permissions, since GnuPG warns about a home directory that others can read.
    QFile::setPermissions(m_home.path(),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // An empty passphrase with loopback pinentry gives a key that signs without a prompt. The key
    // is ed25519, used only for signing, and never expires.
    gpg({QStringLiteral("--passphrase"), QString(), QStringLiteral("--quick-gen-key"), userId,
         QStringLiteral("ed25519"), QStringLiteral("sign"), QStringLiteral("never")});
    // "fpr:::::::::<fingerprint>:" follows the "pub" line in the colon listing.
    const QByteArray listing = gpg({QStringLiteral("--with-colons"), QStringLiteral("--list-keys"),
                                    QStringLiteral("--"), userId});
    // The first "fpr:" line is taken and the search stops there. If no such line is found, the
    // fingerprint stays empty.
    for (const QByteArray& line : listing.split('\n'))
        if (line.startsWith("fpr:")) {
            // Splitting "fpr:::::::::<fingerprint>:" on colons puts the fingerprint at index 9.
            // value() yields an empty array when a line has fewer fields.
            m_fingerprint = QString::fromLatin1(line.split(':').value(9));
            break;
        }
}

ReleaseSigningKey::~ReleaseSigningKey() {
    if (!m_home.isValid())
        return;
    // gpgconf run with the same GNUPGHOME reaches the agent of this home.
    QProcess gpgconf;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), m_home.path());
    gpgconf.setProcessEnvironment(environment);
    gpgconf.start(QStringLiteral("gpgconf"),
                  {QStringLiteral("--kill"), QStringLiteral("gpg-agent")});
    // Waits at most ten seconds, so a gpgconf that hangs cannot hold up the destructor for longer.
    gpgconf.waitForFinished(10000);
    // The agent removes its sockets as it exits; the home is removed after that, not during it.
    QDeadlineTimer deadline(10000);
    // Polls every 20 ms, for up to ten seconds, until the agent's socket file is gone.
    // QTemporaryDir then removes the home in its own destructor, which runs after this body.
    while (QFile::exists(m_home.filePath(QStringLiteral("S.gpg-agent"))) && !deadline.hasExpired())
        QThread::msleep(20);
}

QByteArray ReleaseSigningKey::armoredPublicKey() const {
    // Armoured export of this key's public part, or an empty array when gpg fails.
    return gpg({QStringLiteral("--armor"), QStringLiteral("--export"), m_fingerprint});
}

QByteArray ReleaseSigningKey::detachedSignature(const QByteArray& data) const {
    // The data arrive on stdin and the binary signature leaves on stdout ("-").
    return gpg({QStringLiteral("--local-user"), m_fingerprint, QStringLiteral("--detach-sign"),
                QStringLiteral("--output"), QStringLiteral("-")},
               data);
}

QByteArray ReleaseSigningKey::gpg(const QStringList& arguments, const QByteArray& input) const {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("GNUPGHOME"), m_home.path());
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("gpg"),
                  QStringList{QStringLiteral("--batch"), QStringLiteral("--yes"),
                              QStringLiteral("--pinentry-mode"), QStringLiteral("loopback")} +
                      arguments);
    // All input is written and the channel closed, so gpg sees end of input. An empty input still
    // closes it.
    process.write(input);
    process.closeWriteChannel();
    // A timeout and a nonzero exit both end in an empty result, which callers see as failure.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        qWarning("gpg failed: %s", process.readAllStandardError().constData());
        return {};
    }
    return process.readAllStandardOutput();
}
