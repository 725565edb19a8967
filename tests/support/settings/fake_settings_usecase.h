#pragma once

#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

// Settings that hand out the record (or the read error) a test sets, for services that only
// read them; every change is refused.
class FakeSettingsUsecase final : public ZeltoMusicSettingsUsecase {
public:
    Outcome<ZeltoMusicSettingsModel> settings = ZeltoMusicSettingsModel{};

    void setDownloadsFolder(std::optional<QString> folder) {
        ZeltoMusicSettingsModel record;
        record.cloudSettings.downloadsFolder = std::move(folder);
        settings = record;
    }

    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> getSettings() override {
        // A copy: QCoro moves from an lvalue given to co_return.
        co_return Outcome<ZeltoMusicSettingsModel>(settings);
    }
    QCoro::Task<Outcome<void>> init() override { co_return unused(); }
    QCoro::Task<Outcome<void>> saveSettings(ZeltoMusicSettingsModel) override {
        co_return unused();
    }
    QCoro::Task<Outcome<void>> createOrUpdateDownloadsFolder() override { co_return unused(); }
    QCoro::Task<Outcome<void>> requestGDriveAccess() override { co_return unused(); }
    QCoro::Task<Outcome<void>> revokeGDriveAuth() override { co_return unused(); }
    QCoro::Task<Outcome<void>> autoSyncMusicToCloud(bool) override { co_return unused(); }
    QCoro::Task<Outcome<void>> setKeepOriginalAudio(bool) override { co_return unused(); }
    QCoro::Task<Outcome<void>> setAlwaysScanMusicFolder(bool) override { co_return unused(); }
    QCoro::Task<Outcome<void>> addMusicFolder() override { co_return unused(); }
    QCoro::Task<Outcome<void>> removeMusicFolder(QString) override { co_return unused(); }

private:
    static Outcome<void> unused() {
        return platformError(QStringLiteral("This test never changes the settings."));
    }
};
