#pragma once

#include "bounded_download.h"
#include "gpgv_signature_check.h"
#include "installed_program.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>

// What a check of the release found.
struct ExtractorReleaseCheck {
    QString version; // the version in use afterwards
    bool replaced = false;
};

// One check of yt-dlp's release: the signed checksum list first, then the program only when it
// differs from the one in use. A download is put in place only when its SHA-256 is the one that
// the publisher's signature covers, and taken back when it does not run.
class ExtractorReleaseUpdate {
public:
    struct Limits {
        qint64 programBytes;
        std::chrono::milliseconds programTimeout; // for "--version"
    };

    // releaseBase ends with "/": files are releaseBase + "yt-dlp", "SHA2-256SUMS" and
    // "SHA2-256SUMS.sig".
    ExtractorReleaseUpdate(BoundedDownload& download, const GpgvSignatureCheck& signatureCheck,
                           QUrl releaseBase, InstalledProgram program, Limits limits);

    // Errors are whole sentences for the user; when a version was in use before, it still is.
    [[nodiscard]] QCoro::Task<Outcome<ExtractorReleaseCheck>>
    run(BoundedDownload::Progress progress);

private:
    QCoro::Task<Outcome<Sha256Digest>> verifiedDigest(QString subject);

    BoundedDownload& m_download;
    const GpgvSignatureCheck& m_signatureCheck;
    QUrl m_releaseBase;
    InstalledProgram m_program;
    Limits m_limits;
};
