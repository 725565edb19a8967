/*
 * Turns the account list into the versioned JSON document and back. Writing gives one object per
 * account, always with all six keys. Reading refuses anything but version 1 with an array of
 * accounts and checks every entry through `fromJson`. The first bad entry refuses the whole file.
 * The error texts are fragments that `LocalAccountFile` puts after "could not be read from …:".
 */
#include "local_accounts_json.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {
// Files with any other version are refused rather than guessed at.
constexpr int formatVersion = 1;

const QLatin1String versionKey("version");
const QLatin1String accountsKey("accounts");
const QLatin1String userIdKey("userId");
const QLatin1String emailKey("email");
const QLatin1String passwordHashKey("passwordHash");
const QLatin1String fullNameKey("fullName");
const QLatin1String isPremiumKey("isPremium");
const QLatin1String createdKey("created");

QJsonObject toJson(const StoredLocalAccount& stored) {
    const LocalAccount& account = stored.account;
    return {{userIdKey, account.userId},
            {emailKey, account.email},
            {passwordHashKey, stored.passwordHash},
            {fullNameKey, account.fullName ? QJsonValue(*account.fullName) : QJsonValue()},
            {isPremiumKey, account.isPremium},
            {createdKey, account.created.toUTC().toString(Qt::ISODateWithMs)}};
}

// `index` counts from 0, but the messages count from 1: the entry at index 0 is reported as
// "account 1".
Outcome<QString> nonEmptyText(const QJsonObject& entry, QLatin1String key, qsizetype index) {
    const QJsonValue value = entry.value(key);
    // A missing key, a non-text value and an empty text are all refused alike.
    if (!value.isString() || value.toString().isEmpty())
        return platformError(
            QStringLiteral("account %1 has no \"%2\" text").arg(index + 1).arg(key));
    return value.toString();
}

Outcome<StoredLocalAccount> fromJson(const QJsonValue& value, qsizetype index) {
    if (!value.isObject())
        return platformError(QStringLiteral("account %1 is not an object").arg(index + 1));
    const QJsonObject entry = value.toObject();
    const auto userId = nonEmptyText(entry, userIdKey, index);
    const auto email = nonEmptyText(entry, emailKey, index);
    const auto passwordHash = nonEmptyText(entry, passwordHashKey, index);
    const auto created = nonEmptyText(entry, createdKey, index);
    // All four are read first; the error reported is the first failing one in the order `userId`,
    // `email`, `passwordHash`, `created`.
    for (const auto* text : {&userId, &email, &passwordHash, &created}) {
        if (!*text)
            return std::unexpected(text->error());
    }
    const QDateTime createdAt = QDateTime::fromString(*created, Qt::ISODateWithMs);
    if (!createdAt.isValid())
        return platformError(
            QStringLiteral("account %1 has no valid \"created\" time").arg(index + 1));
    const QJsonValue fullName = entry.value(fullNameKey);
    // A missing key reads as undefined, which is neither text nor null, so `fullName` must be
    // present even when it has no value.
    if (!fullName.isString() && !fullName.isNull())
        return platformError(
            QStringLiteral("account %1 has a \"fullName\" that is neither text nor null")
                .arg(index + 1));
    const QJsonValue isPremium = entry.value(isPremiumKey);
    // It must be a JSON boolean; 0 or 1 is refused.
    if (!isPremium.isBool())
        return platformError(QStringLiteral("account %1 has no \"isPremium\" flag").arg(index + 1));
    LocalAccount account{*userId, *email,
                         fullName.isString() ? std::optional(fullName.toString()) : std::nullopt,
                         isPremium.toBool(), createdAt.toUTC()};
    return StoredLocalAccount{std::move(account), *passwordHash};
}
} // namespace

QByteArray localAccountsToJson(const QList<StoredLocalAccount>& accounts) {
    QJsonArray entries;
    for (const StoredLocalAccount& stored : accounts)
        entries.append(toJson(stored));
    return QJsonDocument(QJsonObject{{versionKey, formatVersion}, {accountsKey, entries}})
        .toJson(QJsonDocument::Indented);
}

Outcome<QList<StoredLocalAccount>> localAccountsFromJson(const QByteArray& json) {
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return platformError(QStringLiteral("it is not valid JSON (%1 at byte %2)")
                                 .arg(parseError.errorString())
                                 .arg(parseError.offset));
    if (!document.isObject())
        return platformError(QStringLiteral("it holds no JSON object"));
    const QJsonObject root = document.object();
    const QJsonValue version = root.value(versionKey);
    // JSON numbers come back as doubles: 1 and 1.0 pass, while 2 or the text "1" is refused.
    if (!version.isDouble() || version.toDouble() != formatVersion)
        return platformError(QStringLiteral("its format version is not %1").arg(formatVersion));
    const QJsonValue entries = root.value(accountsKey);
    if (!entries.isArray())
        return platformError(QStringLiteral("it has no list of accounts"));
    QList<StoredLocalAccount> accounts;
    const QJsonArray array = entries.toArray();
    for (qsizetype index = 0; index < array.size(); ++index) {
        auto stored = fromJson(array.at(index), index);
        // One bad entry fails the whole read; no partial list is ever returned.
        if (!stored)
            return std::unexpected(stored.error());
        accounts.append(std::move(*stored));
    }
    return accounts;
}
