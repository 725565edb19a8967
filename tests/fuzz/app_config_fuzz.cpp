// The deployment configuration file (INI), read through the app's own loader.
#include "fuzz_support.h"

#include "zelto_player/core/config/app_config.h"

#include <QTemporaryFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // A new name each time: QSettings keeps parsed files by name.
    QTemporaryFile file;
    if (!file.open() || file.write(Fuzz::bytes(data, size)) != qint64(size) || !file.flush())
        return 0;
    const AppConfig config = AppConfig::fromFile(file.fileName());

    // Keys and ids go into request headers and addresses, paths and names into programs'
    // arguments: a control character would split or change them.
    for (const QString& text :
         {config.firebaseApiKey, config.firebaseProjectId, config.googleClientId,
          config.googleClientSecret, config.driveDownloadPrefix, config.ytDlpPath,
          config.ytDlpSigningFingerprint, config.youtubeWatchPrefix, config.youtubeThumbnailPrefix,
          config.ffmpegPath, config.secureStorageService})
        Fuzz::check(!Fuzz::hasControlCharacters(text),
                    "a configured text holds no control characters");
    // A timer of 0 ms would spin; a consent with no time could never complete.
    Fuzz::check(config.consentTimeoutSeconds > 0 && config.probeIntervalMs > 0 &&
                    config.probeTimeoutMs > 0 && config.driveOfflineCacheMB >= 0,
                "configured times and sizes are positive");
    return 0;
}
