/*
 * Fetches a cover for an address. image: addresses go to the local-image reader on a worker
 * thread; any other address is downloaded with a time limit and a size bound, then decoded. Every
 * failure is logged and yields nothing rather than an error.
 */
#include "album_art_loader.h"

#include "common/bounded_reply.h"
#include "common/logging.h"

#include <QCoroFuture>
#include <QCoroNetworkReply>
#include <QNetworkReply>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <memory>

namespace {
// A cover is a picture of a few hundred KiB; a larger answer is not held in memory.
constexpr qint64 kMaxCoverBytes = 16 * 1024 * 1024;
} // namespace

AlbumArtLoader::AlbumArtLoader(std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent)
    , m_limit(limit) {}

QCoro::Task<std::optional<QImage>> AlbumArtLoader::load(QString address) {
    const QUrl url(address);
    if (!url.isValid() || url.scheme().isEmpty()) {
        qCInfo(lcPlayback) << "cover address is not usable";
        co_return std::nullopt;
    }
    if (url.scheme() == QLatin1String("image")) {
        // Without a reader set, local covers are simply absent.
        if (!m_localImages)
            co_return std::nullopt;
        co_return co_await QtConcurrent::run(m_localImages, url);
    }
    std::unique_ptr<QNetworkReply> reply(m_network.get(QNetworkRequest(url)));
    // The reply is the timer's context, so the abort is dropped once the reply is destroyed.
    QTimer::singleShot(m_limit, reply.get(), &QNetworkReply::abort);
    const Outcome<QByteArray> bytes = co_await readBoundedBody(*reply, kMaxCoverBytes);
    if (!bytes) {
        qCInfo(lcPlayback) << "cover not loaded: larger than" << kMaxCoverBytes << "bytes";
        co_return std::nullopt;
    }
    // This is checked after the body because a failed or aborted transfer may still have returned
    // bytes.
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcPlayback) << "cover not loaded:" << reply->error();
        co_return std::nullopt;
    }
    QImage image = QImage::fromData(*bytes);
    if (image.isNull()) {
        qCInfo(lcPlayback) << "cover is not a readable image";
        co_return std::nullopt;
    }
    co_return image;
}
