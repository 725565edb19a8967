#pragma once

#include "sha256_digest.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>
#include <QUrl>

#include <chrono>
#include <functional>

// A body fetched into memory (a struct for the reason given at Sha256Digest).
struct DownloadedBody {
    QByteArray bytes;
};

class QIODevice;
class QNetworkAccessManager;

// One HTTP download that cannot run away: it is limited in size, gives up when the server stalls,
// and is refused when it ends before the length the server announced (a cut transfer).
class BoundedDownload {
public:
    using Progress = std::function<void(qint64 received, qint64 total)>;

    BoundedDownload(QNetworkAccessManager& network, std::chrono::milliseconds stallTimeout);

    // The whole body, at most maxBytes.
    [[nodiscard]] QCoro::Task<Outcome<DownloadedBody>> toMemory(QUrl url, qint64 maxBytes);
    // Writes the body to the file (created or truncated, removed again on failure) and returns
    // the SHA-256 of what was written.
    [[nodiscard]] QCoro::Task<Outcome<Sha256Digest>> toFile(QUrl url, QString path, qint64 maxBytes,
                                                            Progress progress = {});

private:
    // Streams the body into the sink; returns its SHA-256. Errors are worded to follow "could
    // not be downloaded: " and name the server by its host only (release addresses redirect to
    // signed ones).
    QCoro::Task<Outcome<Sha256Digest>> fetch(QUrl url, QIODevice& sink, qint64 maxBytes,
                                             Progress progress);

    QNetworkAccessManager& m_network;
    std::chrono::milliseconds m_stallTimeout;
};
