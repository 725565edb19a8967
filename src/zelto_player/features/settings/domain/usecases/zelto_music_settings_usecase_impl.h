#pragma once

#include "zelto_music_settings_usecase.h"
#include "zelto_player/core/utils/serial_gate.h"

#include <functional>

class FolderPicker;
class GDrive;
class SecureStorage;

// The settings record in the secure storage under "zeltomusicSettings", with no cache. Every
// step that reads or rewrites the record passes a gate in arrival order, so two changes
// started together both persist and a read started after a change sees it.
class ZeltoMusicSettingsUsecaseImpl final : public ZeltoMusicSettingsUsecase {
public:
    // temporaryDirectory: the first run's downloads folder.
    ZeltoMusicSettingsUsecaseImpl(SecureStorage& storage, GDrive& drive, FolderPicker& picker,
                                  QString temporaryDirectory);

    QCoro::Task<Outcome<void>> init() override;
    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> getSettings() override;
    QCoro::Task<Outcome<void>> saveSettings(ZeltoMusicSettingsModel settings) override;
    QCoro::Task<Outcome<void>> createOrUpdateDownloadsFolder() override;
    QCoro::Task<Outcome<void>> requestGDriveAccess() override;
    QCoro::Task<Outcome<void>> revokeGDriveAuth() override;
    QCoro::Task<Outcome<void>> autoSyncMusicToCloud(bool enabled) override;
    QCoro::Task<Outcome<void>> setKeepOriginalAudio(bool enabled) override;
    QCoro::Task<Outcome<void>> addMusicFolder() override;
    QCoro::Task<Outcome<void>> removeMusicFolder(QString folder) override;

    static QString storageKey();
    static QString downloadsFolderName();
    static QString pickerTitle();

private:
    using Edit = std::function<void(ZeltoMusicSettingsModel&)>;

    // Reads the record, applies the edit and starts writing it back, inside the gate.
    QCoro::Task<Outcome<void>> change(Edit edit);
    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> readSettings();
    void startWrite(const ZeltoMusicSettingsModel& settings);

    SecureStorage& m_storage;
    GDrive& m_drive;
    FolderPicker& m_picker;
    QString m_temporaryDirectory;
    SerialGate m_gate;
};
