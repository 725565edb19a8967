#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QJsonObject>

#include <chrono>
#include <optional>

struct HttpReply;

// The JSON object of a successful Drive answer, or a clear error for any other answer.
[[nodiscard]] Outcome<QJsonObject> driveAnswerObject(const HttpReply& reply);
// One file resource of a Drive answer; an error when it is not of that shape.
[[nodiscard]] Outcome<DriveFile> driveFileOf(const QJsonValue& entry);
// The "files" of a files.list answer; an error when the answer is not of that shape.
[[nodiscard]] Outcome<QList<DriveFile>> driveFilesOf(const QJsonObject& answer);
// The length the app wrote under the file's appProperties "durationMs" when it uploaded it.
std::optional<std::chrono::milliseconds> durationFromAppProperties(const DriveFile& file);
// Drive ids are letters, digits, '-' and '_'; anything else must reach neither an API path nor
// a file name.
bool isDriveFileId(const QString& text);
// A text literal of the Drive query language.
QString driveQueryLiteral(const QString& text);
