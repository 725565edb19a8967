#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <chrono>

// Checks a detached OpenPGP signature with gpgv against one pinned key: the signature counts
// only when gpgv reports it valid (VALIDSIG) and made by the key of the expected fingerprint.
class GpgvSignatureCheck {
public:
    // armoredKey: the publisher's key block; fingerprint: 40 hex digits, spaces allowed.
    GpgvSignatureCheck(QByteArray armoredKey, QString fingerprint,
                       QString gpgvProgram = QStringLiteral("gpgv"),
                       std::chrono::milliseconds timeout = std::chrono::seconds(30));

    // Fails with the reason the file is not to be trusted, worded to follow "could not be
    // verified: ".
    [[nodiscard]] QCoro::Task<Outcome<void>> verify(QString dataFile, QString signatureFile) const;

private:
    QByteArray m_armoredKey;
    QByteArray m_fingerprint; // upper case, no spaces
    QString m_gpgvProgram;
    std::chrono::milliseconds m_timeout;
};
