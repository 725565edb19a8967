// The settings record in the keyring, written by a child process that is killed with SIGKILL at
// random moments: the settings service then reads the old record or the new one.

#include "crash_generations.h"
#include "crash_loop.h"

#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_folder_picker.h"
#include "support/test_env.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"
#include "zelto_player/features/settings/fake_g_drive.h"

#include <QTest>

using namespace std::chrono_literals;

// Holds one keyring service name for the whole test, so the record the crash loop's child writes
// is the one this checker reads and the one cleanupTestCase removes.
class TestSettingsCrashSafety : public QObject {
    Q_OBJECT

    const QString m_service = TestEnv::uniqueStorageService(QStringLiteral("settings-crash"));

private Q_SLOTS:
    void theSettingsRecordIsTheOldOrTheNew() {
        CrashLoop(QStringLiteral("settings"), m_service)
            .run(30, 200ms, [this]() -> std::optional<int> {
                KeychainSecureStorage storage(m_service);
                // A failed lookup counts as absent, the same as a missing key, and reports
                // generation 0.
                if (!awaitTask(storage.containsKey(ZeltoMusicSettingsUsecaseImpl::storageKey()))
                         .value_or(false))
                    return 0;
                FakeGDrive drive;
                FakeFolderPicker picker;
                // The fake drive and picker only let the use case be built; getSettings here reads
                // the keyring record.
                ZeltoMusicSettingsUsecaseImpl settings(storage, drive, picker, SettingsPlaces{});
                const auto read = awaitTask(settings.getSettings());
                if (!read) {
                    qWarning("%s", qPrintable(read.error().message));
                    return std::nullopt;
                }
                // The generation is read from the downloads folder, from its third '/'-separated
                // section on. For example, "/gen/7" splits into "", "gen", "7", which gives 7. No
                // folder, or a non-numeric section, gives 0.
                const int generation = read->cloudSettings.downloadsFolder.value_or(QString())
                                           .section(u'/', 2)
                                           .toInt();
                // The whole record must equal that generation's, so a record mixing fields of two
                // generations fails here even when its folder names one.
                if (*read != CrashGenerations::settings(generation)) {
                    qWarning("settings of no generation");
                    return std::nullopt;
                }
                return generation;
            });
    }

    // Removes the record after all test functions, so the service's keyring entry is not left
    // behind.
    void cleanupTestCase() {
        KeychainSecureStorage storage(m_service);
        awaitTask(storage.remove(ZeltoMusicSettingsUsecaseImpl::storageKey()));
    }
};

QTEST_GUILESS_MAIN(TestSettingsCrashSafety)
#include "tst_settings_crash_safety.moc"
