/*
 * Reads a small INI file into a map from "section/key" to the value text, without decoding the
 * values. read refuses a missing, unreadable or oversized file and gives no values; parse walks
 * the lines, tracks the current section and stores each key's value as valueText cuts it.
 */
#include "ini_file.h"

#include "common/logging.h"

#include <QFile>

namespace {
// The value after "=": quoted text keeps what the quotes enclose (with \" and \\ escapes);
// plain text ends at a comment and loses the spaces around it.
QString valueText(QStringView raw) {
    raw = raw.trimmed();
    if (!raw.startsWith(u'"')) {
        // Only ";" starts a comment after a plain value; "a # b" stays whole.
        const qsizetype comment = raw.indexOf(u';');
        return (comment < 0 ? raw : raw.first(comment)).trimmed().toString();
    }
    QString text;
    // A backslash takes the next character literally, so "a\"b" gives a"b. An unclosed quote runs
    // to the end of the line, and text after the closing quote is dropped.
    for (qsizetype i = 1; i < raw.size() && raw[i] != u'"'; ++i) {
        if (raw[i] == u'\\' && i + 1 < raw.size())
            ++i;
        text += raw[i];
    }
    return text;
}
} // namespace

IniFile IniFile::read(const QString& path) {
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcSettings).noquote()
            << "the configuration file could not be read:" << file.errorString();
        return {};
    }
    // The size is checked before reading, and the read is capped as well.
    if (file.size() > kMaxBytes) {
        qCWarning(lcSettings).noquote()
            << "the configuration file is larger than" << kMaxBytes / 1024 << "KiB; not read";
        return {};
    }
    return parse(file.read(kMaxBytes));
}

IniFile IniFile::parse(const QByteArray& text) {
    IniFile ini;
    QString section;
    QString decoded = QString::fromUtf8(text);
    // Editors on some systems start the file with a byte order mark.
    if (decoded.startsWith(QChar::ByteOrderMark))
        decoded.remove(0, 1);
    for (QStringView line : QStringView(decoded).tokenize(u'\n')) {
        // Trimming also removes the "\r" of Windows line endings.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            // A header without "]" clears the section, so the keys after it are ignored until a
            // valid header appears.
            section = end < 0 ? QString() : line.sliced(1, end - 1).trimmed().toString();
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        const QStringView key = equals < 0 ? QStringView() : line.first(equals).trimmed();
        // Keys before any section and lines without "=" are skipped.
        if (key.isEmpty() || section.isEmpty())
            continue;
        // A repeated key replaces the earlier value, so the last one in the file wins.
        ini.m_values.insert(section + u'/' + key, valueText(line.sliced(equals + 1)));
    }
    return ini;
}

std::optional<QString> IniFile::value(const QString& sectionAndKey) const {
    const auto found = m_values.constFind(sectionAndKey);
    return found == m_values.constEnd() ? std::nullopt : std::optional(*found);
}
