/*
 * Checks and installs the managed yt-dlp from a release folder. verifiedDigest downloads
 * SHA2-256SUMS and its signature, writes both to a temporary folder for gpgv, verifies them and
 * reads the digest listed for "yt-dlp". run compares that digest with the installed file; on a
 * match, it only queries the version. Otherwise it downloads the program beside the current one,
 * compares the digests, swaps it in and queries the new version, restoring the previous program
 * when that query fails. The returned check tells whether a new program was installed.
 */
#include "extractor_release_update.h"

#include "extractor_version.h"
#include "sha256_sums.h"

#include "common/logging.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>

namespace {
const QString kProgramName = QStringLiteral("yt-dlp");
constexpr qint64 kSumsBytes = 1024 * 1024;
constexpr qint64 kSignatureBytes = 64 * 1024;

// An unreadable file yields a default digest instead of an error, and run compares that with the
// signed digest like any other.
Sha256Digest fileDigest(const QString& path) {
    QFile file(path);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return Sha256Digest{hash.result().toHex()};
}

bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // Succeeds only when the file opens, every byte is written and the flush succeeds.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush();
}

std::unexpected<PlatformError> failure(const QString& subject, const QString& what,
                                       const PlatformError& why) {
    // E.g. the subject "yt-dlp", the action "could not be downloaded" and a reason give "yt-dlp
    // could not be downloaded: " followed by the reason.
    const QString sentence = subject + QLatin1Char(' ') + what + QStringLiteral(": ") + why.message;
    qCWarning(lcExtractor).noquote() << sentence;
    return platformError(sentence);
}
} // namespace

ExtractorReleaseUpdate::ExtractorReleaseUpdate(BoundedDownload& download,
                                               const GpgvSignatureCheck& signatureCheck,
                                               QUrl releaseBase, InstalledProgram program,
                                               Limits limits)
    : m_download(download)
    , m_signatureCheck(signatureCheck)
    , m_releaseBase(std::move(releaseBase))
    , m_program(std::move(program))
    , m_limits(limits) {}

QCoro::Task<Outcome<Sha256Digest>> ExtractorReleaseUpdate::verifiedDigest(QString subject) {
    // resolved() treats the base as a directory only when its path ends with '/'. A base of
    // "latest/" gives "latest/SHA2-256SUMS", while "latest" without the slash would have its last
    // segment replaced.
    const QUrl sumsUrl = m_releaseBase.resolved(QUrl(QStringLiteral("SHA2-256SUMS")));
    const Outcome<DownloadedBody> sums = co_await m_download.toMemory(sumsUrl, kSumsBytes);
    if (!sums)
        co_return failure(subject, QStringLiteral("could not be downloaded"), sums.error());
    const QUrl signatureUrl = m_releaseBase.resolved(QUrl(QStringLiteral("SHA2-256SUMS.sig")));
    const Outcome<DownloadedBody> signature =
        co_await m_download.toMemory(signatureUrl, kSignatureBytes);
    if (!signature)
        co_return failure(subject, QStringLiteral("could not be downloaded"), signature.error());
    // gpgv reads files: both go to a private folder that disappears with the check.
    const QTemporaryDir folder;
    const QString sumsPath = folder.filePath(QStringLiteral("SHA2-256SUMS"));
    const QString signaturePath = folder.filePath(QStringLiteral("SHA2-256SUMS.sig"));
    if (!folder.isValid() || !writeFile(sumsPath, sums->bytes) ||
        !writeFile(signaturePath, signature->bytes))
        co_return failure(subject, QStringLiteral("could not be verified"),
                          PlatformError{QStringLiteral("no temporary copy of the checksum list "
                                                       "could be written.")});
    // The digest is read only after the signature check passes, so an unsigned list is never used.
    const Outcome<void> signed_ = co_await m_signatureCheck.verify(sumsPath, signaturePath);
    if (!signed_)
        co_return failure(subject, QStringLiteral("could not be verified"), signed_.error());
    const Outcome<Sha256Digest> digest = Sha256Sums::digestFor(sums->bytes, kProgramName);
    if (!digest)
        co_return failure(subject, QStringLiteral("could not be verified"), digest.error());
    co_return *digest;
}

QCoro::Task<Outcome<ExtractorReleaseCheck>>
ExtractorReleaseUpdate::run(BoundedDownload::Progress progress) {
    const bool hadProgram = m_program.exists();
    // The subject sets the wording: "The yt-dlp update" when a program is already installed, or
    // plain "yt-dlp" for a first install.
    const QString subject = hadProgram ? QStringLiteral("The yt-dlp update") : kProgramName;
    const Outcome<Sha256Digest> digest = co_await verifiedDigest(subject);
    if (!digest)
        co_return std::unexpected(digest.error());

    // A current program that matches the signed digest is kept, and the result reports no change.
    if (hadProgram && fileDigest(m_program.path()) == *digest) {
        const Outcome<QString> version =
            co_await ExtractorVersion::query(m_program.path(), m_limits.programTimeout);
        if (!version)
            co_return failure(QStringLiteral("The current yt-dlp"), QStringLiteral("does not run"),
                              version.error());
        co_return ExtractorReleaseCheck{*version, false};
    }

    // A temporary name in the same folder, so that putting it in place is a rename.
    const QString downloadPath = m_program.path() + QStringLiteral(".download");
    const QUrl programUrl = m_releaseBase.resolved(QUrl(kProgramName));
    const Outcome<Sha256Digest> received = co_await m_download.toFile(
        programUrl, downloadPath, m_limits.programBytes, std::move(progress));
    if (!received)
        co_return failure(subject, QStringLiteral("could not be downloaded"), received.error());
    if (*received != *digest) {
        QFile::remove(downloadPath);
        co_return failure(subject, QStringLiteral("could not be verified"),
                          PlatformError{QStringLiteral("the downloaded file does not match the "
                                                       "checksum that the publisher signed.")});
    }
    if (const Outcome<void> placed = m_program.replaceWith(downloadPath); !placed) {
        QFile::remove(downloadPath);
        co_return failure(subject, QStringLiteral("could not be installed"), placed.error());
    }
    const Outcome<QString> version =
        co_await ExtractorVersion::query(m_program.path(), m_limits.programTimeout);
    if (!version) {
        const Outcome<void> restored = m_program.restorePrevious();
        QString why = version.error().message;
        // Drops a final period so that the restore outcome can be appended, e.g. "it timed out."
        // becomes "it timed out; the previous version stays in use."
        why.chop(why.endsWith(QLatin1Char('.')) ? 1 : 0);
        // A failed restore adds its own reason. A successful restore adds the notice only when a
        // program existed before the update.
        if (!restored)
            why += QStringLiteral(", and ") + restored.error().message;
        else if (hadProgram)
            why += QStringLiteral("; the previous version stays in use.");
        else
            why += QLatin1Char('.');
        co_return failure(subject, QStringLiteral("does not run"), PlatformError{why});
    }
    qCInfo(lcExtractor).noquote() << "yt-dlp" << *version << "installed";
    co_return ExtractorReleaseCheck{*version, true};
}
