#pragma once

#include <QCache>
#include <QImage>
#include <QMutex>
#include <QQuickAsyncImageProvider>
#include <QThreadPool>

// Serves the covers of library tracks to views under "image://cover/<file>" (see
// coverAddressFor): read on the thread pool, and kept decoded in a cache of bounded size so that
// scrolling back through a list does not read the files again.
class CoverImageProvider final : public QQuickAsyncImageProvider {
public:
    // cacheKilobytes: the most decoded pixels kept, in KiB.
    explicit CoverImageProvider(int cacheKilobytes = 16 * 1024);

    QQuickImageResponse* requestImageResponse(const QString& id,
                                              const QSize& requestedSize) override;

    // The cached image of this request, or a new one read now and cached; on any thread.
    QImage coverFor(const QString& location, QSize requestedSize);

private:
    QMutex m_lock; // requests run on several pool threads
    QCache<QString, QImage> m_cache;
    // Last, so it is destroyed first: its destructor waits for the reads still running, which
    // use the cache.
    QThreadPool m_readers;
};
