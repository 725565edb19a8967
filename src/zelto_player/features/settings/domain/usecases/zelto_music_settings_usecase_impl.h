#pragma once

#include "zelto_music_settings_usecase.h"
#include "zelto_player/core/utils/serial_gate.h"

#include <functional>

class FolderPicker;
class GDrive;
class SecureStorage;

// Where the settings' folders lie on this computer.
struct SettingsPlaces {
    // A stored downloads folder that is this directory (the default of early versions, emptied
    // at every reboot) moves to the default downloads folder.
    QString temporaryDirectory;
    // The desktop's music folder: the downloads folder's default is inside it, and a first run
    // makes it the library's first folder when it holds music.
    QString musicDirectory;
    std::function<bool(const QString& folder)> holdsMusic;
};

// The settings record in the secure storage under "zeltomusicSettings", with no cache. Every
// step that reads or rewrites the record passes a gate in arrival order and waits for its write,
// so two changes started together both persist, a read started after a change sees it, and a
// change that could not be stored says so.
class ZeltoMusicSettingsUsecaseImpl final : public ZeltoMusicSettingsUsecase {
public:
    ZeltoMusicSettingsUsecaseImpl(SecureStorage& storage, GDrive& drive, FolderPicker& picker,
                                  SettingsPlaces places);

    QCoro::Task<Outcome<void>> init() override;
    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> getSettings() override;
    QCoro::Task<Outcome<void>> saveSettings(ZeltoMusicSettingsModel settings) override;
    QCoro::Task<Outcome<void>> createOrUpdateDownloadsFolder() override;
    QCoro::Task<Outcome<void>> requestGDriveAccess() override;
    QCoro::Task<Outcome<void>> revokeGDriveAuth() override;
    QCoro::Task<Outcome<void>> autoSyncMusicToCloud(bool enabled) override;
    QCoro::Task<Outcome<void>> setKeepOriginalAudio(bool enabled) override;
    QCoro::Task<Outcome<void>> setAlwaysScanMusicFolder(bool enabled) override;
    QCoro::Task<Outcome<void>> addMusicFolder() override;
    QCoro::Task<Outcome<void>> removeMusicFolder(QString folder) override;

    static QString storageKey();
    static QString downloadsFolderName();
    static QString pickerTitle();
    // The downloads folder inside the desktop's music folder; made by the first download.
    QString defaultDownloadsFolder() const;

private:
    using Edit = std::function<void(ZeltoMusicSettingsModel&)>;

    // Reads the record, applies the edit and writes it back, inside the gate.
    QCoro::Task<Outcome<void>> change(Edit edit);
    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> readSettings();
    QCoro::Task<Outcome<void>> write(const ZeltoMusicSettingsModel& settings);
    ZeltoMusicSettingsModel firstRunSettings() const;
    // A record kept from an early version keeps its downloads out of the temporary directory.
    QCoro::Task<Outcome<void>> moveDownloadsOutOfTemporary(const QString& stored);

    SecureStorage& m_storage;
    GDrive& m_drive;
    FolderPicker& m_picker;
    SettingsPlaces m_places;
    SerialGate m_gate;
};
