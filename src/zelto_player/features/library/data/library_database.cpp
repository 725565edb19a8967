/*
 * Opens the SQLite library database under a fresh Qt connection name and checks the file's
 * integrity. It refuses a file from a newer schema, turns on write-ahead logging and foreign keys,
 * and applies pending migrations in one transaction. A file found broken is renamed aside with its
 * journal files, and one more attempt is made at the same path, where SQLite makes a new file. The
 * resulting object remembers where the broken file went. It owns its connection name and removes
 * the connection when destroyed; connection() hands out handles to it.
 */
#include "library_database.h"

#include "library_schema.h"
#include "library_sql.h"

#include "common/logging.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

QString nextConnectionName() {
    // Each call gives a new name (-1, -2 and so on), so a retry never collides with a connection
    // still registered.
    static int opened = 0;
    return QStringLiteral("zelto-library-%1").arg(++opened);
}

// Closes and forgets a connection; no QSqlDatabase of it may be left alive.
void dropConnection(const QString& name) {
    {
        // The inner scope ends this handle before removeDatabase, which warns when a handle to the
        // connection is still alive.
        QSqlDatabase database = QSqlDatabase::database(name, false);
        database.close();
    }
    QSqlDatabase::removeDatabase(name);
}

Outcome<QString> runText(QSqlDatabase& database, const QString& statement) {
    QSqlQuery query(database);
    if (!query.exec(statement))
        return platformError(query.lastError().text());
    // The first column of the first row, or an empty string when the statement yields no rows.
    return query.next() ? query.value(0).toString() : QString();
}

Outcome<void> migrate(QSqlDatabase& database, int from) {
    const QList<QStringList>& steps = librarySchemaMigrations();
    // Step i lifts the schema from version i to i+1: with three steps and version 1, steps 1 and 2
    // run and user_version becomes 3; a version equal to the step count needs nothing.
    if (from == steps.size())
        return {};
    // All statements and the version update run in one inTransaction call, and the version is
    // written only after every step's statements succeed.
    return inTransaction(database, [&database, &steps, from]() -> Outcome<void> {
        for (qsizetype step = from; step < steps.size(); ++step)
            for (const QString& statement : steps.at(step))
                if (auto done = runText(database, statement); !done)
                    return std::unexpected(done.error());
        if (auto set =
                runText(database, QStringLiteral("PRAGMA user_version = %1").arg(steps.size()));
            !set)
            return std::unexpected(set.error());
        return {};
    });
}

enum class Opened { ready, broken, refused };

// Opens the connection and brings it to the current schema. `broken` when the file is not a
// database SQLite can read; `refused` for anything else, the file left as it is.
std::pair<Opened, QString> openAndMigrate(const QString& name, const QString& path) {
    QSqlDatabase database = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    database.setDatabaseName(path);
    if (!database.open())
        return {Opened::refused, database.lastError().text()};
    QSqlQuery check(database);
    if (!check.exec(QStringLiteral("PRAGMA quick_check"))) {
        // Only SQLite's "not a database" (26) and "corrupt" (11) mean the file is broken; a busy
        // or unreadable file is left as it is.
        const QString code = check.lastError().nativeErrorCode();
        const bool broken = code == QLatin1String("26") || code == QLatin1String("11");
        return {broken ? Opened::broken : Opened::refused, check.lastError().text()};
    }
    // quick_check answers a single "ok" row when it finds no damage; any other first row marks the
    // file broken.
    if (!check.next() || check.value(0).toString() != QLatin1String("ok"))
        return {Opened::broken, check.value(0).toString()};
    check.finish(); // an open read would keep the journal mode from changing
    const Outcome<QString> version = runText(database, QStringLiteral("PRAGMA user_version"));
    if (!version)
        return {Opened::broken, version.error().message};
    // A version above the known step count is refused, not migrated or moved aside.
    if (version->toInt() > LibraryDatabase::currentSchemaVersion())
        return {Opened::refused,
                QStringLiteral("it was made by a newer zelto music (schema %1)").arg(*version)};
    const Outcome<QString> journal = runText(database, QStringLiteral("PRAGMA journal_mode = WAL"));
    if (!journal || *journal != QLatin1String("wal"))
        return {Opened::refused, QStringLiteral("write-ahead logging is not available")};
    // Foreign-key enforcement is a per-connection setting, so it is set on every open.
    if (auto keys = runText(database, QStringLiteral("PRAGMA foreign_keys = ON")); !keys)
        return {Opened::refused, keys.error().message};
    if (auto migrated = migrate(database, version->toInt()); !migrated)
        return {Opened::refused, migrated.error().message};
    return {Opened::ready, {}};
}

// Moves the broken file and its journal files aside, under one time-stamped name.
Outcome<QString> moveAside(const QString& path) {
    // The aside name is the path plus ".corrupt-" and the UTC time to the second.
    const QString aside =
        path + QStringLiteral(".corrupt-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddThhmmss"));
    if (!QFile::rename(path, aside))
        return platformError(
            QStringLiteral("The broken library database %1 could not be moved aside.").arg(path));
    // Journal renames ignore failure and keep the main file's new name with the same suffix, so
    // the -wal and -shm files stay beside it.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(path + journal))
            QFile::rename(path + journal, aside + journal);
    return aside;
}

} // namespace

Outcome<std::unique_ptr<LibraryDatabase>> LibraryDatabase::open(const QString& path) {
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return platformError(
            QStringLiteral("The folder of the library database %1 cannot be made.").arg(path));
    QString name = nextConnectionName();
    auto [opened, why] = openAndMigrate(name, path);
    // No set-aside location: nothing was moved.
    if (opened == Opened::ready)
        return std::unique_ptr<LibraryDatabase>(new LibraryDatabase(name, std::nullopt));
    // The failed attempt's connection is removed before any retry or error, so none stays
    // registered.
    dropConnection(name);
    // Only a broken file gets a second attempt, after being moved aside; a refused one is reported
    // at once and the file is left untouched.
    if (opened == Opened::broken) {
        qCWarning(lcLibrary).noquote() << "The library database" << path << "is broken:" << why;
        const Outcome<QString> aside = moveAside(path);
        if (!aside)
            return std::unexpected(aside.error());
        name = nextConnectionName();
        std::tie(opened, why) = openAndMigrate(name, path);
        if (opened == Opened::ready)
            return std::unique_ptr<LibraryDatabase>(new LibraryDatabase(name, *aside));
        dropConnection(name);
    }
    // why holds the reason of the last attempt.
    return platformError(
        QStringLiteral("The library database %1 cannot be used: %2").arg(path, why));
}

LibraryDatabase::LibraryDatabase(QString connectionName, std::optional<QString> setAside)
    : m_connectionName(std::move(connectionName))
    , m_setAside(std::move(setAside)) {}

LibraryDatabase::~LibraryDatabase() {
    // Every QSqlDatabase handle taken from connection() must be gone by now, or removal warns.
    dropConnection(m_connectionName);
}

int LibraryDatabase::currentSchemaVersion() {
    return int(librarySchemaMigrations().size());
}

int LibraryDatabase::schemaVersion() const {
    QSqlDatabase database = connection();
    // A failed read counts as version 0.
    return runText(database, QStringLiteral("PRAGMA user_version")).value_or(QString()).toInt();
}

QSqlDatabase LibraryDatabase::connection() const {
    // false returns the registered connection without trying to open it again.
    return QSqlDatabase::database(m_connectionName, false);
}
