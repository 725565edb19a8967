#include "g_drive_listing.h"

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/utils/logging.h"

#include <QPointer>
#include <QVariantMap>

#include <chrono>

GDriveListing::GDriveListing(std::shared_ptr<GDrive> drive, QString driveDownloadPrefix,
                             QString defaultAlbumArtUrl, QObject* parent)
    : QObject(parent)
    , m_drive(std::move(drive))
    , m_driveDownloadPrefix(std::move(driveDownloadPrefix))
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl)) {}

QVariantList GDriveListing::items() const {
    QVariantList items;
    for (const DriveFile& file : m_files)
        items.append(
            QVariantMap{{QStringLiteral("id"), file.id},
                        {QStringLiteral("name"), file.name.value_or(QString())},
                        {QStringLiteral("mimeType"), file.mimeType},
                        {QStringLiteral("thumbnailLink"), file.thumbnailLink.value_or(QString())}});
    return items;
}

void GDriveListing::reload() {
    load(++m_latestRequest);
}

QVariant GDriveListing::trackFor(int index) const {
    if (index < 0 || index >= m_files.size())
        return {};
    const DriveFile& file = m_files.at(index);
    // The duration is a placeholder until the engine knows the file's length.
    return QVariant::fromValue(ZeltoMusicMetaDataModel(
        file.name.value_or(QString()), QStringLiteral("unknown"), 0, QStringLiteral(".mp3"),
        ZeltoMusicSource::gDrive, std::chrono::seconds(1),
        m_driveDownloadPrefix + (file.id.isEmpty() ? QStringLiteral("null") : file.id),
        m_defaultAlbumArtUrl, 0));
}

QCoro::Task<void> GDriveListing::load(quint64 request) {
    const QPointer<GDriveListing> self(this);
    const std::shared_ptr<GDrive> drive = m_drive;
    m_loading = true;
    m_failed = false;
    m_files.clear();
    Q_EMIT changed();
    const Outcome<QList<DriveFile>> listing = co_await drive->retrieveAllAudioFiles();
    if (!self || request != m_latestRequest)
        co_return;
    if (!listing)
        qCWarning(lcDrive) << "Listing the Drive folder failed:" << listing.error().message;
    m_loading = false;
    m_failed = !listing;
    m_files = listing.value_or(QList<DriveFile>());
    Q_EMIT changed();
}
