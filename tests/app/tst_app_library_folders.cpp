#include "offline_app.h"
#include "running_app.h"

#include "support/qcoro_test.h"
#include "support/settings/fake_folder_picker.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

namespace {
constexpr int kWait = 20000;

// Debian's singularity-music: a game soundtrack tagged by its makers (ARTIST, ALBUM, TITLE and
// DATE, no ALBUMARTIST), its two album titles side by side in one folder.
const QString soundtrack = QStringLiteral("/usr/share/games/singularity/music/");
const QString original = QStringLiteral("Endgame: Singularity Original Soundtrack");
const QString advanced = QStringLiteral("Endgame: Singularity (Advanced Research)");
} // namespace

// A new user's computer: a music folder holding a real soundtrack, an empty ".mp3" and a text
// file named ".flac", and a temporary directory with music of its own that is never the
// library's. The library and settings pages show and edit the same folders.
class TestAppLibraryFolders : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    AppConfig m_config;
    PlatformOverrides m_overrides;
    std::shared_ptr<FakeFolderPicker> m_picker = std::make_shared<FakeFolderPicker>();
    std::unique_ptr<RunningApp> m_run;

    QString music() const { return m_dir.filePath(QStringLiteral("home/Music")); }
    QString temporary() const { return m_dir.filePath(QStringLiteral("tmp")); }
    QString downloads() const { return music() + QStringLiteral("/zelto-music-downloads"); }

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }

    // The texts of the shown items of that name, by the property that holds them.
    QStringList texts(const QString& name, const char* property = "text") {
        QStringList found;
        for (QQuickItem* item : ui().findAll(name))
            found << item->property(property).toString();
        found.sort();
        return found;
    }
    QQuickItem* withText(const QString& name, const char* property, const QString& text) {
        for (QQuickItem* item : ui().findAll(name))
            if (item->property(property).toString() == text)
                return item;
        return nullptr;
    }

    static bool copySoundtrack(const QString& name, const QString& folder) {
        return QDir().mkpath(folder) && QFile::copy(soundtrack + name, folder + u'/' + name);
    }

    void openLibrary(const QString& tab) {
        ui().click(shown(QStringLiteral("navItem_library")));
        ui().click(shown(QStringLiteral("libraryTab_") + tab));
    }

    void restart() {
        m_run.reset();
        m_run = std::make_unique<RunningApp>(m_config, m_overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
    }

    ZeltoMusicSettingsModel storedSettings() {
        return awaitTask(m_run->container().settingsUsecase().getSettings())
            .value_or(ZeltoMusicSettingsModel{});
    }

private Q_SLOTS:
    void initTestCase() {
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        QVERIFY(m_dir.isValid());
        QVERIFY2(QFileInfo(soundtrack).isDir(),
                 "the soundtrack of Debian's singularity-music is missing (scripts/install)");
        QVERIFY(copySoundtrack(QStringLiteral("Advanced Simulacra.ogg"), music()));
        QVERIFY(copySoundtrack(QStringLiteral("Awakening.ogg"), music()));
        QVERIFY(copySoundtrack(QStringLiteral("Nebula.ogg"), music()));
        QVERIFY(QFile(music() + QStringLiteral("/empty.mp3")).open(QIODevice::WriteOnly));
        QFile notes(music() + QStringLiteral("/liner notes.flac"));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        QVERIFY(notes.write("recorded at home, mixed at night\n") > 0);
        notes.close();
        QVERIFY(copySoundtrack(QStringLiteral("Coherence.ogg"), temporary()));
        QVERIFY(copySoundtrack(QStringLiteral("Deprecation.ogg"),
                               temporary() + QStringLiteral("/some-app-cache")));

        // Nothing here uses YouTube: the extractor stays the app's own and is never started.
        const OfflineApp app =
            offlineApp(m_dir.path(), QString(), QStringLiteral("http://127.0.0.1:9/vi/"),
                       QStringLiteral("folders"));
        m_config = app.config;
        m_overrides = app.overrides;
        m_overrides.musicDirectory = music();
        m_overrides.folderPicker = m_picker;
        restart();
        // Signing in is not what this test looks at: an account on this computer, by the
        // controller the sign-in form calls.
        FirebaseAuthCubit* auth = m_run->container().firebaseAuthCubit();
        auth->registerUser(QStringLiteral("Folder Keeper"), QStringLiteral("folders@example.test"),
                           QStringLiteral("local-pass-1"));
        QTRY_VERIFY_WITH_TIMEOUT(m_run->notices().contains(
                                     QStringLiteral("created account successfully. you can login")),
                                 kWait);
        auth->login(QStringLiteral("folders@example.test"), QStringLiteral("local-pass-1"));
        QVERIFY(shown(QStringLiteral("landingPage")));
    }

    void cleanupTestCase() { m_run.reset(); }

    // The music folder is the library's first folder and the page says so; its tracks are read,
    // the files that hold no audio are counted, not listed.
    void theMusicFolderIsReadOnTheFirstStart() {
        openLibrary(QStringLiteral("musics"));
        QTRY_COMPARE_WITH_TIMEOUT(
            texts(QStringLiteral("libraryRow"), "title"),
            QStringList({QStringLiteral("Advanced Simulacra"), QStringLiteral("Awakening"),
                         QStringLiteral("Nebula")}),
            kWait);
        QTRY_COMPARE(texts(QStringLiteral("libraryMusicFolder")),
                     QStringList{QStringLiteral("your music folder: ") + music()});
        QVERIFY(!ui().isShown(QStringLiteral("libraryUnreadable")));
        QTRY_COMPARE(shown(QStringLiteral("libraryStatus"))->property("text").toString(),
                     QStringLiteral("3 tracks, 2 files skipped"));
    }

    // One album per title in the one folder, by its artist; an opened album has a header.
    void albumsAreWhatTheSoundtrackSays() {
        openLibrary(QStringLiteral("albums"));
        QTRY_COMPARE(texts(QStringLiteral("albumCell"), "name"), QStringList({advanced, original}));
        QCOMPARE(texts(QStringLiteral("albumCell"), "detail"),
                 QStringList({QStringLiteral("Maxstack"), QStringLiteral("Maxstack")}));
        for (QQuickItem* name : ui().findAll(QStringLiteral("albumName")))
            QVERIFY2(!name->property("truncated").toBool(),
                     qPrintable(name->property("text").toString()));
        ui().click(withText(QStringLiteral("albumCell"), "name", original));
        QCOMPARE(shown(QStringLiteral("libraryOpenedTitle"))->property("text").toString(),
                 original);
        QCOMPARE(shown(QStringLiteral("libraryOpenedArtist"))->property("text").toString(),
                 QStringLiteral("Maxstack"));
        QCOMPARE(shown(QStringLiteral("libraryOpenedDetail"))->property("text").toString(),
                 QStringLiteral("2012 · 2 musics"));
        QVERIFY(shown(QStringLiteral("libraryOpenedCover")));
        QCOMPARE(texts(QStringLiteral("openedRow"), "title"),
                 QStringList({QStringLiteral("Advanced Simulacra"), QStringLiteral("Awakening")}));
        ui().screenshot(QStringLiteral("app-library-album"));
        ui().click(shown(QStringLiteral("libraryBack")));
    }

    // The settings page lists the same folders, adds and removes them, and the library follows;
    // the downloads folder is in the music folder and is not made before a download.
    void theSettingsPageEditsTheLibraryFolders() {
        ui().click(shown(QStringLiteral("navItem_settings")));
        QTRY_COMPARE(texts(QStringLiteral("settingsMusicFolder")), QStringList{music()});
        QCOMPARE(shown(QStringLiteral("downloadsFolder"))->property("text").toString(),
                 downloads());
        QVERIFY(!QFileInfo::exists(downloads()));

        const QString more = m_dir.filePath(QStringLiteral("more music"));
        QVERIFY(copySoundtrack(QStringLiteral("Through Space.ogg"), more));
        m_picker->answer = more;
        ui().click(shown(QStringLiteral("settingsAddMusicFolder")));
        QTRY_COMPARE(texts(QStringLiteral("settingsMusicFolder")), QStringList({music(), more}));
        ui().click(shown(QStringLiteral("settingsRemoveMusicFolder")));
        QTRY_COMPARE(texts(QStringLiteral("settingsMusicFolder")), QStringList{more});

        openLibrary(QStringLiteral("musics"));
        QTRY_COMPARE_WITH_TIMEOUT(texts(QStringLiteral("libraryRow"), "title"),
                                  QStringList{QStringLiteral("Through Space")}, kWait);
        QCOMPARE(texts(QStringLiteral("libraryMusicFolder")), QStringList{more});
    }

    // The toggle shows what is stored, and turns the scan at start-up on.
    void theStartUpScanToggleIsStored() {
        ui().click(shown(QStringLiteral("navItem_settings")));
        QQuickItem* toggle = shown(QStringLiteral("alwaysScanMusicFolder"));
        QVERIFY(!toggle->property("checked").toBool());
        ui().click(toggle);
        QTRY_VERIFY(toggle->property("checked").toBool());
        QCOMPARE(storedSettings().librarySettings.alwaysScanMusicFolder, true);
    }

    // A record of an early version keeps its downloads in the temporary directory, which is
    // also one of its music folders: the downloads move to the music folder, and nothing of the
    // temporary directory ever reaches the library.
    void theTemporaryDirectoryNeverReachesTheLibrary() {
        ZeltoMusicSettingsModel early = storedSettings();
        early.cloudSettings.downloadsFolder = temporary();
        early.librarySettings.musicFolders = {music(), temporary()};
        QVERIFY(awaitTask(m_run->container().settingsUsecase().saveSettings(early)));
        restart();
        QVERIFY(shown(QStringLiteral("landingPage")));

        openLibrary(QStringLiteral("musics"));
        QTRY_COMPARE_WITH_TIMEOUT(
            shown(QStringLiteral("libraryStatus"))->property("text").toString(),
            QStringLiteral("3 tracks, 2 files skipped"), kWait);
        QCOMPARE(texts(QStringLiteral("libraryRow"), "title"),
                 QStringList({QStringLiteral("Advanced Simulacra"), QStringLiteral("Awakening"),
                              QStringLiteral("Nebula")}));
        ui().click(shown(QStringLiteral("navItem_settings")));
        QTRY_COMPARE(shown(QStringLiteral("downloadsFolder"))->property("text").toString(),
                     downloads());
        QCOMPARE(storedSettings().cloudSettings.downloadsFolder, downloads());
    }
};

int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppLibraryFolders test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_library_folders.moc"
