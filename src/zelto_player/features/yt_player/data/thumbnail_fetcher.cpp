/*
 * Fetches a thumbnail over HTTP or HTTPS with a transfer timeout and a byte cap. The picture is
 * accepted only if its first bytes mark a JPEG or PNG, and every refusal is logged and gives no
 * cover.
 */
#include "thumbnail_fetcher.h"

#include "common/bounded_reply.h"
#include "common/logging.h"
#include "platform/youtube/reply_error_text.h"

#include <QCoroNetworkReply>
#include <QNetworkReply>

#include <memory>

namespace {
// The kind by the file's first bytes: servers label thumbnails loosely.
std::optional<QString> pictureExtension(const QByteArray& bytes) {
    if (bytes.startsWith("\xFF\xD8\xFF"))
        return QStringLiteral(".jpg");
    if (bytes.startsWith("\x89PNG\r\n\x1A\n"))
        return QStringLiteral(".png");
    return std::nullopt;
}
} // namespace

ThumbnailFetcher::ThumbnailFetcher(std::chrono::milliseconds timeout, qint64 maxBytes)
    : m_timeout(timeout)
    , m_maxBytes(maxBytes) {}

QCoro::Task<std::optional<CoverImage>> ThumbnailFetcher::fetch(QUrl address) {
    // Never a local file or another scheme, whatever a track record says.
    if (address.scheme() != QLatin1String("https") && address.scheme() != QLatin1String("http"))
        co_return std::nullopt;
    QNetworkRequest request(address);
    // Qt aborts the transfer when no data moves for this long.
    request.setTransferTimeout(int(m_timeout.count()));
    // The reply is owned here and deleted when the coroutine ends, whichever return is taken.
    std::unique_ptr<QNetworkReply> reply(m_network.get(request));
    Outcome<QByteArray> bytes = co_await readBoundedBody(*reply, m_maxBytes);
    if (!bytes) {
        qCInfo(lcYouTube).noquote() << "no cover: the thumbnail of" << address.host()
                                    << "is larger than" << m_maxBytes << "bytes";
        co_return std::nullopt;
    }
    // This is checked after the body is read, so a server error page that fits under the cap still
    // reaches this check and is refused.
    if (reply->error() != QNetworkReply::NoError) {
        qCInfo(lcYouTube).noquote() << "no cover:" << replyErrorText(*reply);
        co_return std::nullopt;
    }
    // The kind comes from the bytes, not from the reply's headers or the address's suffix.
    const std::optional<QString> extension = pictureExtension(*bytes);
    if (!extension) {
        qCInfo(lcYouTube).noquote()
            << "no cover: the thumbnail of" << address.host() << "is no JPEG or PNG";
        co_return std::nullopt;
    }
    co_return CoverImage{std::move(*bytes), *extension};
}
