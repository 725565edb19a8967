#include "gpgv_signature_check.h"

#include "armored_key.h"
#include "program_run.h"

#include "common/logging.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {
QByteArray normalizedFingerprint(const QString& fingerprint) {
    return fingerprint.simplified().remove(QLatin1Char(' ')).toUpper().toLatin1();
}

// Status lines on standard output; a home of its own so that no user's keys take part.
QStringList gpgvArguments(const QTemporaryDir& home, const QString& keyring,
                          const QString& signatureFile, const QString& dataFile) {
    return {QStringLiteral("--homedir"),
            home.filePath(QStringLiteral("home")),
            QStringLiteral("--status-fd"),
            QStringLiteral("1"),
            QStringLiteral("--keyring"),
            keyring,
            QStringLiteral("--"),
            signatureFile,
            dataFile};
}

// The fingerprints (signing key, primary key) of every VALIDSIG line of gpgv's status output.
QList<QByteArray> validSignatureFingerprints(const QByteArray& statusOutput) {
    QList<QByteArray> fingerprints;
    for (const QByteArray& line : statusOutput.split('\n')) {
        // "[GNUPG:] VALIDSIG <fpr> <date> <timestamp> <expire> <ver> <res> <pk algo> <hash algo>
        // <class> <primary key fpr>" (GnuPG's doc/DETAILS).
        const QList<QByteArray> fields = line.trimmed().split(' ');
        if (fields.size() < 3 || fields[0] != "[GNUPG:]" || fields[1] != "VALIDSIG")
            continue;
        fingerprints << fields[2].toUpper();
        if (fields.size() >= 12)
            fingerprints << fields[11].toUpper();
    }
    return fingerprints;
}
} // namespace

GpgvSignatureCheck::GpgvSignatureCheck(QByteArray armoredKey, QString fingerprint,
                                       QString gpgvProgram, std::chrono::milliseconds timeout)
    : m_armoredKey(std::move(armoredKey))
    , m_fingerprint(normalizedFingerprint(fingerprint))
    , m_gpgvProgram(std::move(gpgvProgram))
    , m_timeout(timeout) {}

QCoro::Task<Outcome<void>> GpgvSignatureCheck::verify(QString dataFile,
                                                      QString signatureFile) const {
    const Outcome<QByteArray> keyring = ArmoredKey::dearmor(m_armoredKey);
    if (!keyring)
        co_return std::unexpected(keyring.error());
    // gpgv trusts every key of the keyring it is given, so it gets one holding only ours.
    const QTemporaryDir home;
    const QString keyringPath = home.filePath(QStringLiteral("pinned.gpg"));
    QFile keyringFile(keyringPath);
    if (!home.isValid() || !keyringFile.open(QIODevice::WriteOnly) ||
        keyringFile.write(*keyring) != keyring->size() || !keyringFile.flush())
        co_return platformError(QStringLiteral("no temporary keyring could be written."));
    keyringFile.close();
    const QStringList arguments = gpgvArguments(home, keyringPath, signatureFile, dataFile);
    const Outcome<ProgramResult> run =
        co_await ProgramRun::run(m_gpgvProgram, arguments, m_timeout);
    if (!run)
        co_return std::unexpected(run.error());
    const QList<QByteArray> signers = validSignatureFingerprints(run->standardOutput);
    qCDebug(lcExtractor) << "gpgv exit code" << run->exitCode << "valid signers" << signers;
    if (!run->succeeded() || !signers.contains(m_fingerprint))
        co_return platformError(
            QStringLiteral("its signature does not match the publisher's key."));
    co_return {};
}
