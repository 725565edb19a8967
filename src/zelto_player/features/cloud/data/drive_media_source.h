#pragma once

#include "zelto_player/core/audio_player/domain/track_source.h"

#include <QUrl>

#include <memory>
#include <optional>

class DriveDurations;
class DriveOfflineCache;
class GDrive;

// Plays a Drive track through the Drive API's media download of its file, signed in with
// the bearer token in a request header: the direct-download address of the track record
// only serves files shared publicly. A track kept offline plays from its copy on disk, with
// no sign-in.
class DriveMediaSource final : public TrackSource {
public:
    // driveBase: the Google APIs root; driveDownloadPrefix: the address a track's id follows;
    // defaultAlbumArtUrl: the cover of every Drive track; durations: where the lengths the
    // engine finds are kept (none: not kept); offline: the copies kept on disk (none: always
    // streamed).
    DriveMediaSource(std::shared_ptr<GDrive> drive, QUrl driveBase, QString driveDownloadPrefix,
                     QString defaultAlbumArtUrl, std::shared_ptr<DriveDurations> durations = {},
                     std::shared_ptr<DriveOfflineCache> offline = {});

    ZeltoMusicSource source() const override { return ZeltoMusicSource::gDrive; }
    // Announced as the file's title with the placeholder cover and the length the engine finds.
    QCoro::Task<Outcome<ResolvedTrack>> resolve(ZeltoMusicMetaDataModel track) override;
    // The signed-in media download of the track's file.
    QCoro::Task<Outcome<MediaRequest>> mediaRequestFor(QString playableUrl);
    QCoro::Task<Outcome<MediaRequest>> downloadRequestFor(QString fileId);
    // The Drive file id in a track's address; nothing when it is not a Drive file's.
    std::optional<QString> fileIdOf(const QString& playableUrl) const;

private:
    std::shared_ptr<GDrive> m_drive;
    QUrl m_driveBase;
    QString m_driveDownloadPrefix;
    QString m_defaultAlbumArtUrl;
    std::shared_ptr<DriveDurations> m_durations;
    std::shared_ptr<DriveOfflineCache> m_offline;
};
