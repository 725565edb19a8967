/*
 * Keeps the one accounts file. `read` parses the whole file and treats a missing file as an empty
 * list. `update` first makes the folder private, then takes a lock file beside the accounts file.
 * Under that lock it reads anew, hands the list to the caller's change and writes the result back
 * through `QSaveFile`. An unreadable file either ends the update with its error or, with
 * `SetAside`, is renamed with a UTC timestamp and the change starts from no accounts. The lock is
 * polled in 20 ms steps until `m_lockWait` runs out.
 */
#include "local_account_file.h"

#include "common/logging.h"
#include "local_accounts_json.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QThread>

namespace {
constexpr QFileDevice::Permissions ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A change holds the lock for milliseconds; a lock this old belongs to a hung instance. (A lock
// left by a process that has ended is recognised at once.)
constexpr std::chrono::milliseconds staleLockAge = std::chrono::seconds(10);
constexpr qint64 lockPollIntervalMs = 20;

PlatformError unreadable(const QString& filePath, const QString& reason) {
    return {QStringLiteral("The local accounts could not be read from \"%1\": %2.")
                .arg(QDir::toNativeSeparators(filePath), reason)};
}

// Polls in short steps: QLockFile's own wait doubles its sleeps up to seconds.
bool acquire(QLockFile& lock, std::chrono::milliseconds wait) {
    const QDeadlineTimer deadline(wait);
    // `tryLock(0)` never waits itself, so this loop controls all the waiting.
    while (!lock.tryLock(0)) {
        // Only contention (`LockFailedError`) is retried; any other lock error, such as no
        // permission to create the lock file, gives up at once. With the default 5 s wait this is
        // about 250 attempts.
        if (lock.error() != QLockFile::LockFailedError || deadline.hasExpired())
            return false;
        // The sleep is capped by the time left, so the last step does not overshoot the deadline;
        // `hasExpired` was checked just before, so the time left is not negative.
        QThread::msleep(ulong(std::min<qint64>(lockPollIntervalMs, deadline.remainingTime())));
    }
    return true;
}
} // namespace

LocalAccountFile::LocalAccountFile(QString filePath, std::chrono::milliseconds lockWait)
    : m_filePath(std::move(filePath))
    , m_lockWait(lockWait) {}

Outcome<QList<StoredLocalAccount>> LocalAccountFile::read() const {
    QFile file(m_filePath);
    if (!file.exists())
        return QList<StoredLocalAccount>();
    if (!file.open(QIODevice::ReadOnly))
        return std::unexpected(unreadable(m_filePath, file.errorString()));
    auto accounts = localAccountsFromJson(file.readAll());
    if (!accounts)
        return std::unexpected(unreadable(m_filePath, accounts.error().message));
    return accounts;
}

Outcome<void> LocalAccountFile::update(const Change& change, WhenUnreadable whenUnreadable) {
    if (auto prepared = preparePrivateFolder(); !prepared)
        return prepared;
    QLockFile lock(m_filePath + QStringLiteral(".lock"));
    // Qt takes milliseconds as an int here: 10 s becomes 10000.
    lock.setStaleLockTime(int(staleLockAge.count()));
    if (!acquire(lock, m_lockWait))
        return platformError(
            QStringLiteral("The local accounts are being changed by another instance of the app "
                           "(the lock \"%1\" is held); please try again.")
                .arg(QDir::toNativeSeparators(m_filePath + QStringLiteral(".lock"))));
    // Reading under the lock is what lets a change see every write another instance finished
    // before it, so neither overwrites the other.
    auto accounts = read();
    if (!accounts) {
        if (whenUnreadable == WhenUnreadable::Fail)
            return std::unexpected(accounts.error());
        qCWarning(lcAccount).noquote() << accounts.error().message;
        // If the rename fails nothing is written, and the unreadable file stays where it was.
        if (auto setAsideDone = setAside(); !setAsideDone)
            return setAsideDone;
        accounts = QList<StoredLocalAccount>();
    }
    // The change gets the list by value. Its error returns before `write`, so the file is
    // untouched.
    const auto changed = change(std::move(*accounts));
    if (!changed)
        return std::unexpected(changed.error());
    return write(*changed);
}

Outcome<void> LocalAccountFile::preparePrivateFolder() const {
    const QString folder = QFileInfo(m_filePath).absolutePath();
    // Setting the mode also fails for a folder of another user, which must not hold our accounts.
    if (!QDir().mkpath(folder) || !QFile::setPermissions(folder, ownerOnly | QFileDevice::ExeOwner))
        return platformError(
            QStringLiteral("The folder of the local accounts \"%1\" cannot be made private.")
                .arg(QDir::toNativeSeparators(folder)));
    return {};
}

Outcome<void> LocalAccountFile::setAside() const {
    const QString asideName =
        m_filePath + QStringLiteral(".unreadable-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss.zzz'Z'"));
    // The milliseconds in the name keep two set-asides within one second apart; `QFile::rename`
    // does not replace an existing file, so a clash would fail rather than lose a file.
    if (!QFile::rename(m_filePath, asideName))
        return platformError(
            QStringLiteral("The unreadable local accounts file could not be moved aside to \"%1\".")
                .arg(QDir::toNativeSeparators(asideName)));
    qCWarning(lcAccount).noquote()
        << QStringLiteral("The unreadable local accounts file was kept as \"%1\"; a new one is "
                          "started.")
               .arg(QDir::toNativeSeparators(asideName));
    return {};
}

Outcome<void> LocalAccountFile::write(const QList<StoredLocalAccount>& accounts) const {
    const QByteArray content = localAccountsToJson(accounts);
    // `QSaveFile` writes a temporary file and only `commit` puts it in place. Any failure in this
    // chain discards the temporary file, leaving the old accounts whole. Comparing the written
    // count catches a short write.
    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(ownerOnly) ||
        file.write(content) != content.size() || !file.commit())
        return platformError(QStringLiteral("The local accounts could not be saved to \"%1\": %2")
                                 .arg(QDir::toNativeSeparators(m_filePath), file.errorString()));
    return {};
}
