/*
 * Parses and applies a Drive v3 "fields" selection for test answers. entries splits the text at
 * top-level commas into names with optional parenthesized parts, fileSelection checks names
 * against the known file fields, and forList and forFile build a DriveFields from them, returning
 * nullopt for any unknown or malformed selection. render builds a file's full JSON and keeps only
 * the chosen file fields; list-level choices are exposed only through has.
 */
#include "drive_fields.h"

#include <QCryptographicHash>
#include <QJsonArray>

namespace {
const QSet<QString> fileFields{
    QStringLiteral("kind"),          QStringLiteral("id"),           QStringLiteral("name"),
    QStringLiteral("mimeType"),      QStringLiteral("parents"),      QStringLiteral("trashed"),
    QStringLiteral("size"),          QStringLiteral("md5Checksum"),  QStringLiteral("modifiedTime"),
    QStringLiteral("thumbnailLink"), QStringLiteral("appProperties")};
const QSet<QString> listFields{QStringLiteral("kind"), QStringLiteral("nextPageToken"),
                               QStringLiteral("incompleteSearch"), QStringLiteral("files")};
const QSet<QString> defaultFileFields{QStringLiteral("kind"), QStringLiteral("id"),
                                      QStringLiteral("name"), QStringLiteral("mimeType")};

struct Entry {
    QString name;
    std::optional<QString> inner; // the text between the parentheses of "files(...)"
};

// Splits "a, b(c, d)" at the commas outside parentheses.
std::optional<QList<Entry>> entries(const QString& text) {
    QList<Entry> found;
    int depth = 0;
    qsizetype start = 0;
    // Each part must be non-empty; a part with parentheses must end with ")", and its inner text
    // runs from the first "(" to that final ")", so "files(id, x(y))" gives name files and inner
    // "id, x(y)".
    const auto take = [&](qsizetype end) -> bool {
        const QString part = text.mid(start, end - start).trimmed();
        const qsizetype open = part.indexOf(QLatin1Char('('));
        if (open < 0) {
            found.append({part, std::nullopt});
            return !part.isEmpty();
        }
        if (!part.endsWith(QLatin1Char(')')))
            return false;
        found.append({part.left(open).trimmed(), part.mid(open + 1, part.size() - open - 2)});
        return true;
    };
    // A ")" without a matching "(" fails at once and an unclosed "(" fails after the loop; an
    // empty part, as in "a,,b" or a trailing comma, also fails.
    for (qsizetype at = 0; at < text.size(); ++at) {
        if (text[at] == QLatin1Char('('))
            ++depth;
        else if (text[at] == QLatin1Char(')') && --depth < 0)
            return std::nullopt;
        else if (text[at] == QLatin1Char(',') && depth == 0) {
            if (!take(at))
                return std::nullopt;
            start = at + 1;
        }
    }
    if (depth != 0 || !take(text.size()))
        return std::nullopt;
    return found;
}

std::optional<QSet<QString>> fileSelection(const QString& text) {
    const std::optional<QList<Entry>> parts = entries(text);
    if (!parts)
        return std::nullopt;
    QSet<QString> chosen;
    for (const Entry& entry : *parts) {
        // "*" selects every file field and returns at once, without reading later entries; a
        // nested selection such as "size(x)" or an unknown name refuses the whole text.
        if (entry.name == QLatin1String("*") && !entry.inner)
            return fileFields;
        if (entry.inner || !fileFields.contains(entry.name))
            return std::nullopt;
        chosen.insert(entry.name);
    }
    return chosen;
}
} // namespace

std::optional<DriveFields> DriveFields::forList(const QString& text) {
    DriveFields fields;
    // An empty selection gives every list-level field but only the default file fields.
    if (text.isEmpty()) {
        fields.m_list = listFields;
        fields.m_file = defaultFileFields;
        return fields;
    }
    const std::optional<QList<Entry>> parts = entries(text);
    if (!parts)
        return std::nullopt;
    for (const Entry& entry : *parts) {
        if (entry.name == QLatin1String("*") && !entry.inner) {
            fields.m_list = listFields;
            fields.m_file = fileFields;
            continue;
        }
        // Example: "nextPageToken, files(id, name)" yields list fields {nextPageToken, files} and
        // file fields {id, name}; "files" alone selects every file field, and parentheses after
        // any other name are refused.
        if (!listFields.contains(entry.name) ||
            (entry.inner && entry.name != QLatin1String("files")))
            return std::nullopt;
        fields.m_list.insert(entry.name);
        if (entry.name != QLatin1String("files"))
            continue;
        const std::optional<QSet<QString>> inner =
            entry.inner ? fileSelection(*entry.inner) : std::optional(fileFields);
        if (!inner)
            return std::nullopt;
        fields.m_file.unite(*inner);
    }
    return fields;
}

std::optional<DriveFields> DriveFields::forFile(const QString& text) {
    DriveFields fields;
    // An empty selection for a single file gives the four default fields.
    if (text.isEmpty()) {
        fields.m_file = defaultFileFields;
        return fields;
    }
    const std::optional<QSet<QString>> chosen = fileSelection(text);
    if (!chosen)
        return std::nullopt;
    fields.m_file = *chosen;
    return fields;
}

QJsonObject DriveFields::render(const DriveTestItem& item) const {
    QJsonObject all{
        {QStringLiteral("kind"), QStringLiteral("drive#file")},
        {QStringLiteral("id"), item.id},
        {QStringLiteral("name"), item.name},
        {QStringLiteral("mimeType"), item.mimeType},
        {QStringLiteral("parents"), QJsonArray::fromStringList(item.parents)},
        {QStringLiteral("trashed"), item.trashed},
        {QStringLiteral("modifiedTime"), item.modifiedTime.toUTC().toString(Qt::ISODateWithMs)}};
    // Only files with content have a size and a checksum (int64 sizes travel as text).
    if (!item.isFolder()) {
        // Size is the content's byte count as a decimal string, and md5Checksum the lowercase hex
        // MD5 of that content.
        all.insert(QStringLiteral("size"), QString::number(item.content.size()));
        all.insert(QStringLiteral("md5Checksum"),
                   QString::fromLatin1(
                       QCryptographicHash::hash(item.content, QCryptographicHash::Md5).toHex()));
    }
    // thumbnailLink and appProperties appear only when non-empty, so selecting them on an item
    // without them adds nothing.
    if (!item.thumbnailLink.isEmpty())
        all.insert(QStringLiteral("thumbnailLink"), item.thumbnailLink);
    if (!item.appProperties.isEmpty())
        all.insert(QStringLiteral("appProperties"), item.appProperties);
    QJsonObject chosen;
    for (auto field = all.constBegin(); field != all.constEnd(); ++field)
        if (m_file.contains(field.key()))
            chosen.insert(field.key(), field.value());
    return chosen;
}
