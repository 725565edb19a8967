#pragma once

#include "drive_test_item.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

#include <optional>

// The "fields" parameter of a Drive v3 request, which picks the parts of the answer: for
// files.list the FileList's own fields and, inside "files(...)", those of each file; for
// files.get and files.create those of the file. Without it Drive sends its defaults (a
// file's kind, id, name and mimeType); a field it does not know is refused with 400.
class DriveFields {
public:
    static std::optional<DriveFields> forList(const QString& text);
    static std::optional<DriveFields> forFile(const QString& text);

    bool has(const QString& listField) const { return m_list.contains(listField); }
    QJsonObject render(const DriveTestItem& item) const;

private:
    QSet<QString> m_list;
    QSet<QString> m_file;
};
