/*
 * Decides which Drive files get a copy on disk and runs each copy. Two paths reach fetch: the
 * follow handler, for a Drive track played to its end that is in the listing last given to know,
 * and keep, when the user asks. fetch turns away files already kept or in flight and fails at once
 * those it cannot check or fit; otherwise it starts fetchInto, whose outcome comes back through
 * finish. Until know has been called, m_listed is empty and no played track is kept.
 */
#include "drive_offline_keeper.h"

#include "drive_answer.h"
#include "drive_media_download.h"
#include "drive_media_source.h"

#include "common/logging.h"
#include "platform/google_oauth/google_http_client.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase.h"

namespace {
// Shares nothing with the keeper, so a download may outlive it.
QCoro::Task<Outcome<void>> fetchInto(std::shared_ptr<DriveOfflineCache> cache,
                                     std::shared_ptr<DriveMediaSource> drive,
                                     std::shared_ptr<QNetworkAccessManager> network,
                                     DriveFile file) {
    // Gets a request, downloads to the partial path checked against the listing's size and
    // checksum, then admits the download into the cache. fetch has made sure size and checksum are
    // present before they are dereferenced here.
    const Outcome<MediaRequest> media = co_await drive->downloadRequestFor(file.id);
    if (!media)
        co_return std::unexpected(media.error());
    const QString partial = cache->partialPathOf(file.id);
    const Outcome<void> downloaded =
        co_await downloadDriveMedia(*network, *media, partial, *file.size, *file.md5Checksum);
    if (!downloaded)
        co_return downloaded;
    co_return cache->admit(file, partial);
}
} // namespace

DriveOfflineKeeper::DriveOfflineKeeper(std::shared_ptr<DriveOfflineCache> cache,
                                       std::shared_ptr<DriveMediaSource> drive, QObject* parent)
    : QObject(parent)
    , m_cache(std::move(cache))
    , m_drive(std::move(drive))
    , m_network(newGoogleHttpClient()) {}

void DriveOfflineKeeper::follow(const ZeltoAudioPlayerUsecase& player) {
    connect(&player, &ZeltoAudioPlayerUsecase::onPlayerComplete, this, [this, &player] {
        const QVariant played = player.lastNowPlaying();
        if (!played.canConvert<ZeltoMusicMetaDataModel>())
            return;
        const ZeltoMusicMetaDataModel track = played.value<ZeltoMusicMetaDataModel>();
        if (track.source() != ZeltoMusicSource::gDrive)
            return;
        // The playable URL is mapped back to a file id, and a track missing from the latest
        // listing is skipped.
        const std::optional<QString> id = m_drive->fileIdOf(track.playableUrl());
        if (id && m_listed.contains(*id))
            fetch(m_listed.value(*id), false);
    });
}

void DriveOfflineKeeper::know(const QList<DriveFile>& listed) {
    m_listed.clear();
    for (const DriveFile& file : listed)
        m_listed.insert(file.id, file);
    // A file whose content changed on Drive since it was kept: its copy is out of date.
    bool dropped = false;
    // files() returns its own list, so removing from the cache while walking it is allowed. A kept
    // file that the listing does not name stays; only a different checksum drops it.
    for (const DriveFile& kept : m_cache->files())
        if (const auto now = m_listed.constFind(kept.id);
            now != m_listed.constEnd() && now->md5Checksum != kept.md5Checksum) {
            m_cache->remove(kept.id);
            dropped = true;
        }
    if (dropped)
        Q_EMIT keptChanged();
}

void DriveOfflineKeeper::keep(const DriveFile& file) {
    fetch(file, true);
}

void DriveOfflineKeeper::fetch(const DriveFile& file, bool asked) {
    // A repeat call returns silently, without keepFinished, while the first keep is still running.
    if (m_cache->contains(file.id) || m_fetching.contains(file.id))
        return;
    // Without a size and checksum from the listing, a copy could not be checked.
    if (!isDriveFileId(file.id) || !file.size || !file.md5Checksum) {
        finish(file.id, platformError(QStringLiteral("This Drive file cannot be kept offline.")),
               asked);
        return;
    }
    if (!m_cache->fits(*file.size)) {
        finish(file.id,
               platformError(QStringLiteral("This track is larger than the space for "
                                            "music kept offline.")),
               asked);
        return;
    }
    // Marked before the coroutine starts, so a second call during the download stops at the check
    // above.
    m_fetching.insert(file.id);
    QCoro::connect(fetchInto(m_cache, m_drive, m_network, file), this,
                   [this, id = file.id, asked](const Outcome<void>& kept) {
                       // Cleared before finish, so a keepFinished listener can already ask for the
                       // same file again.
                       m_fetching.remove(id);
                       finish(id, kept, asked);
                   });
}

void DriveOfflineKeeper::remove(const QString& fileId) {
    if (!m_cache->contains(fileId))
        return;
    m_cache->remove(fileId);
    Q_EMIT keptChanged();
}

void DriveOfflineKeeper::finish(const QString& fileId, const Outcome<void>& kept, bool asked) {
    if (kept) {
        Q_EMIT keptChanged();
        Q_EMIT keepFinished(fileId, {});
        return;
    }
    // Every failure is logged and reported through keepFinished; failed is raised only when the
    // user asked for the keep.
    qCWarning(lcDrive) << "A Drive track could not be kept offline:" << kept.error().message;
    Q_EMIT keepFinished(fileId, kept.error().message);
    if (asked)
        Q_EMIT failed(kept.error().message);
}
