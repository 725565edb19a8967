#pragma once

#include "bounded_download.h"
#include "js_runtime.h"

#include <QCoroTask>
#include <QUrl>

#include <chrono>

// Puts Deno's release build beside the managed extractor: the zip archive whose SHA-256 matches
// the one Deno publishes beside it (archive address + ".sha256sum", a line as sha256sum writes
// it), unpacked with libarchive, made executable, and kept only when it runs as a Deno that
// yt-dlp supports.
class DenoInstaller {
public:
    struct Limits {
        qint64 archiveBytes;
        qint64 programBytes;
        std::chrono::milliseconds programTimeout;
    };

    DenoInstaller(BoundedDownload& download, QUrl archiveUrl, QString folder, Limits limits);

    // The folder's "deno" when it is a supported Deno already.
    QCoro::Task<std::optional<JsRuntime>> installed() const;
    // Errors are whole sentences for the user.
    [[nodiscard]] QCoro::Task<Outcome<JsRuntime>> install(BoundedDownload::Progress progress);

private:
    QCoro::Task<Outcome<QString>> verifiedArchive(BoundedDownload::Progress progress);

    BoundedDownload& m_download;
    QUrl m_archiveUrl;
    QString m_folder;
    Limits m_limits;
};
