#pragma once

#include "common/platform_error.h"

#include <QDateTime>
#include <QString>

// The small state file beside the managed extractor: when the release was last checked, so the
// daily check survives a restart.
class UpdateCheckRecord {
public:
    explicit UpdateCheckRecord(QString path);

    // The time of the last completed check; invalid when there was none or the file is unreadable
    // (then the next call checks, which is the safe side).
    QDateTime lastCheck() const;
    [[nodiscard]] Outcome<void> setLastCheck(const QDateTime& time) const;

private:
    QString m_path;
};
