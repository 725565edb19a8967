#include "drive_media_source.h"

#include "drive_durations.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QRegularExpression>
#include <QUrlQuery>

DriveMediaSource::DriveMediaSource(std::shared_ptr<GDrive> drive, QUrl driveBase,
                                   QString driveDownloadPrefix, QString defaultAlbumArtUrl,
                                   std::shared_ptr<DriveDurations> durations)
    : m_drive(std::move(drive))
    , m_driveBase(std::move(driveBase))
    , m_driveDownloadPrefix(std::move(driveDownloadPrefix))
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl))
    , m_durations(std::move(durations)) {}

QCoro::Task<Outcome<ResolvedTrack>> DriveMediaSource::resolve(ZeltoMusicMetaDataModel track) {
    Outcome<MediaRequest> media = co_await mediaRequestFor(track.playableUrl());
    if (!media)
        co_return std::unexpected(media.error());
    ZeltoMusicMetaDataModel announced(track.title(), QStringLiteral("unknown"), 0,
                                      QStringLiteral(".mp3"), track.source(), {},
                                      track.playableUrl(), m_defaultAlbumArtUrl, 0);
    ResolvedTrack resolved{std::move(*media), std::move(announced), true, {}};
    // The engine's length is kept for the file's row and its next play.
    if (m_durations)
        resolved.onEngineLength = [durations = m_durations,
                                   id = *fileIdOf(track.playableUrl())](auto length) {
            durations->keep(id, std::chrono::duration_cast<std::chrono::milliseconds>(length));
        };
    co_return resolved;
}

QCoro::Task<Outcome<MediaRequest>> DriveMediaSource::mediaRequestFor(QString playableUrl) {
    const std::optional<QString> fileId = fileIdOf(playableUrl);
    if (!fileId)
        co_return platformError(QStringLiteral("This is not the address of a Google Drive file."));
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> client =
        co_await m_drive->authenticateClient();
    if (!client)
        co_return std::unexpected(client.error());
    const Outcome<RequestHeader> authorization = co_await (*client)->authorizationHeader();
    if (!authorization)
        co_return std::unexpected(authorization.error());
    QUrl media = m_driveBase.resolved(QUrl(QStringLiteral("drive/v3/files/") + *fileId));
    media.setQuery(QStringLiteral("alt=media"));
    co_return MediaRequest{media, {{authorization->name, authorization->value}}};
}

std::optional<QString> DriveMediaSource::fileIdOf(const QString& playableUrl) const {
    if (!playableUrl.startsWith(m_driveDownloadPrefix))
        return std::nullopt;
    // Drive ids are letters, digits, '-' and '_'; anything else must not reach the API path.
    static const QRegularExpression driveId(QStringLiteral("^[A-Za-z0-9_-]+$"));
    const QString id = playableUrl.mid(m_driveDownloadPrefix.size());
    return driveId.match(id).hasMatch() ? std::optional(id) : std::nullopt;
}
