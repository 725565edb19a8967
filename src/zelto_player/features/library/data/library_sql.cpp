/*
 * Shared helpers for the library's SQL: error text for failed statements, empty text for null
 * strings, and all-or-nothing transactions.
 */
#include "library_sql.h"

#include <QSqlError>

PlatformError sqlFailure(const QSqlQuery& query) {
    return PlatformError{QStringLiteral("The library database failed: ") +
                         query.lastError().text()};
}

QString sqlText(const QString& value) {
    return value.isNull() ? QStringLiteral("") : value;
}

Outcome<void> inTransaction(QSqlDatabase database, const std::function<Outcome<void>()>& work) {
    if (!database.transaction())
        return platformError(database.lastError().text());
    // Failed work is rolled back and its own error returned unchanged.
    if (Outcome<void> done = work(); !done) {
        database.rollback();
        return done;
    }
    if (!database.commit()) {
        // The error is read before the rollback, which could overwrite the connection's last
        // error.
        const QString why = database.lastError().text();
        database.rollback();
        return platformError(why);
    }
    return {};
}

Outcome<void> execute(QSqlQuery& query) {
    if (!query.exec())
        return std::unexpected(sqlFailure(query));
    return {};
}
