/*
 * Runs the cloud screen's listing. Each reload gives a request a number, clears the rows and asks
 * the gateway for every audio file. Only the answer to the latest number is shown, and it sets a
 * status of loaded, cancelled, offline or failed, announced through changed(). An optional offline
 * keeper gives the cached files for when Drive is out of reach and the ids to mark as kept. The
 * gateway's consent cancellation tells whether a sign-in waits in the browser.
 */
#include "g_drive_listing.h"

#include "zelto_player/features/cloud/data/drive_answer.h"
#include "zelto_player/features/cloud/data/drive_durations.h"
#include "zelto_player/features/cloud/data/drive_offline_keeper.h"

#include "common/logging.h"
#include "platform/google_oauth/consent_cancellation.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <chrono>

GDriveListing::GDriveListing(std::shared_ptr<GDrive> drive, QString driveDownloadPrefix,
                             QString defaultAlbumArtUrl, std::shared_ptr<DriveDurations> durations,
                             QObject* parent)
    : QObject(parent)
    , m_drive(std::move(drive))
    , m_durations(std::move(durations))
    , m_consent(m_drive->consentCancellation())
    , m_driveDownloadPrefix(std::move(driveDownloadPrefix))
    , m_defaultAlbumArtUrl(std::move(defaultAlbumArtUrl))
    , m_items(new DriveFileModel(this)) {
    // A gateway without a consent cancellation leaves waitingForBrowser false and tracks no
    // cancelled request.
    if (!m_consent)
        return;
    connect(m_consent, &ConsentCancellation::waitingChanged, this, &GDriveListing::changed);
    // Connected before any consent flow connects its listener, so the waiting request is
    // marked before the cancel ends it.
    connect(m_consent, &ConsentCancellation::cancelRequested, this, [this] {
        // A request is marked only while it is still loading and the browser waits, so its later
        // failure reads as cancelled rather than failed.
        if (loading() && m_consent->isWaiting())
            m_cancelledRequest = m_latestRequest;
    });
}

bool GDriveListing::waitingForBrowser() const {
    return m_consent && m_consent->isWaiting();
}

void GDriveListing::reload() {
    // The pre-increment numbers requests from 1, so the initial m_cancelledRequest of 0 never
    // matches a real request.
    load(++m_latestRequest);
}

void GDriveListing::cancelConsent() {
    if (m_consent)
        m_consent->cancel();
}

void GDriveListing::keepOfflineWith(DriveOfflineKeeper* keeper) {
    m_offline = keeper;
    connect(keeper, &DriveOfflineKeeper::keptChanged, this, [this] {
        // While offline the rows are the cache itself, so they are rebuilt from it whenever the
        // kept set changes.
        if (showingOffline())
            showFiles(m_offline->cache().files());
        markKept();
    });
}

std::optional<DriveFile> GDriveListing::fileAt(int index) const {
    const QList<DriveFile>& files = m_items->files();
    if (index < 0 || index >= files.size())
        return std::nullopt;
    return files.at(index);
}

void GDriveListing::keepOffline(int index) {
    if (const std::optional<DriveFile> file = fileAt(index); file && m_offline)
        m_offline->keep(*file);
}

void GDriveListing::removeOffline(int index) {
    if (const std::optional<DriveFile> file = fileAt(index); file && m_offline)
        m_offline->remove(file->id);
}

QVariant GDriveListing::trackFor(int index) const {
    const std::optional<DriveFile> found = fileAt(index);
    if (!found)
        return {};
    // The length falls back to one second, and an empty id to the text null, so the record always
    // has a length and a path beyond the prefix.
    const DriveFile& file = *found;
    // Without a known length, a placeholder until the engine reports the file's.
    return QVariant::fromValue(ZeltoMusicMetaDataModel(
        file.name.value_or(QString()), QStringLiteral("unknown"), 0, QStringLiteral(".mp3"),
        ZeltoMusicSource::gDrive, lengthOf(file).value_or(std::chrono::seconds(1)),
        m_driveDownloadPrefix + (file.id.isEmpty() ? QStringLiteral("null") : file.id),
        m_defaultAlbumArtUrl, 0));
}

std::optional<std::chrono::milliseconds> GDriveListing::lengthOf(const DriveFile& file) const {
    // A length written on the file wins over one found on an earlier play; without a durations
    // store an unwritten length stays unknown.
    if (const auto written = durationFromAppProperties(file))
        return written;
    return m_durations ? m_durations->find(file.id) : std::nullopt;
}

void GDriveListing::load(quint64 request) {
    m_status = Status::loading;
    m_notConfigured = false;
    m_accessEnded = false;
    m_failureText.clear();
    // The rows are cleared at once, so a stale listing never shows while the new one loads.
    m_items->setFiles({});
    Q_EMIT changed();
    // The gateway stays alive until its answer is in, even if this listing goes first.
    QCoro::connect(m_drive->retrieveAllAudioFiles(), this,
                   [this, request, drive = m_drive](Outcome<QList<DriveFile>> listing) {
                       // An answer to a request that has been superseded is dropped, e.g. after
                       // reloads 1 and 2, a late answer to 1 is ignored.
                       if (request == m_latestRequest)
                           show(request, std::move(listing));
                   });
}

void GDriveListing::show(quint64 request, Outcome<QList<DriveFile>> listing) {
    if (listing) {
        m_status = Status::loaded;
        if (m_offline)
            m_offline->know(*listing);
        showFiles(std::move(*listing));
    } else if (request == m_cancelledRequest) {
        m_status = Status::cancelled;
    } else if (listing.error().unreachable && m_offline && !m_offline->cache().files().isEmpty()) {
        qCInfo(lcDrive) << "Drive is out of reach; showing the tracks kept offline";
        m_status = Status::offline;
        m_failureText = listing.error().message;
        showFiles(m_offline->cache().files());
    } else {
        qCWarning(lcDrive) << "Listing the Drive folder failed:" << listing.error().message;
        m_status = Status::failed;
        // These flags are read from the gateway only on failure; load cleared them, so success and
        // offline leave them false.
        m_notConfigured = m_drive->setupProblem().has_value();
        m_accessEnded = m_drive->accessEnded();
        m_failureText = listing.error().message;
    }
    Q_EMIT changed();
}

void GDriveListing::showFiles(QList<DriveFile> files) {
    QList<qint64> lengthsMs;
    for (const DriveFile& file : files)
        lengthsMs.append(lengthOf(file).value_or(std::chrono::milliseconds(0)).count());
    m_items->setFiles(std::move(files), std::move(lengthsMs));
    markKept();
}

void GDriveListing::markKept() {
    // Without a keeper the kept set is empty, which clears every offline mark.
    QSet<QString> kept;
    if (m_offline)
        for (const DriveFile& file : m_offline->cache().files())
            kept.insert(file.id);
    m_items->setKept(std::move(kept));
}
