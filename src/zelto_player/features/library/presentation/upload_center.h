#pragma once

#include "zelto_player/features/library/domain/pending_upload_runner.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <QVariant>

#include <chrono>
#include <optional>

class GDriveImpl;
class ZeltoMusicSettingsUsecase;
class ZeltoSnackbar;

// The uploads to the app's Drive folder as the user sees them: files asked for from a menu,
// new files sent by themselves when the user turned automatic sync on, the queue left from
// an earlier run, and the file being sent with its progress. A failed pass is tried again
// later by itself, sooner when the user asks. What keeps failing is kept here for the uploads
// list, where it stays until a pass goes through, rather than in a notice.
class UploadCenter : public QObject {
    Q_OBJECT
    // A file is being sent: its title and the share of it Drive holds (0 to 1).
    Q_PROPERTY(bool active READ active NOTIFY changed)
    Q_PROPERTY(QString currentTitle READ currentTitle NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    // Files in the queue, the one being sent included.
    Q_PROPERTY(int waiting READ waiting NOTIFY changed)
    // Why the last pass failed; empty once one went through.
    Q_PROPERTY(QString problem READ problem NOTIFY changed)
    // The waiting files that failed before, the first few: each a map of its "title", its
    // "error" and its failed "attempts".
    Q_PROPERTY(QVariantList failedUploads READ failedUploads NOTIFY changed)

public:
    struct Timing {
        // After a failed pass, the wait before the next, doubled each time up to the longest.
        std::chrono::milliseconds firstRetry{std::chrono::minutes(1)};
        std::chrono::milliseconds longestRetry{std::chrono::minutes(30)};
        // A queue left from an earlier run waits this long after start-up.
        std::chrono::milliseconds resumeDelay{std::chrono::seconds(5)};
    };

    UploadCenter(PendingUploads& queue, GDriveImpl& drive, ZeltoMusicSettingsUsecase& settings,
                 ZeltoSnackbar& notices, Timing timing, QObject* parent = nullptr);
    UploadCenter(PendingUploads& queue, GDriveImpl& drive, ZeltoMusicSettingsUsecase& settings,
                 ZeltoSnackbar& notices, QObject* parent = nullptr)
        : UploadCenter(queue, drive, settings, notices, Timing{}, parent) {}

    bool active() const { return !m_currentTitle.isEmpty(); }
    QString currentTitle() const { return m_currentTitle; }
    double fraction() const { return m_fraction; }
    int waiting() const { return m_waiting; }
    QString problem() const { return m_problem; }
    QVariantList failedUploads() const { return m_failedUploads; }

    // "upload to Drive" on a row: a track record of a local file.
    Q_INVOKABLE void uploadTrack(const QVariant& track);
    // Sends what waits now, asking for Google's consent if need be.
    Q_INVOKABLE void retryNow();
    // The user's wish for one file (Google's consent is asked for when Drive is not connected).
    void uploadFile(const PendingUpload& upload);
    // Files new to the computer (a finished download, new library tracks): queued only when the
    // user turned automatic sync on, and sent only while Drive is connected.
    void offerNewFiles(const QList<PendingUpload>& uploads);
    // The queue left from an earlier run goes out a moment after start-up when Drive is
    // connected.
    void resume();

Q_SIGNALS:
    void changed();
    // A pass over the queue ended; `sent` files are now in the folder.
    void passEnded(int sent);

private:
    void enqueue(const QList<PendingUpload>& uploads, bool userAsked);
    void run(bool userAsked);
    // Absent when the pass did not start (unasked, with Drive not connected).
    QCoro::Task<std::optional<Outcome<int>>> pass(bool userAsked);
    void showStarted(const PendingUpload& upload);
    void showProgress(qint64 sent, qint64 total);
    void noteSent(const PendingUpload& upload, const DriveUploadResult& result);
    void showPassEnd(const Outcome<int>& pass, bool userAsked);
    void countWaiting();
    void readFailures();
    void setProblem(const QString& problem);
    void setCurrent(const QString& title, double fraction);

    PendingUploads& m_queue;
    GDriveImpl& m_drive;
    ZeltoMusicSettingsUsecase& m_settings;
    ZeltoSnackbar& m_notices;
    Timing m_timing;
    PendingUploadRunner m_runner;
    QTimer m_retry;
    std::chrono::milliseconds m_nextRetry;
    bool m_passing = false;
    // Asked for while a pass ran: one more pass follows it (by the user: consent may open).
    bool m_again = false;
    bool m_againUserAsked = false;
    QString m_currentTitle;
    double m_fraction = 0;
    int m_waiting = 0;
    QString m_problem;
    QVariantList m_failedUploads;
    // What the running pass sent, for its closing notice.
    QStringList m_sentTitles;
    QString m_lastFailedTitle;
    bool m_onlyAlreadyThere = true;
};
