#pragma once

#include "zelto_player/injection_container.h"

#include <QString>

// An app that keeps to this computer: accounts in a file (no Firebase project), yt-dlp the
// stand-in at `ytDlpProgram` with its thumbnails under `thumbnailPrefix`, no audio output, and
// every other peer a closed loopback port. Its files live under `folder`.
struct OfflineApp {
    AppConfig config;
    PlatformOverrides overrides;
};
OfflineApp offlineApp(const QString& folder, const QString& ytDlpProgram,
                      const QString& thumbnailPrefix, const QString& storageName);
