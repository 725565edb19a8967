/*
 * Keeps secrets through QtKeychain jobs, one job at a time. read, write, remove and check each
 * create a job for the service and key, then await run, which queues the job and suspends until it
 * emits finished. startNext starts queued jobs in order and is called back by each job's finished
 * signal; m_running says whether a start is scheduled or a job is running. Job errors become
 * PlatformErrors naming the key, or, in check, a KeyringCheck sorted into missing, locked or
 * failing.
 */
#include "keychain_secure_storage.h"

#include "common/logging.h"

#include <QCoroSignal>
#include <qt6keychain/keychain.h>

namespace {
// NoBackendAvailable gets its own wording; any other error is reported as a refusal, with the
// keyring's text appended.
PlatformError keychainError(const QKeychain::Job& job, const QString& key) {
    if (job.error() == QKeychain::NoBackendAvailable)
        return {QStringLiteral("The system keyring is not available, so \"%1\" cannot be "
                               "accessed: %2")
                    .arg(key, job.errorString())};
    return {QStringLiteral("The system keyring refused access to \"%1\": %2")
                .arg(key, job.errorString())};
}

// Written once: a locked keyring may answer a read of an absent key without asking to unlock,
// so only a write shows that values can be kept.
const QString checkKey = QStringLiteral("keyringCheck");

KeyringCheck checkOf(const QKeychain::Job& job) {
    const QString detail = job.errorString();
    // libsecret reports a bus without a Secret Service as a D-Bus error, not as a missing backend.
    if (job.error() == QKeychain::NoBackendAvailable ||
        detail.contains(QLatin1String("org.freedesktop.secrets")) ||
        detail.contains(QLatin1String("ServiceUnknown")))
        return {KeyringProblem::Missing, detail};
    if (job.error() == QKeychain::AccessDeniedByUser || job.error() == QKeychain::AccessDenied)
        return {KeyringProblem::Locked, detail};
    return {KeyringProblem::Failing, detail};
}

// Jobs finish inside their own signal, so they are released with deleteLater.
struct LaterDeleter {
    void operator()(QObject* object) const { object->deleteLater(); }
};
template <typename JobType> using JobPtr = std::unique_ptr<JobType, LaterDeleter>;

template <typename JobType> JobPtr<JobType> newJob(const QString& service, const QString& key) {
    // Auto-delete is off because the JobPtr owns the job. The insecure fallback is off, so no
    // value is written anywhere but the keyring.
    JobPtr<JobType> job(new JobType(service));
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}
} // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, QObject* parent)
    : QObject(parent)
    , m_service(std::move(service)) {}

QCoro::Task<void> KeychainSecureStorage::run(QKeychain::Job* job) {
    // Only a call that finds nothing running schedules startNext; later calls just queue, and the
    // running chain reaches their jobs.
    m_pending.enqueue(job);
    if (!m_running) {
        m_running = true;
        // Started from the event loop, after this coroutine waits for the job's signal.
        QMetaObject::invokeMethod(this, &KeychainSecureStorage::startNext, Qt::QueuedConnection);
    }
    // Resumes when the job emits finished, whether it succeeded or failed; the caller then reads
    // the job's error.
    co_await qCoro(job, &QKeychain::Job::finished);
}

void KeychainSecureStorage::startNext() {
    // Cleared first, so that if every queued job has vanished, the next call to run schedules
    // startNext again.
    m_running = false;
    while (!m_pending.isEmpty()) {
        // Queued entries are QPointers: a job deleted while it waits reads as null and is skipped.
        QPointer<QKeychain::Job> job = m_pending.dequeue();
        if (!job)
            continue;
        m_running = true;
        // Queued, so the next job starts from the event loop and not inside this job's finished
        // signal.
        connect(job, &QKeychain::Job::finished, this, &KeychainSecureStorage::startNext,
                Qt::QueuedConnection);
        job->start();
        return;
    }
}

QCoro::Task<Outcome<std::optional<QString>>> KeychainSecureStorage::read(QString key) {
    auto job = newJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() == QKeychain::EntryNotFound)
        co_return std::optional<QString>();
    if (job->error() != QKeychain::NoError) {
        const PlatformError error = keychainError(*job, key);
        qCWarning(lcStorage).noquote() << error.message;
        co_return std::unexpected(error);
    }
    co_return std::optional<QString>(job->textData());
}

QCoro::Task<Outcome<void>> KeychainSecureStorage::write(QString key, QString value) {
    auto job = newJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setTextData(value);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError) {
        const PlatformError error = keychainError(*job, key);
        qCWarning(lcStorage).noquote() << error.message;
        co_return std::unexpected(error);
    }
    co_return Outcome<void>();
}

QCoro::Task<Outcome<void>> KeychainSecureStorage::remove(QString key) {
    auto job = newJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await run(job.get());
    if (job->error() != QKeychain::NoError && job->error() != QKeychain::EntryNotFound) {
        const PlatformError error = keychainError(*job, key);
        qCWarning(lcStorage).noquote() << error.message;
        co_return std::unexpected(error);
    }
    co_return Outcome<void>();
}

QCoro::Task<Outcome<bool>> KeychainSecureStorage::containsKey(QString key) {
    // Goes through read, so it waits in the same queue, and a missing key gives false.
    const auto value = co_await read(std::move(key));
    if (!value)
        co_return std::unexpected(value.error());
    co_return value->has_value();
}

QCoro::Task<KeyringCheck> KeychainSecureStorage::check() {
    auto read = newJob<QKeychain::ReadPasswordJob>(m_service, checkKey);
    co_await run(read.get());
    // A stored check value proves the keyring usable. Any error other than EntryNotFound is
    // classified at once, without a write.
    if (read->error() == QKeychain::NoError)
        co_return KeyringCheck{};
    if (read->error() != QKeychain::EntryNotFound)
        co_return checkOf(*read);
    // Written only while the key is absent; once it exists, later checks succeed on the read
    // alone.
    auto write = newJob<QKeychain::WritePasswordJob>(m_service, checkKey);
    write->setTextData(QStringLiteral("1"));
    co_await run(write.get());
    co_return write->error() == QKeychain::NoError ? KeyringCheck{} : checkOf(*write);
}
