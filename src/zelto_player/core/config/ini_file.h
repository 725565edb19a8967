#pragma once

#include <QHash>
#include <QString>

#include <optional>

// The values of a small INI file, in the form users write by hand: "[section]" lines,
// "key=value" lines, and comments after ";" or "#". Every value is kept as the text written
// (without its quotes): unlike QSettings, nothing in it is decoded, so an "@Variant(...)"
// value cannot make the reader build arbitrary data.
class IniFile {
public:
    // The most a configuration file may hold; a larger one is not read.
    static constexpr qint64 kMaxBytes = 1024 * 1024;

    // Nothing for a file that is absent; a file that cannot be read or is too large gives no
    // values and a warning.
    static IniFile read(const QString& path);
    static IniFile parse(const QByteArray& text);

    // The value of "section/key", or nothing when the file does not set it.
    std::optional<QString> value(const QString& sectionAndKey) const;

private:
    QHash<QString, QString> m_values;
};
