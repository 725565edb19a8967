#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/cloud/domain/g_drive.h"

#include <QJsonObject>

struct HttpReply;

// The JSON object of a successful Drive answer, or a clear error for any other answer.
[[nodiscard]] Outcome<QJsonObject> driveAnswerObject(const HttpReply& reply);
// The "files" of a files.list answer; an error when the answer is not of that shape.
[[nodiscard]] Outcome<QList<DriveFile>> driveFilesOf(const QJsonObject& answer);
// A text literal of the Drive query language.
QString driveQueryLiteral(const QString& text);
