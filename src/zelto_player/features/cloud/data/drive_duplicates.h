#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QList>
#include <QString>

#include <optional>

// The folder's file that already holds a local file: one of the same name and size, or one
// with the same content (MD5 checksum).
std::optional<DriveFile> sameFileIn(const QList<DriveFile>& files, const QString& name, qint64 size,
                                    const QString& md5Hex);
// The MD5 checksum of a local file in lower-case hex, as Drive reports md5Checksum.
[[nodiscard]] Outcome<QString> fileMd5(const QString& path);
