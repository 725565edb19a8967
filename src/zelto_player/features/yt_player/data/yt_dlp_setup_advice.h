#pragma once

#include <QString>

// What to do when the configured yt-dlp program is missing: follows the "not found" sentence of
// the YouTube client, naming the setting and the file it lives in.
inline QString ytDlpSetupAdvice(const QString& configFilePath) {
    return QStringLiteral("install a current yt-dlp and set [youtube] ytDlpPath in ") +
           configFilePath;
}
