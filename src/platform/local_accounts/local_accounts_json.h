#pragma once

#include "common/platform_error.h"
#include "stored_local_account.h"

#include <QByteArray>
#include <QList>

// The accounts file's content: {"version":1,"accounts":[{"userId","email","passwordHash",
// "fullName" (text or null),"isPremium","created" (ISO-8601 UTC)}, ...]}.
QByteArray localAccountsToJson(const QList<StoredLocalAccount>& accounts);
// Refuses anything but that shape with those types; the error says what is wrong.
[[nodiscard]] Outcome<QList<StoredLocalAccount>> localAccountsFromJson(const QByteArray& json);
