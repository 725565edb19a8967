#pragma once

#include "drive_offline_cache.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <memory>

class DriveMediaSource;
class QNetworkAccessManager;
class ZeltoAudioPlayerUsecase;

// Keeps Drive tracks on disk: each listed track the player plays to its end, and those the
// user asks for, fetched with the signed-in media download into the offline cache.
class DriveOfflineKeeper : public QObject {
    Q_OBJECT

public:
    DriveOfflineKeeper(std::shared_ptr<DriveOfflineCache> cache,
                       std::shared_ptr<DriveMediaSource> drive, QObject* parent = nullptr);

    // Keeps the listed Drive tracks this player plays to their end.
    void follow(const ZeltoAudioPlayerUsecase& player);
    // The files of the latest listing: what a track played to its end is kept as. A kept copy
    // whose file changed on Drive is dropped.
    void know(const QList<DriveFile>& listed);

    // Fetches the file into the cache, as the user asked, unless it is kept already or on its
    // way; ends with keepFinished, and a failure is also told with failed.
    void keep(const DriveFile& file);
    void remove(const QString& fileId);
    const DriveOfflineCache& cache() const { return *m_cache; }

Q_SIGNALS:
    // The set of kept files changed.
    void keptChanged();
    // A keep ended, asked for or after a play: an empty failure means the file is kept.
    void keepFinished(const QString& fileId, const QString& failure);
    // A keep the user asked for failed: the sentence to show.
    void failed(const QString& sentence);

private:
    // A track played to its end is kept quietly: a failure is only logged.
    void fetch(const DriveFile& file, bool asked);
    void finish(const QString& fileId, const Outcome<void>& kept, bool asked);

    std::shared_ptr<DriveOfflineCache> m_cache;
    std::shared_ptr<DriveMediaSource> m_drive;
    std::shared_ptr<QNetworkAccessManager> m_network;
    QHash<QString, DriveFile> m_listed;
    QSet<QString> m_fetching;
};
