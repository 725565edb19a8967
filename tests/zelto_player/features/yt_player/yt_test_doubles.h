/*
 * Test doubles for the YouTube player feature. FakeZeltoPlaylist keeps every batch it is handed
 * and builds a queue without duplicates. FakeSettingsUsecase returns settings that carry only a
 * downloads folder, and every other operation succeeds without doing anything.
 */
#pragma once

#include "zelto_player/core/audio_player/queue/zelto_playlist.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"

#include <optional>

// A play queue that records what it was handed.
class FakeZeltoPlaylist : public ZeltoPlaylist {
public:
    const ZeltoTrackList& getPlaylist() const override { return queue; }
    // Records each batch whole in created, but appends only the tracks not already in queue, so
    // handing over the same track twice leaves one copy.
    const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) override {
        created << tracks;
        for (const ZeltoMusicMetaDataModel& track : tracks)
            if (!queue.contains(track))
                queue << track;
        return queue;
    }
    // Both reorder calls succeed and leave the queue unchanged.
    Outcome<void> reArrangePlaylist(qsizetype, qsizetype) override { return {}; }
    Outcome<void> moveTrack(qsizetype, qsizetype) override { return {}; }

    ZeltoTrackList queue;
    QList<ZeltoTrackList> created;
};

// Settings whose only content is the downloads folder.
class FakeSettingsUsecase : public ZeltoMusicSettingsUsecase {
public:
    QCoro::Task<Outcome<void>> init() override { co_return Outcome<void>{}; }
    // Each call builds a fresh default model, so only downloadsFolder comes from this object.
    QCoro::Task<Outcome<ZeltoMusicSettingsModel>> getSettings() override {
        ZeltoMusicSettingsModel settings;
        settings.cloudSettings.downloadsFolder = downloadsFolder;
        co_return settings;
    }
    QCoro::Task<Outcome<void>> saveSettings(ZeltoMusicSettingsModel) override {
        co_return Outcome<void>{};
    }
    QCoro::Task<Outcome<void>> createOrUpdateDownloadsFolder() override {
        co_return Outcome<void>{};
    }
    QCoro::Task<Outcome<void>> requestGDriveAccess() override { co_return Outcome<void>{}; }
    QCoro::Task<Outcome<void>> revokeGDriveAuth() override { co_return Outcome<void>{}; }
    QCoro::Task<Outcome<void>> autoSyncMusicToCloud(bool) override { co_return Outcome<void>{}; }

    // nullopt stands for "no downloads folder set".
    std::optional<QString> downloadsFolder;
};
