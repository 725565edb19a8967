/*
 * Checks the settings cubit that wraps the settings use case. call loads the record and moves from
 * SettingsInitialState to SettingsLoadSuccessState. Each later action is followed by exactly one
 * re-read that publishes a state. A failed action emits failed with the error text and publishes
 * no state. An unreadable record leaves the initial state. Results are observed through
 * stateChanged, the failed signal and the cubit's properties, and some actions are invoked by name
 * through the meta-object system.
 */
#include "settings_fixture.h"
#include "zelto_player/features/settings/presentation/cubit/settings_cubit.h"

#include <QDir>
#include <QSignalSpy>
#include <QTest>

class TestSettingsCubit : public QObject {
    Q_OBJECT

    // Runs one action and waits for the re-read that follows it.
    static bool republishes(SettingsCubit& cubit, const std::function<void()>& action) {
        // The spy is attached before the action runs, so an emission made during the call is
        // counted too.
        QSignalSpy changes(&cubit, &CubitBase::stateChanged);
        action();
        // Returns true only if a state arrives within five seconds and exactly one had been
        // emitted by the time the wait returned.
        return changes.wait(5000) && changes.size() == 1;
    }

private Q_SLOTS:
    void callShowsTheFirstRunRecord() {
        SettingsFixture f;
        SettingsCubit cubit(f.settings);
        QCOMPARE(cubit.stateName(), QStringLiteral("SettingsInitialState"));
        QVERIFY(!cubit.loaded());

        QVERIFY(republishes(cubit, [&] { cubit.call(); }));
        QCOMPARE(cubit.stateName(), QStringLiteral("SettingsLoadSuccessState"));
        QVERIFY(cubit.loaded());
        // These are the first-run defaults: downloads in the music folder's zelto-music-downloads,
        // no Drive grant, both toggles off and device "android".
        QCOMPARE(cubit.property("downloadsFolder").toString(), f.defaultDownloads());
        QCOMPARE(cubit.property("isAuthenticated").toBool(), false);
        QCOMPARE(cubit.property("autoCloudSync").toBool(), false);
        QCOMPARE(cubit.property("keepOriginalAudio").toBool(), false);
        QCOMPARE(cubit.property("device").toString(), QStringLiteral("android"));
    }

    void eachActionIsFollowedByAReread() {
        SettingsFixture f;
        SettingsCubit cubit(f.settings);
        QVERIFY(republishes(cubit, [&] { cubit.call(); }));

        QVERIFY(republishes(cubit, [&] { cubit.autoSyncCloud(true); }));
        QVERIFY(cubit.autoCloudSync());
        QVERIFY(republishes(cubit, [&] {
            // Invoking by name also checks that the slot is exposed to the meta-object system.
            QMetaObject::invokeMethod(&cubit, "setKeepOriginalAudio", Q_ARG(bool, true));
        }));
        QVERIFY(cubit.keepOriginalAudio());
        QVERIFY(cubit.autoCloudSync()); // the other toggle kept its value
        QVERIFY(!cubit.alwaysScanMusicFolder());
        QVERIFY(republishes(cubit, [&] {
            QMetaObject::invokeMethod(&cubit, "setAlwaysScanMusicFolder", Q_ARG(bool, true));
        }));
        QVERIFY(cubit.alwaysScanMusicFolder());
        // The flag is checked in the stored record through the fixture, not only on the cubit.
        QCOMPARE(f.read().librarySettings.alwaysScanMusicFolder, true);
        QVERIFY(
            republishes(cubit, [&] { QMetaObject::invokeMethod(&cubit, "requestGDriveAccess"); }));
        QVERIFY(cubit.isAuthenticated());
        QVERIFY(republishes(cubit, [&] { cubit.revokeGDriveAccess(); }));
        QVERIFY(!cubit.isAuthenticated());

        // A cancelled choice changes nothing, but the re-read is still a new state.
        QVERIFY(republishes(cubit, [&] { cubit.downloadsFolder(); }));
        QCOMPARE(cubit.downloadsFolderPath(), f.defaultDownloads());

        QTemporaryDir chosen;
        f.picker.answer = chosen.path();
        QVERIFY(republishes(cubit,
                            [&] { QMetaObject::invokeMethod(&cubit, "chooseDownloadsFolder"); }));
        // The picked folder gets a zelto-music-downloads subfolder appended.
        QCOMPARE(cubit.downloadsFolderPath(), QDir::toNativeSeparators(chosen.filePath(
                                                  QStringLiteral("zelto-music-downloads"))));
    }

    void aFailedActionKeepsTheState() {
        SettingsFixture f;
        SettingsCubit cubit(f.settings);
        QVERIFY(republishes(cubit, [&] { cubit.call(); }));

        f.drive.authenticateError = QStringLiteral("The consent page was closed.");
        QSignalSpy changes(&cubit, &CubitBase::stateChanged);
        QSignalSpy failures(&cubit, &SettingsCubit::failed);
        cubit.requestGDriveAccess();
        // The failure arrives asynchronously, so this polls until it is seen.
        QTRY_COMPARE(failures.size(), 1);
        QCOMPARE(failures.first().first().toString(),
                 QStringLiteral("The consent page was closed."));
        QVERIFY(!cubit.isAuthenticated());
        // No state is published, so the loaded state from call stays in place.
        QCOMPARE(changes.size(), 0);
    }

    void anUnreadableRecordLeavesTheScreenEmpty() {
        SettingsFixture f;
        // This record lacks cloud_settings, so loading fails and the message names that part.
        f.store(QStringLiteral(R"({"device":"android"})"));
        SettingsCubit cubit(f.settings);
        QSignalSpy failures(&cubit, &SettingsCubit::failed);
        cubit.call();
        QTRY_COMPARE(failures.size(), 1);
        QVERIFY(failures.first().first().toString().contains(QStringLiteral("cloud_settings")));
        // A failed first load never leaves the initial state.
        QCOMPARE(cubit.stateName(), QStringLiteral("SettingsInitialState"));
        QVERIFY(!cubit.loaded());
    }
};

QTEST_GUILESS_MAIN(TestSettingsCubit)
#include "tst_settings_cubit.moc"
