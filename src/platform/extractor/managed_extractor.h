#pragma once

#include "bounded_download.h"
#include "deno_installer.h"
#include "extractor_command.h"
#include "gpgv_signature_check.h"
#include "installed_program.h"
#include "js_runtime.h"
#include "managed_extractor_settings.h"
#include "update_check_record.h"

#include "common/platform_error.h"

#include <QCoroTask>
#include <QDateTime>
#include <QNetworkAccessManager>
#include <QObject>

#include <coroutine>
#include <deque>
#include <optional>

// The app's own yt-dlp: installed from the publisher's release on first use, checked for an
// update at most once per check interval (and at once on request), each download verified
// against the publisher's signed checksums before it replaces the working version, and handed
// a JavaScript runtime (one on the PATH, else Deno downloaded beside it).
//
// One job runs at a time (install, update check, runtime set-up): calls that need one while it
// runs wait for it and share its result. Lives as long as the app; it must not be destroyed
// while busy.
class ManagedExtractor : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString installedVersion READ installedVersion NOTIFY installedVersionChanged)
    Q_PROPERTY(QDateTime lastCheck READ lastCheck NOTIFY lastCheckChanged)
    Q_PROPERTY(QString runtimeName READ runtimeName NOTIFY runtimeChanged)
    Q_PROPERTY(QString runtimeVersion READ runtimeVersion NOTIFY runtimeChanged)
    Q_PROPERTY(QString runtimePath READ runtimePath NOTIFY runtimeChanged)
    Q_PROPERTY(bool busy READ isBusy NOTIFY busyChanged)
    Q_PROPERTY(qint64 bytesReceived READ bytesReceived NOTIFY progressChanged)
    Q_PROPERTY(qint64 bytesTotal READ bytesTotal NOTIFY progressChanged)
    Q_PROPERTY(QString lastError READ lastError NOTIFY lastErrorChanged)

public:
    explicit ManagedExtractor(ManagedExtractorSettings settings, QObject* parent = nullptr);

    // The command for a yt-dlp call. The first call installs yt-dlp (and finds or installs a
    // JavaScript runtime) and waits for it; later ones return at once, starting the periodic
    // update check in the background when it is due.
    [[nodiscard]] QCoro::Task<Outcome<ExtractorCommand>> ready();
    // Checks the release now (e.g. after an error that OutdatedExtractorSigns recognises) and
    // returns the version in use; an error says why the update failed.
    [[nodiscard]] QCoro::Task<Outcome<QString>> updateNow();

    QString installedVersion() const { return m_installedVersion; }
    QDateTime lastCheck() const { return m_lastCheck; }
    QString runtimeName() const { return m_runtime ? m_runtime->name : QString(); }
    QString runtimeVersion() const { return m_runtime ? m_runtime->version : QString(); }
    QString runtimePath() const { return m_runtime ? m_runtime->path : QString(); }
    bool isBusy() const { return m_busy; }
    qint64 bytesReceived() const { return m_bytesReceived; }
    qint64 bytesTotal() const { return m_bytesTotal; } // -1 when the server did not say
    QString lastError() const { return m_lastError; }

Q_SIGNALS:
    void installedVersionChanged();
    void lastCheckChanged();
    void runtimeChanged();
    void busyChanged();
    void progressChanged();
    void lastErrorChanged();
    // A failure of a background check or set-up, while the working version stays in use: said
    // once, not again until the same thing has succeeded in between.
    void notice(const QString& sentence);

private:
    // Waits, when a job runs, until that job hands over to this one.
    struct JobTurn {
        ManagedExtractor& extractor;
        bool await_ready() const noexcept { return !extractor.m_busy; }
        void await_suspend(std::coroutine_handle<> waiting) {
            extractor.m_waitingJobs.push_back(waiting);
        }
        void await_resume() const noexcept {}
    };

    QCoro::Task<void> beginJob();
    void endJob();
    bool isUsable() const;
    bool isCheckDue() const;
    ExtractorCommand command() const;

    QCoro::Task<Outcome<void>> prepare();
    QCoro::Task<Outcome<QString>> checkRelease();
    QCoro::Task<void> settleRuntime();
    QCoro::Task<void> checkInBackground();

    BoundedDownload::Progress progressReporter();
    void setProgress(qint64 received, qint64 total);
    void recordFailure(const QString& sentence, bool tellOnce);

    ManagedExtractorSettings m_settings;
    QNetworkAccessManager m_network;
    BoundedDownload m_download;
    GpgvSignatureCheck m_signatureCheck;
    InstalledProgram m_program;
    UpdateCheckRecord m_checkRecord;
    DenoInstaller m_deno;

    QString m_installedVersion;
    QDateTime m_lastCheck;
    std::optional<JsRuntime> m_runtime;
    bool m_runtimeSettled = false;
    bool m_busy = false;
    std::deque<std::coroutine_handle<>> m_waitingJobs;
    qint64 m_bytesReceived = 0;
    qint64 m_bytesTotal = 0;
    QString m_lastError;
    QString m_jobError;
    QString m_lastNotice;
};
