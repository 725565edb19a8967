#pragma once

#include "common/platform_error.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

#include <functional>

// What a failed statement says, for the user-facing error.
PlatformError sqlFailure(const QSqlQuery& query);

// Qt binds a null string as NULL; the text columns hold an empty text instead.
QString sqlText(const QString& value);

// Runs `work` in one transaction: its changes are kept only when it succeeds and the commit
// does too.
[[nodiscard]] Outcome<void> inTransaction(QSqlDatabase database,
                                          const std::function<Outcome<void>()>& work);

// Runs one prepared statement; a failure says why.
[[nodiscard]] Outcome<void> execute(QSqlQuery& query);
