/*
 * Turns Drive's JSON answers into the app's types, failing the whole answer when its shape is
 * wrong. It also builds the small pieces of text, query literals and file ids, that other Drive
 * code sends or relies on.
 */
#include "drive_answer.h"

#include "platform/google_oauth/authenticated_http_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>

namespace {
std::unexpected<PlatformError> unreadable() {
    return platformError(QStringLiteral("Google Drive's answer could not be read."));
}

std::optional<QString> optionalText(const QJsonObject& record, QStringView key) {
    const QJsonValue value = record.value(key);
    return value.isString() ? std::optional(value.toString()) : std::nullopt;
}
} // namespace

Outcome<QJsonObject> driveAnswerObject(const HttpReply& reply) {
    // Any status outside 200 to 299 fails with its number, so 404 gives "HTTP 404" and the body is
    // never parsed.
    if (reply.status < 200 || reply.status > 299)
        return platformError(
            QStringLiteral("Google Drive refused the request (HTTP %1).").arg(reply.status));
    const QJsonDocument document = QJsonDocument::fromJson(reply.body);
    // Both invalid JSON and a top-level array end here.
    if (!document.isObject())
        return unreadable();
    return document.object();
}

Outcome<DriveFile> driveFileOf(const QJsonValue& entry) {
    const QJsonObject record = entry.toObject();
    const QJsonValue id = record.value(u"id");
    // An absent id is allowed and becomes an empty text; an id of any other JSON type is refused.
    if (!entry.isObject() || !(id.isString() || id.isUndefined()))
        return unreadable();
    DriveFile file{id.toString(), optionalText(record, u"name"),
                   record.value(u"mimeType").toString(), optionalText(record, u"thumbnailLink")};
    // Drive sends int64 values as text.
    bool isNumber = false;
    // A missing or non-numeric size sets isNumber to false, so size stays unset. For example,
    // "5242880" becomes 5242880, while "-1" is ignored.
    const qint64 size = record.value(u"size").toString().toLongLong(&isNumber);
    if (isNumber && size >= 0)
        file.size = size;
    file.md5Checksum = optionalText(record, u"md5Checksum");
    file.modifiedTime =
        QDateTime::fromString(record.value(u"modifiedTime").toString(), Qt::ISODateWithMs);
    const QJsonObject properties = record.value(u"appProperties").toObject();
    for (auto property = properties.constBegin(); property != properties.constEnd(); ++property)
        if (property->isString())
            file.appProperties.insert(property.key(), property->toString());
    return file;
}

Outcome<QList<DriveFile>> driveFilesOf(const QJsonObject& answer) {
    if (!answer.value(u"files").isArray())
        return unreadable();
    QList<DriveFile> files;
    // One malformed entry fails the whole list instead of dropping only that file.
    for (const QJsonValue& entry : answer.value(u"files").toArray()) {
        Outcome<DriveFile> file = driveFileOf(entry);
        if (!file)
            return std::unexpected(file.error());
        files.append(std::move(*file));
    }
    return files;
}

std::optional<std::chrono::milliseconds> durationFromAppProperties(const DriveFile& file) {
    bool isNumber = false;
    // A missing property reads as empty text, which is not a number. "183000" gives 183 s, while
    // "0" or "-5" give nothing.
    const qint64 ms = file.appProperties.value(QStringLiteral("durationMs")).toLongLong(&isNumber);
    if (!isNumber || ms <= 0)
        return std::nullopt;
    return std::chrono::milliseconds(ms);
}

QString driveQueryLiteral(const QString& text) {
    QString escaped = text;
    // Backslashes are doubled before quotes are escaped, so the backslash added for a quote is not
    // doubled again: It's becomes 'It\'s'.
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('\''), QLatin1String("\\'"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

bool isDriveFileId(const QString& text) {
    static const QRegularExpression driveId(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]+")));
    // The pattern is anchored to the whole text and needs at least one character, so an empty text
    // or "a/b" is refused.
    return driveId.match(text).hasMatch();
}
