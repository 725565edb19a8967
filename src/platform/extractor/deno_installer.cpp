/*
 * Installs Deno beside the extractor in a fixed order. verifiedArchive downloads the published
 * checksum file, picks the line for the archive's file name, downloads the archive into the folder
 * and compares the digests. install then unpacks the "deno" entry on a thread pool, swaps it in
 * through InstalledProgram and probes it. When the probe finds no supported runtime, it restores
 * the previous program. Every failure is logged and returned as a full sentence.
 */
#include "deno_installer.h"

#include "archive_entry_extraction.h"
#include "installed_program.h"
#include "js_runtime_probe.h"
#include "sha256_sums.h"

#include "common/logging.h"

#include <QCoroFuture>
#include <QDir>
#include <QFile>
#include <QtConcurrent/QtConcurrentRun>

namespace {
const QString kProgramName = QStringLiteral("deno");
constexpr qint64 kSumsBytes = 64 * 1024;

// Joins the action and the reason into one sentence, e.g. "could not be downloaded" and "host
// answered 404." give "The JavaScript runtime Deno could not be downloaded: host answered 404."
std::unexpected<PlatformError> failure(const QString& what, const QString& why) {
    const QString sentence =
        QStringLiteral("The JavaScript runtime Deno ") + what + QStringLiteral(": ") + why;
    qCWarning(lcExtractor).noquote() << sentence;
    return platformError(sentence);
}
} // namespace

DenoInstaller::DenoInstaller(BoundedDownload& download, QUrl archiveUrl, QString folder,
                             Limits limits)
    : m_download(download)
    , m_archiveUrl(std::move(archiveUrl))
    , m_folder(std::move(folder))
    , m_limits(limits) {}

QCoro::Task<std::optional<JsRuntime>> DenoInstaller::installed() const {
    const InstalledProgram program(m_folder, kProgramName);
    if (!program.exists())
        co_return std::nullopt;
    co_return co_await JsRuntimeProbe::probe(JsRuntimeProbe::Kind::Deno, program.path(),
                                             m_limits.programTimeout);
}

QCoro::Task<Outcome<QString>> DenoInstaller::verifiedArchive(BoundedDownload::Progress progress) {
    QUrl sumsUrl = m_archiveUrl;
    // Appends to the path, so a path ending in deno.zip becomes deno.zip.sha256sum.
    sumsUrl.setPath(m_archiveUrl.path() + QStringLiteral(".sha256sum"));
    const Outcome<DownloadedBody> sums = co_await m_download.toMemory(sumsUrl, kSumsBytes);
    if (!sums)
        co_return failure(QStringLiteral("could not be downloaded"), sums.error().message);
    const Outcome<Sha256Digest> digest =
        Sha256Sums::digestFor(sums->bytes, m_archiveUrl.fileName());
    if (!digest)
        co_return failure(QStringLiteral("could not be verified"), digest.error().message);
    // The archive is written into the install folder under a ".download" suffix. It is removed
    // after unpacking, or when its digest does not match.
    const QString archivePath =
        QDir(m_folder).filePath(m_archiveUrl.fileName() + QStringLiteral(".download"));
    const Outcome<Sha256Digest> received = co_await m_download.toFile(
        m_archiveUrl, archivePath, m_limits.archiveBytes, std::move(progress));
    if (!received)
        co_return failure(QStringLiteral("could not be downloaded"), received.error().message);
    // toFile has already removed the file on its own failures, so only a digest mismatch needs a
    // removal here.
    if (*received != *digest) {
        QFile::remove(archivePath);
        co_return failure(QStringLiteral("could not be verified"),
                          QStringLiteral("the downloaded archive does not match its published "
                                         "checksum."));
    }
    co_return archivePath;
}

QCoro::Task<Outcome<JsRuntime>> DenoInstaller::install(BoundedDownload::Progress progress) {
    const Outcome<QString> archive = co_await verifiedArchive(std::move(progress));
    if (!archive)
        co_return std::unexpected(archive.error());
    const InstalledProgram program(m_folder, kProgramName);
    const QString unpacked = program.path() + QStringLiteral(".unpacking");
    // Unpacking some hundred megabytes would stall the event loop: it runs on the pool, on
    // copies of its inputs. No capturing lambda here: g++ 12 frees one written inside a
    // co_await expression twice.
    const QFuture<Outcome<void>> extraction = QtConcurrent::run(
        &ArchiveEntryExtraction::extract, *archive, kProgramName, unpacked, m_limits.programBytes);
    const Outcome<void> extracted = co_await extraction;
    // The archive is removed whether or not the extraction succeeded.
    QFile::remove(*archive);
    if (!extracted)
        co_return failure(QStringLiteral("could not be unpacked"), extracted.error().message);
    if (const Outcome<void> placed = program.replaceWith(unpacked); !placed) {
        // A failed swap leaves the unpacked file behind, so it is removed here.
        QFile::remove(unpacked);
        co_return failure(QStringLiteral("could not be installed"), placed.error().message);
    }
    std::optional<JsRuntime> runtime = co_await JsRuntimeProbe::probe(
        JsRuntimeProbe::Kind::Deno, program.path(), m_limits.programTimeout);
    if (!runtime) {
        // When the restore also fails, its reason replaces the version message.
        const Outcome<void> restored = program.restorePrevious();
        co_return failure(QStringLiteral("could not be installed"),
                          restored ? QStringLiteral("the downloaded program does not run as "
                                                    "Deno 2.3 or later.")
                                   : restored.error().message);
    }
    qCInfo(lcExtractor).noquote() << "Deno" << runtime->version << "installed";
    co_return *runtime;
}
