/*
 * Coordinates the app's yt-dlp: reads the pinned signing key, installs or updates the program
 * through ExtractorReleaseUpdate, and finds or installs a JavaScript runtime, publishing its state
 * as Qt properties and signals. Every job runs between beginJob and endJob. These keep m_busy set
 * while later jobs wait as suspended coroutines, and endJob resumes the next one from the event
 * loop without clearing the flag. ready() sets up on demand and starts a background check once the
 * interval has passed; updateNow() checks at once. A job's error is gathered in m_jobError and
 * published as lastError when the job ends.
 */
#include "managed_extractor.h"

#include "extractor_release_update.h"
#include "extractor_version.h"
#include "js_runtime_locator.h"

#include "common/logging.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
QByteArray readKey(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcExtractor).noquote() << "the signing key" << path << "cannot be read";
        return {};
    }
    // At most 1 MiB is read. A file that cannot be opened yields an empty key after the warning,
    // and construction carries on.
    return file.read(1024 * 1024);
}
} // namespace

// Members initialise in declaration order: m_download uses m_network and m_settings, and
// m_lastCheck reads m_checkRecord, so each is declared before its user.
ManagedExtractor::ManagedExtractor(ManagedExtractorSettings settings, QObject* parent)
    : QObject(parent)
    , m_settings(std::move(settings))
    , m_download(m_network, m_settings.stallTimeout)
    , m_signatureCheck(readKey(m_settings.signingKeyFile), m_settings.signingFingerprint,
                       m_settings.gpgvProgram, m_settings.programTimeout)
    , m_program(m_settings.folder, QStringLiteral("yt-dlp"))
    , m_checkRecord(QDir(m_settings.folder).filePath(QStringLiteral("state.json")))
    , m_deno(m_download, m_settings.denoArchive, m_settings.folder,
             {m_settings.maxRuntimeArchiveBytes, m_settings.maxRuntimeBytes,
              m_settings.programTimeout})
    , m_lastCheck(m_checkRecord.lastCheck()) {}

QCoro::Task<Outcome<ExtractorCommand>> ManagedExtractor::ready() {
    // The first call, or one after the program or runtime went missing, does the set-up as a job
    // and fails with its error.
    if (!isUsable()) {
        co_await beginJob();
        const Outcome<void> prepared = co_await prepare();
        endJob();
        if (!prepared)
            co_return std::unexpected(prepared.error());
    }
    // A due check is not started while another job runs. Its task is not awaited, so this call
    // returns the command without waiting for the check.
    if (isCheckDue() && !m_busy)
        checkInBackground();
    co_return command();
}

QCoro::Task<Outcome<QString>> ManagedExtractor::updateNow() {
    co_await beginJob();
    const Outcome<QString> checked = co_await checkRelease();
    // The runtime is searched for again only when none was found earlier, for example after Deno's
    // install failed.
    if (!m_runtime)
        co_await settleRuntime();
    endJob();
    co_return checked;
}

QCoro::Task<void> ManagedExtractor::beginJob() {
    if (m_busy) {
        // Resumed by endJob, which hands the busy state over as it is.
        co_await JobTurn{*this};
        co_return;
    }
    m_busy = true;
    Q_EMIT busyChanged();
}

void ManagedExtractor::endJob() {
    // lastError reflects only the job that just ended; a successful job leaves m_jobError empty
    // and so clears it.
    if (m_lastError != m_jobError) {
        m_lastError = m_jobError;
        Q_EMIT lastErrorChanged();
    }
    m_jobError.clear();
    if (!m_waitingJobs.empty()) {
        // From the event loop, so the job that ends finishes first.
        const std::coroutine_handle<> next = m_waitingJobs.front();
        m_waitingJobs.pop_front();
        QMetaObject::invokeMethod(
            this, [next] { next.resume(); }, Qt::QueuedConnection);
        return;
    }
    // m_busy is cleared only when nobody waits. Otherwise the resumed job inherits it, so a job
    // that starts in between still queues.
    m_busy = false;
    Q_EMIT busyChanged();
}

bool ManagedExtractor::isUsable() const {
    // Having no runtime still counts as usable, once the search has finished.
    return !m_installedVersion.isEmpty() && m_program.exists() && m_runtimeSettled &&
           (!m_runtime || QFileInfo(m_runtime->path).isExecutable());
}

bool ManagedExtractor::isCheckDue() const {
    // secsTo gives whole seconds. With a checkInterval count of 86400, a check 86399 s ago is not
    // due and one 86400 s ago is. An invalid m_lastCheck, meaning no check was ever recorded, is
    // always due.
    return !m_lastCheck.isValid() ||
           m_lastCheck.secsTo(QDateTime::currentDateTimeUtc()) >= m_settings.checkInterval.count();
}

ExtractorCommand ManagedExtractor::command() const {
    ExtractorCommand command{m_program.path(), {}};
    // Only the runtime found is enabled, so yt-dlp never prefers an unsupported one on the PATH.
    if (m_runtime)
        command.arguments << QStringLiteral("--no-js-runtimes") << QStringLiteral("--js-runtimes")
                          << m_runtime->name + QLatin1Char(':') + m_runtime->path;
    // With a runtime, the arguments read, for example, "--no-js-runtimes --js-runtimes
    // node:/usr/bin/node".
    return command;
}

