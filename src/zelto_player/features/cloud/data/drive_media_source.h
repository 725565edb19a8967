#pragma once

#include "common/media_request.h"

#include <QUrl>

#include <memory>

class GDrive;

// Plays a Drive track through the Drive API's media download of its file, signed in with
// the bearer token in a request header: the direct-download address of the track record
// only serves files shared publicly.
class DriveMediaSource final : public AuthorizedMediaSource {
public:
    // driveBase: the Google APIs root; driveDownloadPrefix: the address a track's id follows.
    DriveMediaSource(std::shared_ptr<GDrive> drive, QUrl driveBase, QString driveDownloadPrefix);

    QCoro::Task<Outcome<MediaRequest>> mediaRequestFor(QString playableUrl) override;

private:
    std::optional<QString> fileIdOf(const QString& playableUrl) const;

    std::shared_ptr<GDrive> m_drive;
    QUrl m_driveBase;
    QString m_driveDownloadPrefix;
};
