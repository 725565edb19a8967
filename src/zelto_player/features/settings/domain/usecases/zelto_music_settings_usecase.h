#pragma once

#include "zelto_player/features/settings/data/zelto_music_settings_model.h"

#include <QCoroTask>

// The settings record's store and the settings actions with side effects.
class ZeltoMusicSettingsUsecase {
public:
    virtual ~ZeltoMusicSettingsUsecase() = default;

    virtual QCoro::Task<Outcome<void>> init() = 0;
    virtual QCoro::Task<Outcome<ZeltoMusicSettingsModel>> getSettings() = 0;
    virtual QCoro::Task<Outcome<void>> saveSettings(ZeltoMusicSettingsModel settings) = 0;
    virtual QCoro::Task<Outcome<void>> createOrUpdateDownloadsFolder() = 0;
    virtual QCoro::Task<Outcome<void>> requestGDriveAccess() = 0;
    virtual QCoro::Task<Outcome<void>> revokeGDriveAuth() = 0;
    virtual QCoro::Task<Outcome<void>> autoSyncMusicToCloud(bool enabled) = 0;
    // Whether YouTube downloads keep the stream's own file instead of converting it to MP3.
    virtual QCoro::Task<Outcome<void>> setKeepOriginalAudio(bool enabled) = 0;
    // Whether the library reads its folders anew at every start.
    virtual QCoro::Task<Outcome<void>> setAlwaysScanMusicFolder(bool enabled) = 0;
    // Asks the user for a folder and adds it to "music_folders"; a cancelled choice, or a folder
    // already listed, changes nothing.
    virtual QCoro::Task<Outcome<void>> addMusicFolder() = 0;
    virtual QCoro::Task<Outcome<void>> removeMusicFolder(QString folder) = 0;
};