QCoro::Task<Outcome<void>> ManagedExtractor::prepare() {
    // A program left on disk by an earlier run is adopted only if its --version works; otherwise
    // the version stays empty, and checkRelease below runs.
    if (m_installedVersion.isEmpty() && m_program.exists()) {
        const Outcome<QString> version =
            co_await ExtractorVersion::query(m_program.path(), m_settings.programTimeout);
        if (version) {
            m_installedVersion = *version;
            Q_EMIT installedVersionChanged();
        } else {
            qCWarning(lcExtractor).noquote()
                << "the installed yt-dlp does not run:" << version.error().message;
        }
    }
    // This is also reached when the program file vanished after its version was read.
    if (m_installedVersion.isEmpty() || !m_program.exists()) {
        const Outcome<QString> installed = co_await checkRelease();
        if (!installed)
            co_return std::unexpected(installed.error());
    }
    // A runtime whose file is no longer executable forces a new search.
    if (m_runtime && !QFileInfo(m_runtime->path).isExecutable())
        m_runtimeSettled = false;
    if (!m_runtimeSettled)
        co_await settleRuntime();
    co_return {};
}

QCoro::Task<Outcome<QString>> ManagedExtractor::checkRelease() {
    if (!QDir().mkpath(m_settings.folder)) {
        const QString sentence = QStringLiteral("The folder for yt-dlp could not be made: ") +
                                 m_settings.folder + QLatin1Char('.');
        recordFailure(sentence, false);
        co_return platformError(sentence);
    }
    ExtractorReleaseUpdate update(m_download, m_signatureCheck, m_settings.releaseBase, m_program,
                                  {m_settings.maxExtractorBytes, m_settings.programTimeout});
    const Outcome<ExtractorReleaseCheck> checked = co_await update.run(progressReporter());
    // Progress is reset whatever the outcome, so no download appears in progress after the check.
    setProgress(0, 0);
    // Failed checks count too: a release that cannot be had now is asked for again a period
    // later, not on every call.
    m_lastCheck = QDateTime::currentDateTimeUtc();
    // A failed save is only logged; the time in memory still stops this run from checking again
    // before the interval.
    if (const Outcome<void> saved = m_checkRecord.setLastCheck(m_lastCheck); !saved)
        qCWarning(lcExtractor).noquote() << saved.error().message;
    Q_EMIT lastCheckChanged();
    if (!checked) {
        // tellOnce is false here. checkInBackground announces the failure itself, while ready and
        // updateNow return it to their caller.
        recordFailure(checked.error().message, false);
        co_return std::unexpected(checked.error());
    }
    // A success clears m_lastNotice, so a later repeat of an earlier failure is announced again.
    m_lastNotice.clear();
    if (checked->version != m_installedVersion) {
        m_installedVersion = checked->version;
        Q_EMIT installedVersionChanged();
    }
    co_return checked->version;
}

QCoro::Task<void> ManagedExtractor::settleRuntime() {
    const JsRuntimeLocator locator(m_settings.runtimeSearchPath, m_settings.programTimeout);
    // The order is a runtime in the search folders, then a Deno that m_deno already installed,
    // then downloading Deno.
    std::optional<JsRuntime> runtime = co_await locator.find();
    if (!runtime)
        runtime = co_await m_deno.installed();
    // Deno is downloaded only when the folder exists or can be made. A failed install is announced
    // once and leaves m_runtime empty, which isUsable still accepts.
    if (!runtime && QDir().mkpath(m_settings.folder)) {
        const Outcome<JsRuntime> installed = co_await m_deno.install(progressReporter());
        setProgress(0, 0);
        if (installed)
            runtime = *installed;
        else
            recordFailure(installed.error().message, true);
    }
    // The search counts as settled even without a runtime, so ready does not search on every call;
    // updateNow and background checks retry.
    m_runtimeSettled = true;
    // JsRuntime's defaulted == compares name, version and path, so runtimeChanged fires only on a
    // real change.
    if (runtime != m_runtime) {
        m_runtime = runtime;
        Q_EMIT runtimeChanged();
    }
    if (m_runtime)
        qCInfo(lcExtractor).noquote()
            << "JavaScript runtime:" << m_runtime->name << m_runtime->version << m_runtime->path;
}

QCoro::Task<void> ManagedExtractor::checkInBackground() {
    co_await beginJob();
    const Outcome<QString> checked = co_await checkRelease();
    // The working version stays in use: the user hears of the failure once.
    if (!checked)
        recordFailure(checked.error().message, true);
    // A background check also retries the runtime set-up when none was found before.
    if (!m_runtime)
        co_await settleRuntime();
    endJob();
}

BoundedDownload::Progress ManagedExtractor::progressReporter() {
    return [this](qint64 received, qint64 total) { setProgress(received, total); };
}

void ManagedExtractor::setProgress(qint64 received, qint64 total) {
    m_bytesReceived = received;
    m_bytesTotal = total;
    Q_EMIT progressChanged();
}

void ManagedExtractor::recordFailure(const QString& sentence, bool tellOnce) {
    // The error is set whatever tellOnce says, so endJob publishes it as lastError.
    m_jobError = sentence;
    // Repeating the same sentence stays silent until a successful check clears m_lastNotice.
    if (tellOnce && sentence != m_lastNotice) {
        m_lastNotice = sentence;
        Q_EMIT notice(sentence);
    }
}
