#pragma once

#include <QJsonObject>
#include <QString>

// What ffprobe (Debian's `ffmpeg` package) says of an audio file:
// `ffprobe -show_format -show_streams -of json`. Empty when it cannot read the file.
QJsonObject probeAudioFile(const QString& path);
