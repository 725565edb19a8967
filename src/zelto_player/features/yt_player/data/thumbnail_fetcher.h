#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <optional>

// A fetched picture and the file extension its kind takes (".jpg", ".png").
struct CoverImage {
    QByteArray bytes;
    QString extension;
};

// Fetches a video's thumbnail to become a download's cover. Only a JPEG or PNG of bounded size
// is taken, as an ID3 picture holds those; anything else (no answer in time, an error page, a
// larger file) gives no cover, with the reason logged.
class ThumbnailFetcher {
public:
    static constexpr qint64 kMaxBytes = 2 * 1024 * 1024;

    explicit ThumbnailFetcher(std::chrono::milliseconds timeout = std::chrono::seconds(15),
                              qint64 maxBytes = kMaxBytes);

    QCoro::Task<std::optional<CoverImage>> fetch(QUrl address);

private:
    std::chrono::milliseconds m_timeout;
    qint64 m_maxBytes;
    QNetworkAccessManager m_network;
};
