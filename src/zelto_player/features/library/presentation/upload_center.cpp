/*
 * Turns upload requests into passes over the stored upload queue and keeps the state the interface
 * shows. Requests go through enqueue, which adds to the queue and calls run. run lets one pass go
 * at a time and remembers one more request made meanwhile. pass hands the queue to the runner,
 * whose callbacks update the current title, the progress and the sent titles. When a pass ends,
 * showPassEnd posts the notices and starts the retry timer with a doubling wait. countWaiting,
 * readFailures, setProblem and setCurrent emit changed only when what they hold differs.
 */
#include "upload_center.h"

#include "common/logging.h"
#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

#include <QUrl>

#include <cmath>

UploadCenter::UploadCenter(PendingUploads& queue, GDriveImpl& drive,
                           ZeltoMusicSettingsUsecase& settings, ZeltoSnackbar& notices,
                           Timing timing, QObject* parent)
    : QObject(parent)
    , m_queue(queue)
    , m_drive(drive)
    , m_settings(settings)
    , m_notices(notices)
    , m_timing(timing)
    , m_runner(queue, drive,
               {[this](const PendingUpload& upload) { showStarted(upload); },
                [this](qint64 sent, qint64 total) { showProgress(sent, total); },
                [this](const PendingUpload& upload, const DriveUploadResult& result) {
                    noteSent(upload, result);
                },
                [this](const PendingUpload& upload, const PlatformError&) {
                    // Only the last failing title is kept, for the problem text at the end of the
                    // pass.
                    m_lastFailedTitle = upload.title;
                }})
    , m_nextRetry(timing.firstRetry) {
    m_retry.setSingleShot(true);
    // Retries started by the timer count as unasked, so they go ahead only with a stored grant.
    connect(&m_retry, &QTimer::timeout, this, [this] { run(false); });
    // Counting now lets resume know at start-up whether a queue is left.
    countWaiting();
    readFailures();
}

void UploadCenter::uploadTrack(const QVariant& track) {
    if (!track.canConvert<ZeltoMusicMetaDataModel>()) {
        qCWarning(lcDrive) << "upload asked for something that is not a track:" << track;
        return;
    }
    const auto record = track.value<ZeltoMusicMetaDataModel>();
    const QUrl address(record.playableUrl());
    // A file URL becomes its local path; any other address string is used as it stands.
    const QString path = address.isLocalFile() ? address.toLocalFile() : record.playableUrl();
    if (record.source() != ZeltoMusicSource::local || path.isEmpty()) {
        m_notices.failure(record.title() + QStringLiteral(" is not a file on this computer"));
        return;
    }
    uploadFile(pendingUploadOf(path, record.title(), record.composer(), record.durationMs()));
}

void UploadCenter::uploadFile(const PendingUpload& upload) {
    enqueue({upload}, true);
}

void UploadCenter::retryNow() {
    run(true);
}

void UploadCenter::offerNewFiles(const QList<PendingUpload>& uploads) {
    if (uploads.isEmpty())
        return;
    QCoro::connect(m_settings.getSettings(), this,
                   [this, uploads](const Outcome<ZeltoMusicSettingsModel>& settings) {
                       // A missing sync setting counts as off, and failing settings queue nothing.
                       if (settings && settings->cloudSettings.autoCloudSync.value_or(false))
                           enqueue(uploads, false);
                   });
}

void UploadCenter::resume() {
    // m_waiting is the last count taken, at construction or since, so an empty queue schedules
    // nothing.
    if (m_waiting > 0)
        QTimer::singleShot(m_timing.resumeDelay, this, [this] { run(false); });
}

void UploadCenter::enqueue(const QList<PendingUpload>& uploads, bool userAsked) {
    if (const Outcome<void> added = m_queue.addAll(uploads); !added) {
        m_notices.failure(uploads.size() == 1
                              ? uploads.first().title +
                                    QStringLiteral(" could not be queued for google drive")
                              : QStringLiteral("new tracks could not be queued for google drive"));
        qCWarning(lcDrive).noquote() << added.error().message;
        return;
    }
    countWaiting();
    run(userAsked);
}

void UploadCenter::run(bool userAsked) {
    if (m_passing) {
        m_again = true;
        // Requests during a pass fold into one extra pass, which may ask the user for consent if
        // any of those requests came from the user.
        m_againUserAsked = m_againUserAsked || userAsked;
        return;
    }
    m_passing = true;
    QCoro::connect(pass(userAsked), this,
                   [this, userAsked](const std::optional<Outcome<int>>& pass) {
                       // Cleared first, so that the follow-up run below starts a pass rather than
                       // being folded again.
                       m_passing = false;
                       setCurrent({}, 0);
                       countWaiting();
                       readFailures();
                       if (pass) {
                           showPassEnd(*pass, userAsked);
                           // A failed pass reports 0 sent; a pass that did not start emits
                           // nothing.
                           Q_EMIT passEnded(pass->value_or(0));
                       }
                       if (std::exchange(m_again, false))
                           run(std::exchange(m_againUserAsked, false));
                   });
}

