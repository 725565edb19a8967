#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QList>
#include <QString>

#include <optional>

// The folder's file that already holds the local file at `path`: one of the same name and size,
// or one with the same content (MD5 checksum, as Drive reports md5Checksum). The local file is
// read only when a file of its size could hold the same content.
[[nodiscard]] Outcome<std::optional<DriveFile>>
sameFileIn(const QList<DriveFile>& files, const QString& name, const QString& path);
