#pragma once

#include "common/platform_error.h"

#include <QString>

// Copies one regular file out of an archive (zip, tar, ... whatever libarchive reads) without
// running an outside tool. Blocking: run it off the event loop for large archives.
class ArchiveEntryExtraction {
public:
    // Writes the entry named entryName (a path inside the archive) to destination, refusing one
    // larger than maxBytes. Errors are worded to follow "could not be unpacked: ".
    [[nodiscard]] static Outcome<void> extract(QString archivePath, QString entryName,
                                               QString destination, qint64 maxBytes);
};
