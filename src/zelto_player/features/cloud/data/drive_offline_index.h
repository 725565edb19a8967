#pragma once

#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QDateTime>
#include <QList>
#include <QString>

// One Drive file kept on disk: what the listing said of it and when it was last played.
struct DriveOfflineEntry {
    DriveFile file;
    QDateTime lastPlayed;

    bool operator==(const DriveOfflineEntry&) const = default;
};

// The list of kept Drive files, in one small JSON file written atomically. A file that cannot
// be read gives an empty list.
class DriveOfflineIndex {
public:
    explicit DriveOfflineIndex(QString filePath);

    QList<DriveOfflineEntry> read() const;
    [[nodiscard]] Outcome<void> write(const QList<DriveOfflineEntry>& entries) const;

private:
    QString m_filePath;
};
