/*
 * Exercises the settings use case over the real keychain through SettingsFixture. It covers
 * first-run defaults and how later runs keep them, and seeding the library with the music folder.
 * It covers moving downloads out of the temporary directory, and choosing the downloads and music
 * folders through the fake picker. It also covers the Drive grant and revocation through the fake
 * gateway, and how overlapping changes and unreadable records are handled. Each test builds a
 * fresh fixture, calls init where a record is needed, and checks the parsed model and often the
 * raw stored JSON.
 */
#include "settings_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

class TestSettingsUsecase : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The downloads go to the music folder, which is not made before the first download.
    void firstRunWritesDefaultsAndASecondInitKeepsThem() {
        SettingsFixture f;
        // Before init there is no record, so reading fails with a "No settings" message rather
        // than returning defaults.
        QVERIFY(awaitTask(f.settings.getSettings())
                    .error()
                    .message.contains(QStringLiteral("No settings")));

        QVERIFY(awaitTask(f.settings.init()));
        // The expected first-run record has device android, no grant, downloads in the music
        // folder, every toggle false and an empty folder list. %1 becomes the default downloads
        // path.
        const QString expected =
            QStringLiteral(R"({"device":"android","cloud_settings":{"is_authenticated":false,)"
                           R"("downloads_folder":"%1","auto_cloud_sync":false},)"
                           R"("library_settings":{"always-scan-music-folder":false,)"
                           R"("music_folders":[]},)"
                           R"("youtube_settings":{"allow_longer_duration_music":false,)"
                           R"("keep_original_audio":false}})")
                .arg(f.defaultDownloads());
        QCOMPARE(f.stored(), expected);
        QCOMPARE(f.read().cloudSettings.downloadsFolder, f.defaultDownloads());
        // init records the default path but does not create the folder.
        QVERIFY(!QFileInfo::exists(f.defaultDownloads()));

        // Another run whose folders differ, and whose stored folder is gone.
        f.music.remove();
        // This second use case has other locations and the music directory is gone, yet the stored
        // record must stay byte for byte the same. So init keeps an existing record instead of
        // rebuilding it.
        ZeltoMusicSettingsUsecaseImpl again(
            f.storage, f.drive, f.picker,
            {QStringLiteral("/elsewhere"), QStringLiteral("/elsewhere/music"), {}});
        QVERIFY(awaitTask(again.init()));
        QCOMPARE(f.stored(), expected);
    }

    // A first run over a music folder that holds music starts the library with it; one that
    // holds none, or is not there, leaves the library to the user.
    void theMusicFolderIsTheFirstLibraryFolder_data() {
        QTest::addColumn<bool>("holdsMusic");
        QTest::addColumn<bool>("exists");
        QTest::newRow("holds music") << true << true;
        QTest::newRow("holds none") << false << true;
        // The predicate says the folder holds music, but the folder is removed first, so existence
        // is checked as well as the predicate.
        QTest::newRow("missing") << true << false;
    }
    void theMusicFolderIsTheFirstLibraryFolder() {
        QFETCH(bool, holdsMusic);
        QFETCH(bool, exists);
        SettingsFixture f;
        f.musicFolderHoldsMusic = holdsMusic;
        const QString music = f.music.path();
        if (!exists)
            f.music.remove();
        QVERIFY(awaitTask(f.settings.init()));
        // Only the first row expects the music folder in the list; the other two rows expect an
        // empty list.
        const QList<std::optional<QString>> expected = holdsMusic && exists
                                                           ? QList<std::optional<QString>>{music}
                                                           : QList<std::optional<QString>>{};
        QCOMPARE(f.read().librarySettings.musicFolders, expected);

        // Only a first run: a folder the user took out stays out.
        QVERIFY(awaitTask(f.settings.removeMusicFolder(music)));
        // A second init must not seed the list again, because a record now exists.
        QVERIFY(awaitTask(f.settings.init()));
        QVERIFY(f.read().librarySettings.musicFolders.isEmpty());
    }

    // A record that names the temporary directory moves its downloads to the music folder once;
    // a folder the user chose stays.
    void downloadsLeaveTheTemporaryDirectory_data() {
        QTest::addColumn<QString>("stored"); // "temporary", "temporary/" or a chosen path
        QTest::addColumn<bool>("moves");
        QTest::newRow("temporary") << QStringLiteral("temporary") << true;
        QTest::newRow("temporary, trailing separator") << QStringLiteral("temporary/") << true;
        QTest::newRow("inside the temporary directory")
            << QStringLiteral("temporary/zelto-music-downloads") << false;
        QTest::newRow("chosen") << QStringLiteral("/home/someone/zelto-music-downloads") << false;
    }
    void downloadsLeaveTheTemporaryDirectory() {
        QFETCH(QString, stored);
        QFETCH(bool, moves);
        SettingsFixture f;
        // The placeholder prefix is mapped onto the fixture's real temporary path. For example,
        // "temporary/" becomes that path plus "/", and "temporary/zelto-music-downloads" becomes a
        // folder inside it.
        const QString folder = stored.startsWith(QLatin1String("temporary"))
                                   ? f.temporary.path() + stored.mid(int(qstrlen("temporary")))
                                   : stored;
        ZeltoMusicSettingsModel record;
        record.device = QStringLiteral("android");
        record.cloudSettings = {true, folder, false};
        // The other fields get values that differ from the defaults, so the comparison shows that
        // init changes only the downloads folder.
        record.librarySettings = {true, {QStringLiteral("/music")}};
        f.store(QString::fromUtf8(record.toJson().toCompactJson()));

        QVERIFY(awaitTask(f.settings.init()));
        ZeltoMusicSettingsModel expected = record;
        // Only the temporary directory itself, with or without a trailing separator, is replaced
        // by the default. A folder inside it or any other path is kept.
        if (moves)
            expected.cloudSettings.downloadsFolder = f.defaultDownloads();
        QCOMPARE(f.read(), expected);
        // A second init gives the same record, so the move happens once and then stays put.
        QVERIFY(awaitTask(f.settings.init()));
        QCOMPARE(f.read(), expected);
    }

    // The flag is stored by the time the change completes.
    void theLibraryScanFlagIsStored() {
        SettingsFixture f;
        QVERIFY(awaitTask(f.settings.init()));
        QVERIFY(awaitTask(f.settings.setAlwaysScanMusicFolder(true)));
        QCOMPARE(f.read().librarySettings.alwaysScanMusicFolder, true);
        QVERIFY(awaitTask(f.settings.setAlwaysScanMusicFolder(false)));
        QCOMPARE(f.read().librarySettings.alwaysScanMusicFolder, false);
    }

    void folderChoice_data() {
        QTest::addColumn<QString>("chosen");   // relative to a scratch folder; null: cancel
        QTest::addColumn<QString>("existing"); // "dir", "file" or "" at the chosen path
        QTest::addColumn<QString>("expected"); // relative; null: record unchanged
        QTest::addColumn<bool>("succeeds");

        const auto text = [](const char* latin) { return QString::fromLatin1(latin); };
        const QString downloads = text("zelto-music-downloads");
        const QString music = text("music");
        const QString nested = text("music/zelto-music-downloads");
        // An existing folder already named zelto-music-downloads is used as it is.
        QTest::newRow("existing downloads folder") << downloads << text("dir") << downloads << true;
        // Any other folder gets a zelto-music-downloads subfolder appended, and the final check
        // shows that folder exists afterwards.
        QTest::newRow("other folder") << music << text("dir") << nested << true;
        // If the subfolder already exists, the same path is recorded.
        QTest::newRow("other folder already holding one")
            << music << text("nested") << nested << true;
        // The name alone is not enough. When nothing exists at the chosen path, a subfolder is
        // still appended.
        QTest::newRow("downloads name, no folder")
            << downloads << QString() << text("zelto-music-downloads/zelto-music-downloads")
            << true;
        // A file at the chosen path makes the call fail and leaves the stored record unchanged.
        QTest::newRow("downloads name is a file")
            << downloads << text("file") << QString() << false;
        // A cancelled choice succeeds and changes nothing.
        QTest::newRow("cancelled") << QString() << QString() << QString() << true;
    }
    void folderChoice() {
        QFETCH(QString, chosen);
        QFETCH(QString, existing);
        QFETCH(QString, expected);
        QFETCH(bool, succeeds);
        SettingsFixture f;
        QTemporaryDir scratch;
        const QDir base(scratch.path());
        if (existing == QLatin1String("dir"))
            QVERIFY(base.mkpath(chosen));
        else if (existing == QLatin1String("nested"))
            QVERIFY(base.mkpath(chosen + QStringLiteral("/zelto-music-downloads")));
        else if (existing == QLatin1String("file"))
            QVERIFY(QFile(base.filePath(chosen)).open(QIODevice::WriteOnly));
        if (!chosen.isNull())
            f.picker.answer = base.filePath(chosen);
        QVERIFY(awaitTask(f.settings.init()));
        // Snapshot of the raw record after init, compared byte for byte in the rows that must not
        // change it.
        const auto before = f.stored();

        const auto done = awaitTask(f.settings.createOrUpdateDownloadsFolder());
        QCOMPARE(done.has_value(), succeeds);
        // The picker is asked exactly once, with this title, in every row including a cancel.
        QCOMPARE(f.picker.titles,
                 QStringList{QStringLiteral("select downloads folder for zeltomusic")});
        if (expected.isNull()) {
            QCOMPARE(f.stored(), before);
            return;
        }
        const QString folder = QDir::toNativeSeparators(base.filePath(expected));
        QCOMPARE(f.read().cloudSettings.downloadsFolder, folder);
        // The recorded folder must exist as a directory after the call.
        QVERIFY(QFileInfo(folder).isDir());
    }

    // Music folders are added as chosen (once each, a cancelled choice adds none) and removed,
    // and the record keeps them.
    void musicFoldersAreAddedAndRemoved() {
        SettingsFixture f;
        QVERIFY(awaitTask(f.settings.init()));
        const auto folders = [&f] {
            QStringList list;
            for (const std::optional<QString>& folder : f.read().librarySettings.musicFolders)
                list << folder.value_or(QStringLiteral("<absent>"));
            return list;
        };
        // The trailing separator is dropped, and choosing the same folder again adds nothing, so
        // the list holds "/music/rock" once.
        f.picker.answer = QStringLiteral("/music/rock/");
        QVERIFY(awaitTask(f.settings.addMusicFolder()));
        QVERIFY(awaitTask(f.settings.addMusicFolder()));
        f.picker.answer = QStringLiteral("/music/jazz");
        QVERIFY(awaitTask(f.settings.addMusicFolder()));
        QCOMPARE(folders(),
                 QStringList({QStringLiteral("/music/rock"), QStringLiteral("/music/jazz")}));
        QVERIFY(f.stored().value_or(QString()).contains(
            QStringLiteral(R"("music_folders":["/music/rock","/music/jazz"])")));
        // Music folder choices use a title different from the downloads folder choice.
        QCOMPARE(f.picker.titles.last(), QStringLiteral("choose a folder of music"));

        f.picker.answer.reset();
        // With no answer, the call still succeeds and adds no folder.
        QVERIFY(awaitTask(f.settings.addMusicFolder()));
        QVERIFY(awaitTask(f.settings.removeMusicFolder(QStringLiteral("/music/rock"))));
        QCOMPARE(folders(), QStringList{QStringLiteral("/music/jazz")});
    }

    void aReadStartedRightAfterAChangeSeesIt() {
        SettingsFixture f;
        QVERIFY(awaitTask(f.settings.init()));
        // Both tasks start before either is awaited, and the read must still see the change.
        auto change = f.settings.autoSyncMusicToCloud(true);
        auto read = f.settings.getSettings();
        QVERIFY(awaitTask(std::move(change)));
        QCOMPARE(awaitTask(std::move(read)).value().cloudSettings.autoCloudSync, true);
    }

    void overlappingChangesAllPersist() {
        SettingsFixture f;
        QTemporaryDir scratch;
        f.picker.answer = scratch.path();
        QVERIFY(awaitTask(f.settings.init()));
        // All three read the record before any of them has written it.
        auto sync = f.settings.autoSyncMusicToCloud(true);
        auto drive = f.settings.requestGDriveAccess();
        auto folder = f.settings.createOrUpdateDownloadsFolder();
        QVERIFY(awaitTask(std::move(sync)));
        QVERIFY(awaitTask(std::move(drive)));
        QVERIFY(awaitTask(std::move(folder)));
        // All three fields hold their new values, so no change overwrote another with the older
        // record it had read.
        const CloudSettings cloud = f.read().cloudSettings;
        QCOMPARE(cloud.autoCloudSync, true);
        QCOMPARE(cloud.isAuthenticated, true);
        QCOMPARE(cloud.downloadsFolder, QDir::toNativeSeparators(scratch.filePath(
                                            QStringLiteral("zelto-music-downloads"))));
    }

    void driveAccessFollowsTheGateway() {
        SettingsFixture f;
        QVERIFY(awaitTask(f.settings.init()));

        f.drive.authenticateError = QStringLiteral("The consent was refused.");
        const auto refused = awaitTask(f.settings.requestGDriveAccess());
        // The gateway's error text comes back unchanged, and the stored flag stays false.
        QCOMPARE(refused.error().message, QStringLiteral("The consent was refused."));
        QCOMPARE(f.read().cloudSettings.isAuthenticated, false);

        f.drive.authenticateError.reset();
        QVERIFY(awaitTask(f.settings.requestGDriveAccess()));
        QCOMPARE(f.read().cloudSettings.isAuthenticated, true);

        f.drive.revokeError = QStringLiteral("The grant could not be removed.");
        // A failed revocation leaves the grant recorded as true.
        QVERIFY(!awaitTask(f.settings.revokeGDriveAuth()));
        QCOMPARE(f.read().cloudSettings.isAuthenticated, true);

        f.drive.revokeError.reset();
        QVERIFY(awaitTask(f.settings.revokeGDriveAuth()));
        QCOMPARE(f.read().cloudSettings.isAuthenticated, false);
        // Two attempts of each kind, and the failed ones are counted as well.
        QCOMPARE(f.drive.authenticateCalls, 2);
        QCOMPARE(f.drive.revokeCalls, 2);
    }

    void missingFolderListIsWrittenBackEmpty() {
        SettingsFixture f;
        // A record whose three parts are empty objects still reads, with every value absent.
        f.store(QStringLiteral(R"({"cloud_settings":{},"library_settings":{},)"
                               R"("youtube_settings":{}})"));
        QVERIFY(f.read().librarySettings.musicFolders.isEmpty());
        QVERIFY(awaitTask(f.settings.autoSyncMusicToCloud(false)));
        // One change rewrites the whole record. Absent values become null, the missing list
        // becomes an empty array, and only auto_cloud_sync gets a value.
        QCOMPARE(f.stored(),
                 QStringLiteral(R"({"device":null,"cloud_settings":{"is_authenticated":null,)"
                                R"("downloads_folder":null,"auto_cloud_sync":false},)"
                                R"("library_settings":{"always-scan-music-folder":null,)"
                                R"("music_folders":[]},)"
                                R"("youtube_settings":{"allow_longer_duration_music":null,)"
                                R"("keep_original_audio":null}})"));
    }

    void anUnreadableRecordIsReportedAndNeverReplaced() {
        SettingsFixture f;
        const QString broken = QStringLiteral(R"({"device":"android","cloud_settings":)");
        f.store(broken);
        // init succeeds over a record that cannot be parsed.
        QVERIFY(awaitTask(f.settings.init()));
        const auto read = awaitTask(f.settings.getSettings());
        QVERIFY(!read);
        QVERIFY2(
            read.error().message.startsWith(QStringLiteral("The stored settings cannot be read.")),
            errorText(read).constData());
        // Changes fail as well. The final comparison shows that neither they nor init replaced the
        // broken text.
        QVERIFY(!awaitTask(f.settings.autoSyncMusicToCloud(true)));
        QVERIFY(!awaitTask(f.settings.requestGDriveAccess()));
        QCOMPARE(f.stored(), broken);
    }
};

QTEST_GUILESS_MAIN(TestSettingsUsecase)
#include "tst_settings_usecase.moc"
