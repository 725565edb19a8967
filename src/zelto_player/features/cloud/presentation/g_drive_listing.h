#pragma once

#include "drive_file_model.h"

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QObject>
#include <QPointer>
#include <QVariant>

#include <memory>

// The cloud screen's view of the app's Drive folder: the latest listing and the track
// record of a tapped item, whether a sign-in waits for the browser, and why a listing failed.
class DriveDurations;
class DriveOfflineKeeper;

class GDriveListing : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool loading READ loading NOTIFY changed)
    // The latest listing failed (not set up included); a cancelled sign-in is no failure.
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(bool notConfigured READ notConfigured NOTIFY changed)
    // Google ended the stored grant (revoked, or expired): the user connects Drive again.
    Q_PROPERTY(bool accessEnded READ accessEnded NOTIFY changed)
    // The gateway's sentence for the latest failure; the one to show when not configured or
    // when access ended.
    Q_PROPERTY(QString failureText READ failureText NOTIFY changed)
    // The user cancelled the Google sign-in that the latest listing waited for.
    Q_PROPERTY(bool cancelled READ cancelled NOTIFY changed)
    // A Google sign-in of the gateway waits for the user's answer in the browser.
    Q_PROPERTY(bool waitingForBrowser READ waitingForBrowser NOTIFY changed)
    // Drive could not be reached: the rows are the tracks kept offline.
    Q_PROPERTY(bool showingOffline READ showingOffline NOTIFY changed)
    // The files of the latest listing; no rows while it loads or after it failed.
    Q_PROPERTY(QAbstractItemModel* items READ items CONSTANT)

public:
    // durations: the lengths the engine found for files that carry none (none: unknown).
    GDriveListing(std::shared_ptr<GDrive> drive, QString driveDownloadPrefix,
                  QString defaultAlbumArtUrl, std::shared_ptr<DriveDurations> durations = {},
                  QObject* parent = nullptr);

    bool loading() const { return m_status == Status::loading; }
    bool failed() const { return m_status == Status::failed; }
    bool notConfigured() const { return m_notConfigured; }
    bool accessEnded() const { return m_accessEnded; }
    QString failureText() const { return m_failureText; }
    bool cancelled() const { return m_status == Status::cancelled; }
    bool showingOffline() const { return m_status == Status::offline; }
    bool waitingForBrowser() const;
    DriveFileModel* items() const { return m_items; }

    // Asks for a new listing; the answer of the latest request is the one shown.
    Q_INVOKABLE void reload();
    // Ends every sign-in that waits for the browser; the listing that waited reports cancelled.
    Q_INVOKABLE void cancelConsent();
    // The ZeltoMusicMetaDataModel to play for the item at `index`; invalid when there is none.
    Q_INVOKABLE QVariant trackFor(int index) const;
    // Keeps a copy of the item at `index` on disk, or removes it.
    Q_INVOKABLE void keepOffline(int index);
    Q_INVOKABLE void removeOffline(int index);

    // Marks the kept rows, and shows them when Drive cannot be reached.
    void keepOfflineWith(DriveOfflineKeeper* keeper);

Q_SIGNALS:
    void changed();

private:
    enum class Status { idle, loading, loaded, failed, cancelled, offline };

    // From the file's appProperties, else as the engine found it on an earlier play.
    std::optional<std::chrono::milliseconds> lengthOf(const DriveFile& file) const;
    void load(quint64 request);
    void show(quint64 request, Outcome<QList<DriveFile>> listing);
    void showFiles(QList<DriveFile> files);
    void markKept();
    std::optional<DriveFile> fileAt(int index) const;

    std::shared_ptr<GDrive> m_drive;
    std::shared_ptr<DriveDurations> m_durations;
    QPointer<ConsentCancellation> m_consent;
    QPointer<DriveOfflineKeeper> m_offline;
    QString m_driveDownloadPrefix;
    QString m_defaultAlbumArtUrl;
    DriveFileModel* m_items;
    quint64 m_latestRequest = 0;
    quint64 m_cancelledRequest = 0;
    Status m_status = Status::idle;
    bool m_notConfigured = false;
    bool m_accessEnded = false;
    QString m_failureText;
};
