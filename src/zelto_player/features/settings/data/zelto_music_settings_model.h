#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/utils/ordered_json.h"

#include <QList>
#include <QString>

#include <optional>

struct CloudSettings {
    std::optional<bool> isAuthenticated;    // "is_authenticated"
    std::optional<QString> downloadsFolder; // "downloads_folder"
    std::optional<bool> autoCloudSync;      // "auto_cloud_sync"
    bool operator==(const CloudSettings&) const = default;
    OrderedJsonObject toJson() const;
};

struct LibrarySettings {
    std::optional<bool> alwaysScanMusicFolder;  // "always-scan-music-folder"
    QList<std::optional<QString>> musicFolders; // "music_folders"
    bool operator==(const LibrarySettings&) const = default;
    OrderedJsonObject toJson() const;
};

struct YoutubeSettings {
    std::optional<bool> allowLongerDurationMusic; // "allow_longer_duration_music"
    std::optional<bool> keepOriginalAudio;        // "keep_original_audio"
    bool operator==(const YoutubeSettings&) const = default;
    OrderedJsonObject toJson() const;
};

// The settings record, kept as compact JSON in the secure storage.
struct ZeltoMusicSettingsModel {
    std::optional<QString> device;   // "device"
    CloudSettings cloudSettings;     // "cloud_settings"
    LibrarySettings librarySettings; // "library_settings"
    YoutubeSettings youtubeSettings; // "youtube_settings"
    bool operator==(const ZeltoMusicSettingsModel&) const = default;

    OrderedJsonObject toJson() const;
    // Fails with a clear message when the text is not JSON of the record's shape.
    [[nodiscard]] static Outcome<ZeltoMusicSettingsModel> fromJson(const QByteArray& text);
};
