/*
 * Serves cover images asynchronously. Each request becomes a CoverResponse that runs on the
 * provider's own pool and calls coverFor. coverFor checks a mutex-guarded cache keyed by location
 * and size, reads the art on a miss and caches the result weighted in KiB.
 */
#include "cover_image_provider.h"

#include "zelto_player/features/library/data/cover_art.h"

#include <QRunnable>

namespace {

class CoverResponse final : public QQuickImageResponse, public QRunnable {
public:
    CoverResponse(CoverImageProvider& provider, QString location, QSize size)
        : m_provider(provider)
        , m_location(std::move(location))
        , m_size(size) {
        // The response is returned to the caller, so the pool must not delete it once run
        // finishes.
        setAutoDelete(false);
    }

    QQuickTextureFactory* textureFactory() const override {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override {
        return m_image.isNull() ? QStringLiteral("no cover") : QString();
    }

    void run() override {
        m_image = m_provider.coverFor(m_location, m_size);
        Q_EMIT finished();
    }

private:
    CoverImageProvider& m_provider;
    QString m_location;
    QSize m_size;
    QImage m_image;
};

} // namespace

CoverImageProvider::CoverImageProvider(int cacheKilobytes) {
    m_cache.setMaxCost(cacheKilobytes);
}

QQuickImageResponse* CoverImageProvider::requestImageResponse(const QString& id,
                                                              const QSize& requestedSize) {
    auto* response = new CoverResponse(*this, locationOfCoverId(id), requestedSize);
    m_readers.start(response);
    return response;
}

QImage CoverImageProvider::coverFor(const QString& location, QSize requestedSize) {
    // Example key: "/m/a.flac@64x64"; each requested size is cached separately.
    const QString key = location + u'@' + QString::number(requestedSize.width()) + u'x' +
                        QString::number(requestedSize.height());
    {
        const QMutexLocker locked(&m_lock);
        if (const QImage* cached = m_cache.object(key))
            return *cached;
    }
    // The read happens outside the lock so other threads are not held up by file access; two
    // threads asking for the same key may both read it.
    const QImage image = coverArtFor(location, requestedSize).value_or(QImage());
    if (!image.isNull()) {
        const QMutexLocker locked(&m_lock);
        // The cost is the image size in KiB, at least 1, to match a limit given in KiB; a failed
        // read is not cached, so it is tried again next time.
        m_cache.insert(key, new QImage(image), qMax(1, int(image.sizeInBytes() / 1024)));
    }
    return image;
}
