#pragma once

#include "drive_test_item.h"

#include <QSet>
#include <QString>

#include <functional>
#include <optional>

// The files.list "q" language, in the subset Drive documents for the terms the app may use:
// `and`, `or`, `not`, parentheses; `name` and `mimeType` with `=`, `!=` and `contains`;
// `trashed` with `=` and `!=` against true or false; `'<id>' in parents`. Text literals are
// single-quoted, with `\'` and `\\` as the only escapes. Anything else is refused, as Drive
// answers such a query with 400 "Invalid Value".
class DriveQuery {
public:
    static std::optional<DriveQuery> parse(const QString& text);

    bool matches(const DriveTestItem& item) const { return m_matches(item); }
    // The folder ids of the query's `in parents` terms.
    const QSet<QString>& parentIds() const { return m_parentIds; }

private:
    std::function<bool(const DriveTestItem&)> m_matches;
    QSet<QString> m_parentIds;

    friend class DriveQueryParser;
};
