/*
 * Turns a Drive track into something the engine can play. resolve prefers a copy kept offline;
 * otherwise it builds a signed-in media download through mediaRequestFor and downloadRequestFor,
 * using the client that GDrive authenticates. fileIdOf is the single gate from a track's address
 * to a Drive file id. The resolved track carries a callback that stores the length the engine
 * finds.
 */
#include "drive_media_source.h"

#include "drive_answer.h"
#include "drive_durations.h"
#include "drive_offline_cache.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QUrlQuery>

DriveMediaSource::DriveMediaSource(std::shared_ptr<GDrive> drive, QUrl driveBase,
                                   QString driveDownloadPrefix, QString defaultAlbumArtUrl,
                                   std::shared_ptr<DriveDurations> durations,
                                   std::shared_ptr<DriveOfflineCache> offline)
    : m_drive(std::move(drive))
    , m_driveBase(std::move(driveBase))
    , m_driveDownloadPrefix(std::move(driveDownloadPrefix))
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl))
    , m_durations(std::move(durations))
    , m_offline(std::move(offline)) {}

QCoro::Task<Outcome<ResolvedTrack>> DriveMediaSource::resolve(ZeltoMusicMetaDataModel track) {
    const std::optional<QString> fileId = fileIdOf(track.playableUrl());
    const std::optional<QString> kept =
        fileId && m_offline ? m_offline->playFrom(*fileId) : std::nullopt;
    Outcome<MediaRequest> media;
    if (kept)
        media = MediaRequest{QUrl::fromLocalFile(*kept), {}};
    else
        media = co_await mediaRequestFor(track.playableUrl());
    if (!media)
        co_return std::unexpected(media.error());
    ZeltoMusicMetaDataModel announced(track.title(), QStringLiteral("unknown"), 0,
                                      QStringLiteral(".mp3"), track.source(), {},
                                      track.playableUrl(), m_defaultAlbumArtUrl, 0);
    ResolvedTrack resolved{std::move(*media), std::move(announced), true, {}};
    // The engine's length is kept for the file's row and its next play.
    if (m_durations)
        resolved.onEngineLength = [durations = m_durations, id = *fileId](auto length) {
            durations->keep(id, std::chrono::duration_cast<std::chrono::milliseconds>(length));
        };
    co_return resolved;
}

QCoro::Task<Outcome<MediaRequest>> DriveMediaSource::mediaRequestFor(QString playableUrl) {
    const std::optional<QString> fileId = fileIdOf(playableUrl);
    if (!fileId)
        co_return platformError(QStringLiteral("This is not the address of a Google Drive file."));
    Outcome<MediaRequest> media = co_await downloadRequestFor(*fileId);
    co_return media;
}

QCoro::Task<Outcome<MediaRequest>> DriveMediaSource::downloadRequestFor(QString fileId) {
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client =
        co_await m_drive->authenticateClient();
    if (!client)
        co_return std::unexpected(client.error());
    const Outcome<RequestHeader> authorization = co_await (*client)->authorizationHeader();
    if (!authorization)
        co_return std::unexpected(authorization.error());
    // QUrl::resolved keeps the base's last path segment only when the base ends in '/'; otherwise
    // that segment is replaced. setQuery replaces any query, and alt=media asks Drive for the
    // file's content rather than its metadata.
    QUrl media = m_driveBase.resolved(QUrl(QStringLiteral("drive/v3/files/") + fileId));
    media.setQuery(QStringLiteral("alt=media"));
    co_return MediaRequest{media, {{authorization->name, authorization->value}}};
}

std::optional<QString> DriveMediaSource::fileIdOf(const QString& playableUrl) const {
    if (!playableUrl.startsWith(m_driveDownloadPrefix))
        return std::nullopt;
    // The prefix followed by "abc_1" gives "abc_1"; the prefix alone gives an empty id, which
    // isDriveFileId refuses.
    const QString id = playableUrl.mid(m_driveDownloadPrefix.size());
    return isDriveFileId(id) ? std::optional(id) : std::nullopt;
}
