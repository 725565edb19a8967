#pragma once

#include "fake_g_drive.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_folder_picker.h"
#include "support/test_env.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"

#include <QTemporaryDir>
#include <QTest>

// The settings service over the real keyring, in a storage namespace of its own.
struct SettingsFixture {
    QTemporaryDir temporary;
    KeychainSecureStorage storage{TestEnv::uniqueStorageService(QStringLiteral("settings"))};
    FakeGDrive drive;
    FakeFolderPicker picker;
    ZeltoMusicSettingsUsecaseImpl settings{storage, drive, picker, temporary.path()};

    ~SettingsFixture() { awaitTask(storage.remove(QStringLiteral("zeltomusicSettings"))); }

    std::optional<QString> stored() {
        return awaitTask(storage.read(QStringLiteral("zeltomusicSettings"))).value();
    }
    void store(const QString& text) {
        QVERIFY(awaitTask(storage.write(QStringLiteral("zeltomusicSettings"), text)));
    }
    ZeltoMusicSettingsModel read() {
        auto settingsRead = awaitTask(settings.getSettings());
        if (!settingsRead)
            qWarning("%s", errorText(settingsRead).constData());
        return settingsRead.value_or(ZeltoMusicSettingsModel{});
    }
};
