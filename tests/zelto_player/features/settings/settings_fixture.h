/*
 * Builds the settings use case over the real keychain storage under a per-test service name. It
 * adds a fake Drive, a fake folder picker, and two temporary directories that stand for the
 * temporary and music locations. Helpers write and read the raw record under the key
 * zeltomusicSettings, and they also read the parsed model through the use case. The destructor
 * removes that key, so the next test starts without a record.
 */
#pragma once

#include "fake_g_drive.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_folder_picker.h"
#include "support/test_env.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// The settings service over the real keyring, in a storage namespace of its own.
struct SettingsFixture {
    QTemporaryDir temporary;
    QTemporaryDir music;
    KeychainSecureStorage storage{TestEnv::uniqueStorageService(QStringLiteral("settings"))};
    FakeGDrive drive;
    FakeFolderPicker picker;
    // What the desktop's music folder holds, as the library would find it.
    bool musicFolderHoldsMusic = false;
    // Members initialize in declaration order, so this line must stay below storage, drive, picker
    // and both directories.
    ZeltoMusicSettingsUsecaseImpl settings{storage, drive, picker, places()};

    SettingsPlaces places() {
        // The order is temporary path, music path, then the predicate that says whether a folder
        // holds music. The predicate captures this, so the fixture must outlive the settings
        // object.
        return {temporary.path(), music.path(),
                [this](const QString&) { return musicFolderHoldsMusic; }};
    }
    QString defaultDownloads() const {
        // This is the default the tests expect: a zelto-music-downloads folder inside the music
        // directory, written with native separators.
        return QDir::toNativeSeparators(music.filePath(QStringLiteral("zelto-music-downloads")));
    }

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
        // A failed read is logged and yields a default model, so the test fails at its own
        // comparison and shows the reason.
        return settingsRead.value_or(ZeltoMusicSettingsModel{});
    }
};