QCoro::Task<std::optional<Outcome<int>>> UploadCenter::pass(bool userAsked) {
    // Unasked, Drive is reached only with a grant already given: no consent page out of the
    // blue.
    if (!userAsked && !co_await m_drive.hasStoredGrant())
        co_return std::nullopt;
    // Stopping the timer keeps a pending retry from queuing one more pass after this one.
    m_retry.stop();
    m_sentTitles.clear();
    m_onlyAlreadyThere = true;
    m_lastFailedTitle.clear();
    Outcome<int> sent = co_await m_runner.runOnce();
    co_return sent;
}

void UploadCenter::showStarted(const PendingUpload& upload) {
    countWaiting();
    setCurrent(upload.title, 0);
}

void UploadCenter::showProgress(qint64 sent, qint64 total) {
    const double share = total > 0 ? double(sent) / double(total) : 0;
    // Whole percents only: a fast upload would otherwise redraw the notice for every chunk.
    if (std::floor(share * 100) != std::floor(m_fraction * 100))
        setCurrent(m_currentTitle, share);
}

void UploadCenter::noteSent(const PendingUpload& upload, const DriveUploadResult& result) {
    m_sentTitles.append(upload.title);
    // Stays true only while every file of the pass was already in Drive; it picks the wording of a
    // single-file notice.
    m_onlyAlreadyThere = m_onlyAlreadyThere && result.alreadyThere;
    countWaiting();
}

void UploadCenter::showPassEnd(const Outcome<int>& pass, bool userAsked) {
    if (m_sentTitles.size() == 1)
        m_notices.success(m_sentTitles.first() +
                          (m_onlyAlreadyThere ? QStringLiteral(" is already in google drive")
                                              : QStringLiteral(" uploaded to google drive")));
    else if (m_sentTitles.size() > 1)
        m_notices.success(QString::number(m_sentTitles.size()) +
                          QStringLiteral(" tracks uploaded to google drive"));
    if (pass) {
        m_nextRetry = m_timing.firstRetry;
        setProblem({});
        return;
    }
    const QString what = m_lastFailedTitle.isEmpty() ? QStringLiteral("the uploads to google drive")
                                                     : m_lastFailedTitle;
    setProblem(what + QStringLiteral(" could not be uploaded. ") + pass.error().message);
    // Automatic tries say so once; the ones after stay quiet until something changes.
    if (userAsked || m_nextRetry == m_timing.firstRetry)
        m_notices.failure(m_problem);
    // With the grant gone only the user can go on, by connecting Drive again.
    if (m_drive.accessEnded())
        return;
    // With firstRetry at 1 minute and longestRetry at 30, the waits run 1, 2, 4, 8, 16, 30, 30
    // minutes, and only the first failure of that run posts a notice unless the user asked.
    m_retry.start(m_nextRetry);
    m_nextRetry = std::min(m_nextRetry * 2, m_timing.longestRetry);
}

void UploadCenter::countWaiting() {
    const Outcome<int> count = m_queue.count();
    // A queue that cannot be counted shows as empty.
    const int waiting = count.value_or(0);
    if (waiting == m_waiting)
        return;
    m_waiting = waiting;
    Q_EMIT changed();
}

void UploadCenter::readFailures() {
    // Enough to say what goes wrong; the count says how many more wait.
    constexpr int shown = 20;
    const Outcome<QList<PendingUpload>> queued = m_queue.all();
    QVariantList failures;
    for (const PendingUpload& upload : queued.value_or(QList<PendingUpload>{})) {
        // Files never tried are left out: only those with a failed attempt are listed.
        if (upload.attempts == 0)
            continue;
        failures.append(QVariantMap{{QStringLiteral("title"), upload.title},
                                    {QStringLiteral("error"), upload.lastError},
                                    {QStringLiteral("attempts"), upload.attempts}});
        if (failures.size() == shown)
            break;
    }
    if (failures == m_failedUploads)
        return;
    m_failedUploads = failures;
    Q_EMIT changed();
}

void UploadCenter::setProblem(const QString& problem) {
    if (problem == m_problem)
        return;
    m_problem = problem;
    Q_EMIT changed();
}

void UploadCenter::setCurrent(const QString& title, double fraction) {
    if (title == m_currentTitle && fraction == m_fraction)
        return;
    m_currentTitle = title;
    m_fraction = fraction;
    Q_EMIT changed();
}
