/*
 * Drives the whole app through its window from a first start with nothing stored: local
 * registration and sign-in, the tray, a download, a music folder and its library views, a mood
 * playlist, the home carousels, the cloud page, signing out, a restart and a missing yt-dlp.
 * QtTest runs the private slots in declaration order over one temporary folder and one RunningApp,
 * so each test starts where the previous one left the app. The account registered early is the one
 * every later sign-in uses, and Song One, added from a music folder, is played again by later
 * tests. Stream searches are answered by m_ytDlp's built-in catalogue.
 */
#include "running_app.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/audio_files/audio_file_writer.h"
#include "support/playback/track_titles.h"
#include "support/settings/fake_folder_picker.h"
#include "support/test_env.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/desktop/zelto_tray.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/resume_store.h"
#include "zelto_player/features/library/presentation/listening_shelves.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

// The app's QML modules are linked into this test binary, and these imports register them with the
// engine.
Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
// Twenty seconds, the timeout for waits on work that runs through the app's services. QTRY checks
// without it use QtTest's default of five seconds.
constexpr int kWait = 20000;
}

// The app as a new user meets it: no Firebase project, no Google client, nothing stored yet.
// Accounts live on this computer; the settings record exists before any page is opened.
class TestAppFirstStart : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The folder a finished download is expected in, checked by
    // aDownloadWorksBeforeTheSettingsPageWasOpened.
    QString m_downloads;
    std::unique_ptr<YtDlpStandIn> m_ytDlp;
    // The config and overrides are kept so restart() can start another app over the same files.
    // The last test changes the yt-dlp path here before it restarts.
    AppConfig m_config;
    PlatformOverrides m_overrides;
    // Shared with the app through the overrides. A test puts the folder to return in answer before
    // the app asks, and reads the dialog titles from titles afterwards.
    std::shared_ptr<FakeFolderPicker> m_picker = std::make_shared<FakeFolderPicker>();
    // Replaced by restart() and reset in cleanupTestCase.
    std::unique_ptr<RunningApp> m_run;
    const QString m_fullName = QStringLiteral("Nova Listener");
    // The address is stored with capitals; the last sign-in of registerRefusalsThenSignIn types it
    // in lower case with spaces around it.
    const QString m_email = QStringLiteral("Nova@Example.test");
    const QString m_password = QStringLiteral("local-pass-1");

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }
    ZeltoPlayerCubit* player() { return m_run->container().playerCubit(); }

    // Joins the recorded notices with bars for failure messages, so two notices a and b print as
    // a|b.
    QString noticesText() { return m_run->notices().join(QLatin1Char('|')); }

    // The first row of that name on screen showing that title, or null.
    QQuickItem* rowTitled(const QString& name, const QString& title) {
        // findAll returns rows in tree order, so among several rows with the same title the first
        // in that order wins. The title must match exactly.
        for (QQuickItem* row : ui().findAll(name))
            if (row->property("title").toString() == title)
                return row;
        return nullptr;
    }

    // Through the row's own menu, as a user does: right click, "add to playlist", the playlist.
    void addToPlaylist(QQuickItem* row, const QString& playlist) {
        QVERIFY(row);
        ui().click(row, Qt::RightButton);
        ui().click(shown(QStringLiteral("menuEntry:add to playlist")));
        ui().click(shown(QStringLiteral("addTo:") + playlist));
        // The add-to entry disappearing is how the helper knows the choice was taken and the menu
        // closed.
        QTRY_VERIFY(!ui().isShown(QStringLiteral("addTo:") + playlist));
    }

    // The point to resume from as the library database holds it.
    std::optional<ResumePoint> storedResumePoint() {
        // Opens the library file on its own, apart from the app's connection. A file that won't
        // open and a failed load both read as nothing stored.
        auto database = LibraryDatabase::open(m_overrides.libraryFile);
        if (!database)
            return std::nullopt;
        return ResumeStore(**database).load().value_or(std::nullopt);
    }

    void openTab(const QString& tab) {
        ui().click(shown(QStringLiteral("tab:") + tab));
        QTest::qWait(400); // the panels slide
    }

    void submitLogin(const QString& email, const QString& password) {
        openTab(QStringLiteral("login"));
        QQuickItem* panel = shown(QStringLiteral("loginPanel"));
        QVERIFY(panel);
        QQuickItem* emailField = shown(QStringLiteral("field:email"), panel);
        QQuickItem* passwordField = shown(QStringLiteral("field:password"), panel);
        // Typed keys join whatever the field already holds, so both fields are emptied first.
        // After a failed attempt, the address would otherwise be doubled.
        emailField->setProperty("text", QString());
        passwordField->setProperty("text", QString());
        ui().type(emailField, email);
        ui().type(passwordField, password);
        ui().click(shown(QStringLiteral("loginSubmit"), panel));
    }

    void restart() {
        // make_unique runs before the assignment, so the new app starts while the old one is still
        // alive, and the old window closes afterwards.
        m_run = std::make_unique<RunningApp>(m_config, m_overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
    }

    void playFirstSearchResult() {
        ui().click(shown(QStringLiteral("navItem_stream")));
        // Enter submits the query. The catalogue's search for it yields three rows, which the next
        // line waits for.
        ui().type(shown(QStringLiteral("searchField")), QStringLiteral("zelto tone"), true);
        QTRY_COMPARE_WITH_TIMEOUT(ui().findAll(QStringLiteral("resultRow")).size(), 3, kWait);
        QQuickItem* first = ui().findAll(QStringLiteral("resultRow")).constFirst();
        const QString title = first->property("title").toString();
        ui().click(first);
        // The bar showing the clicked row's title, and then playback starting, is how the click is
        // confirmed.
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), title, kWait);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kWait);
    }

    QAction* trayAction(const QString& label) {
        ZeltoTray* tray = m_run->application().tray();
        // The tray exists only after the window's first frame. Before that, and for an unknown
        // label, the result is null.
        if (!tray)
            return nullptr;
        for (QAction* action : tray->menuActions())
            if (action->text() == label)
                return action;
        return nullptr;
    }

    void signOut() {
        ui().click(shown(QStringLiteral("sideNavMore")));
        ui().click(shown(QStringLiteral("menuEntry:logout")));
        QVERIFY(shown(QStringLiteral("loginPage")));
    }

private Q_SLOTS:
    // Runs once before the tests. It prepares the folders, the yt-dlp program and the config, then
    // makes the first start; a failure here skips every test.
    void initTestCase() {
        // Nothing points the app at a Firebase project: not the configuration, not the tools'
        // emulator variables that the test script sets for other tests.
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        QVERIFY(m_dir.isValid());
        // The downloads go to the music folder, which the first download makes.
        m_downloads = m_dir.filePath(QStringLiteral("Music/zelto-music-downloads"));
        // The temporary directory must exist. The download test later checks that it holds nothing
        // once the download is done.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));
        m_ytDlp = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_ytDlp->isReady());
        // Serves a catalogue whose audio is a 60-second tone. m_ytDlp lives until the test object
        // goes, since its server also answers thumbnail requests under /vi/.
        m_ytDlp->serveBuiltInCatalogue(WavFixture::tone(60s), QByteArray(R"({"events":[]})"));

        m_config.ytDlpPath = YtDlpStandIn::program();
        // No lyrics service: nothing leaves the machine (a closed loopback port).
        m_config.lrclibBase = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        m_config.youtubeThumbnailPrefix = m_ytDlp->server().url(QStringLiteral("/vi/")).toString();
        // The probe finds nothing listening: the app is offline, and works regardless.
        m_config.probeAddresses = {QStringLiteral("127.0.0.1:9")};
        m_config.secureStorageService = TestEnv::uniqueStorageService(QStringLiteral("first"));
        m_overrides.nullAudioOutput = true;
        m_overrides.boxDirectory = m_dir.filePath(QStringLiteral("box"));
        m_overrides.accountsFile = m_dir.filePath(QStringLiteral("data/accounts.json"));
        m_overrides.libraryFile = m_dir.filePath(QStringLiteral("data/library.sqlite"));
        m_overrides.temporaryDirectory = m_dir.filePath(QStringLiteral("tmp"));
        // Set here so RunningApp's own temporary music folder is not used. Downloads then land
        // under m_dir, where m_downloads points.
        m_overrides.musicDirectory = m_dir.filePath(QStringLiteral("Music"));
        m_overrides.folderPicker = m_picker;
        restart();
    }

    void theSignInScreenSaysWhereAccountsLive() {
        // With no account stored, the first screen is the sign-in page.
        QVERIFY(shown(QStringLiteral("loginPage")));
        QQuickItem* note = shown(QStringLiteral("accountsNote"));
        QVERIFY(note);
        QCOMPARE(note->property("text").toString(),
                 QStringLiteral("accounts are kept on this computer"));
        ui().screenshot(QStringLiteral("app-sign-in-local"));
    }

    void registerRefusalsThenSignIn() {
        openTab(QStringLiteral("register"));
        QQuickItem* panel = shown(QStringLiteral("registerPanel"));
        QVERIFY(panel);
        ui().type(shown(QStringLiteral("field:full name"), panel), m_fullName);
        ui().type(shown(QStringLiteral("field:email"), panel), m_email);
        ui().type(shown(QStringLiteral("field:password"), panel), m_password);
        ui().click(shown(QStringLiteral("registerSubmit"), panel));
        // The exact success notice is awaited, and the failure message lists every notice seen.
        QTRY_VERIFY2_WITH_TIMEOUT(m_run->notices().contains(QStringLiteral(
                                      "created account successfully. you can login")),
                                  qPrintable(noticesText()), kWait);
        // Registering writes the accounts file at the overridden path.
        QVERIFY(QFile::exists(m_overrides.accountsFile));
        // The "login" tab opens with the new address; the register form let go of the password.
        QTRY_COMPARE(shown(QStringLiteral("loginTabs"))->property("currentIndex").toInt(), 0);
        QCOMPARE(shown(QStringLiteral("field:email"), shown(QStringLiteral("loginPanel")))
                     ->property("text")
                     .toString(),
                 m_email);
        // The register panel's own password field, kept in a variable because the next attempt
        // types into it again.
        QQuickItem* password = shown(QStringLiteral("field:password"), panel);
        QCOMPARE(password->property("text").toString(), QString());

        // The same address again: the notice names the cause, not a retry.
        m_run->clearNotices();
        openTab(QStringLiteral("register"));
        // Only the password is typed again. The name and address still in the register form make
        // this a second registration of the same address.
        ui().type(password, m_password);
        ui().click(shown(QStringLiteral("registerSubmit"), panel));
        QTRY_VERIFY2_WITH_TIMEOUT(m_run->notices().contains(QStringLiteral(
                                      "unable to register: this email already has an account. "
                                      "you can login with it")),
                                  qPrintable(noticesText()), kWait);

        m_run->clearNotices();
        submitLogin(m_email, QStringLiteral("not-the-password"));
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_run->notices().contains(QStringLiteral("invalid login credentials!")),
            qPrintable(noticesText()), kWait);
        // A wrong password leaves the user on the sign-in page.
        QVERIFY(!ui().isShown(QStringLiteral("landingPage")));

        // The address matches whatever its case and spaces.
        submitLogin(QStringLiteral(" nova@example.TEST "), m_password);
        QVERIFY2(shown(QStringLiteral("landingPage")), qPrintable(noticesText()));
        // The shown user name is the full name in lower case.
        QCOMPARE(shown(QStringLiteral("userName"))->property("text").toString(),
                 m_fullName.toLower());
    }

    // The tray's "logout" signs out as the user menu's does, and leaves the window as it was; it
    // can be chosen only while someone is signed in.
    void theTrayLogsOut() {
        QAction* logout = trayAction(QStringLiteral("logout"));
        QVERIFY(logout);
        // Waited for, since the action is enabled only while someone is signed in.
        QTRY_VERIFY(logout->isEnabled());
        logout->trigger();
        QVERIFY(shown(QStringLiteral("loginPage")));
        QVERIFY(!ui().isShown(QStringLiteral("landingPage")));
        QVERIFY(!logout->isEnabled());
        // Signing out from the tray must not minimise the window.
        QVERIFY(!(ui().window()->windowStates() & Qt::WindowMinimized));

        QTest::qWait(500); // the sign-in screen slides in
        submitLogin(m_email, m_password);
        QVERIFY2(shown(QStringLiteral("landingPage")), qPrintable(noticesText()));
        // Signing back in enables the tray action again.
        QVERIFY(logout->isEnabled());
    }

    // The settings page has not been opened: the record exists from the start all the same.
    void aDownloadWorksBeforeTheSettingsPageWasOpened() {
        // Starts from the sign-in of the previous test; the track played comes from the catalogue
        // search.
        playFirstSearchResult();
        const QString title = m_run->desktopBarTitle();
        m_run->clearNotices();
        ui().click(shown(QStringLiteral("playerMore")));
        ui().click(shown(QStringLiteral("menuEntry:download mp3")));
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_run->notices().contains(title + QStringLiteral(" download complete")),
            qPrintable(noticesText()), kWait);
        // The download is saved as the bar title plus .mp3 in m_downloads.
        QVERIFY(QFile::exists(m_downloads + QLatin1Char('/') + title + QStringLiteral(".mp3")));
        // No settings page was ever created, so the download did not depend on that page loading
        // the settings.
        QVERIFY(!ui().find(QStringLiteral("settingsPage")));
        // Nothing is left in the temporary directory after the download.
        QVERIFY(QDir(m_dir.filePath(QStringLiteral("tmp"))).isEmpty());
    }

    // A folder of music is added on the library page; its music is read and plays from there.
    void aMusicFolderIsAddedAndItsMusicPlays() {
        const QString music = m_dir.filePath(QStringLiteral("My Music"));
        // An empty return from writeAudioFile is taken as the file having been written.
        QVERIFY(writeAudioFile(music + QStringLiteral("/Band/song one.flac"),
                               {{{QStringLiteral("title"), QStringLiteral("Song One")},
                                 {QStringLiteral("artist"), QStringLiteral("Band")},
                                 {QStringLiteral("album"), QStringLiteral("First Album")}},
                                true,
                                4.0})
                    .isEmpty());
        // Set before the click, so the folder dialog answers with this path at once.
        m_picker->answer = music;
        ui().click(shown(QStringLiteral("navItem_library")));
        ui().click(shown(QStringLiteral("addMusicFolder")));
        const auto songRow = [this] {
            return rowTitled(QStringLiteral("libraryRow"), QStringLiteral("Song One"));
        };
        QTRY_VERIFY_WITH_TIMEOUT(songRow() != nullptr, kWait);
        // The dialog title is checked after the row appears, from the last request the picker saw.
        QCOMPARE(m_picker->titles.last(), QStringLiteral("choose a folder of music"));
        // Its embedded cover shows in the row and tints the player.
        QVERIFY(songRow()
                    ->property("albumArtUrl")
                    .toString()
                    .startsWith(QStringLiteral("image://cover/")));
        ui().click(songRow());
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("Song One"), kWait);
        // A non-empty colour list is how the player's tint from the cover is seen.
        QTRY_VERIFY_WITH_TIMEOUT(!m_run->container().playerCubit()->colors().isEmpty(), kWait);
        ui().screenshot(QStringLiteral("app-library"));
    }

    // The search narrows the musics; the artist and album views open onto their tracks.
    void theLibraryViewsNarrowAndOpen() {
        ui().click(shown(QStringLiteral("navItem_library")));
        QQuickItem* search = shown(QStringLiteral("librarySearch"));
        ui().type(search, QStringLiteral("song"));
        // The search for song leaves one row; with the text cleared, more than one row shows
        // again.
        QTRY_COMPARE(ui().findAll(QStringLiteral("libraryRow")).size(), 1);
        search->setProperty("text", QString());
        QTRY_VERIFY(ui().findAll(QStringLiteral("libraryRow")).size() > 1);

        ui().click(shown(QStringLiteral("libraryTab_artists")));
        QQuickItem* band = nullptr;
        QTRY_VERIFY((band = rowTitled(QStringLiteral("artistRow"), QStringLiteral("Band"))));
        // The artist row shows its track count in its composer property.
        QCOMPARE(band->property("composer").toString(), QStringLiteral("1 musics"));
        ui().click(band);
        // Clicking the artist opens a view titled with the artist, which lists its tracks as
        // openedRow items.
        QCOMPARE(shown(QStringLiteral("libraryOpenedTitle"))->property("text").toString(),
                 QStringLiteral("Band"));
        QTRY_VERIFY(rowTitled(QStringLiteral("openedRow"), QStringLiteral("Song One")));
        // Back returns to the tabs before the albums tab is opened.
        ui().click(shown(QStringLiteral("libraryBack")));

        ui().click(shown(QStringLiteral("libraryTab_albums")));
        QTRY_VERIFY(shown(QStringLiteral("albumCell")));
        QTest::qWait(300); // covers load off the GUI thread
        ui().screenshot(QStringLiteral("app-library-albums"));
        // The musics tab is left open for the next test, which finds library rows there.
        ui().click(shown(QStringLiteral("libraryTab_musics")));
    }

    // A new mood gathers a stream result and a local track; its drawer shows both and shuffle
    // play plays one of them. The dialog says what is wrong before it makes anything.
    void aMoodPlaylistGathersTracksOfEverySource() {
        ui().click(shown(QStringLiteral("navItem_home")));
        ui().click(shown(QStringLiteral("mood:new playlist")));
        QQuickItem* emoji = shown(QStringLiteral("moodEmojiField"));
        QVERIFY(emoji);
        // The emoji is set on the property: type() sends each character through toLatin1, which
        // has no emoji.
        emoji->setProperty("text", QStringLiteral("🚗"));
        ui().click(shown(QStringLiteral("createMood")));
        // With an emoji but no name, creating shows this problem and makes nothing.
        QCOMPARE(shown(QStringLiteral("moodProblem"))->property("text").toString(),
                 QStringLiteral("please give the mood a name"));
        ui().type(shown(QStringLiteral("moodNameField")), QStringLiteral("road trip"));
        ui().click(shown(QStringLiteral("createMood")));
        // The form closes once the mood is made, and the mood's chip then shows on home.
        QTRY_VERIFY(!ui().isShown(QStringLiteral("addMoodForm")));
        QVERIFY(shown(QStringLiteral("mood:road trip")));

        ui().click(shown(QStringLiteral("navItem_stream")));
        // No query is typed. The test relies on the stream page still showing results from the
        // earlier search.
        QTRY_VERIFY(!ui().findAll(QStringLiteral("resultRow")).isEmpty());
        QQuickItem* result = ui().findAll(QStringLiteral("resultRow")).constFirst();
        const QString streamed = result->property("title").toString();
        addToPlaylist(result, QStringLiteral("road trip"));
        ui().click(shown(QStringLiteral("navItem_library")));
        addToPlaylist(rowTitled(QStringLiteral("libraryRow"), QStringLiteral("Song One")),
                      QStringLiteral("road trip"));

        ui().click(shown(QStringLiteral("navItem_home")));
        ui().click(shown(QStringLiteral("mood:road trip")));
        QQuickItem* drawer = shown(QStringLiteral("playListPage"));
        QVERIFY(drawer);
        // Two tracks from two sources: one stream result and one local file.
        QCOMPARE(shown(QStringLiteral("playlistCount"), drawer)->property("text").toString(),
                 QStringLiteral("2 musics"));
        QTRY_VERIFY(rowTitled(QStringLiteral("playlistRow"), streamed));
        QVERIFY(rowTitled(QStringLiteral("playlistRow"), QStringLiteral("Song One")));
        QTest::qWait(400); // the drawer slides in
        ui().screenshot(QStringLiteral("app-playlist-drawer"));
        // Shuffle play is looked up inside the drawer. Either of the two tracks may start, which
        // the next check allows.
        ui().click(shown(QStringLiteral("shufflePlay"), drawer));
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying() && !m_run->desktopBarTitle().isEmpty(),
                                 kWait);
        const QString playing = m_run->desktopBarTitle();
        QVERIFY2(playing == streamed || playing == QLatin1String("Song One"), qPrintable(playing));
        // A row's own menu takes it out of the playlist.
        ui().click(rowTitled(QStringLiteral("playlistRow"), streamed), Qt::RightButton);
        // The remove entry comes from the right-click menu of the stream row.
        ui().click(shown(QStringLiteral("menuEntry:remove from playlist")));
        QTRY_COMPARE(shown(QStringLiteral("playlistCount"), drawer)->property("text").toString(),
                     QStringLiteral("1 musics"));
        QVERIFY(!rowTitled(QStringLiteral("playlistRow"), streamed));
        // The menu closes after the removal.
        QTRY_VERIFY(!ui().isShown(QStringLiteral("menuEntry:remove from playlist")));
        // Escape closes the drawer.
        QTest::keyClick(ui().window(), Qt::Key_Escape);
        QTRY_VERIFY(!ui().isShown(QStringLiteral("playListPage")));
    }

    // A track played past half its length joins the home carousels, and a card plays it.
    void theHistoryFeedsTheHomeCarousels() {
        ui().click(shown(QStringLiteral("navItem_library")));
        ui().click(rowTitled(QStringLiteral("libraryRow"), QStringLiteral("Song One")));
        // The recent shelf of listening history, read from the container rather than from the
        // screen.
        const TrackListModel* shelf = m_run->container().listeningShelves()->recent();
        // Playing Song One puts it on the recent shelf once enough of it has played; up to 20
        // seconds are allowed.
        QTRY_VERIFY_WITH_TIMEOUT(titlesOf(shelf->tracks()).contains(QStringLiteral("Song One")),
                                 kWait);
        ui().click(shown(QStringLiteral("navItem_home")));
        QQuickItem* recent = shown(QStringLiteral("recentCarousel"));
        QVERIFY(recent);
        // The carousel is turned to the index Song One has on the shelf, so its card is the one on
        // screen.
        recent->setProperty("currentIndex",
                            titlesOf(shelf->tracks()).indexOf(QStringLiteral("Song One")));
        QTRY_VERIFY_WITH_TIMEOUT(
            rowTitled(QStringLiteral("carouselTitle"), QStringLiteral("Song One")), kWait);
        QVERIFY(shown(QStringLiteral("mostPlayedCarousel")));
        ui().screenshot(QStringLiteral("app-home-history"));
        // Paused first, so playing again after the click shows that the card started it.
        player()->pauseOrResume();
        QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaying(), kWait);
        ui().click(rowTitled(QStringLiteral("carouselTitle"), QStringLiteral("Song One")));
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("Song One"), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kWait);
    }

    // No Google client is configured: the page says what to add, and no browser is opened.
    void theCloudPageSaysDriveIsNotSetUp() {
        ui().click(shown(QStringLiteral("navItem_cloud")));
        QQuickItem* message = shown(QStringLiteral("driveMessage"));
        QVERIFY(message);
        const QString text = message->property("text").toString();
        QVERIFY2(text.startsWith(QStringLiteral("google drive is not set up")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("clientId")) &&
                text.contains(QStringLiteral("clientSecret")));
        // No waiting indicator means no browser sign-in was started.
        QVERIFY(!ui().isShown(QStringLiteral("driveWaiting")));
    }

    void signingOutPausesAndNeverResumes() {
        // Playback continues from the carousel card of the previous test.
        QVERIFY(player()->isPlaying());
        signOut();
        QTRY_VERIFY_WITH_TIMEOUT(!player()->isPlaying(), kWait);

        submitLogin(m_email, m_password);
        QVERIFY(shown(QStringLiteral("landingPage")));
        // Half a second gives a resume time to happen before the check that none did.
        QTest::qWait(500);
        QVERIFY(!player()->isPlaying());
        // A second sign-out while paused must leave the music paused too.
        signOut();
        QTest::qWait(500);
        QVERIFY2(!player()->isPlaying(), "signing out resumed the paused music");
        submitLogin(m_email, m_password);
        QVERIFY(shown(QStringLiteral("landingPage")));
    }

    // A new start of the app over the same data finds the user signed in.
    void aRestartStaysSignedIn() {
        // The queue, its track and the position, paused, once the app stored them.
        const ZeltoTrackList queue = m_run->container().playlist()->tracks();
        const auto track = player()->track().value<ZeltoMusicMetaDataModel>();
        const qint64 position = m_run->container().audioPlayer()->wholeSecondPositionMs();
        QVERIFY(!player()->isPlaying());
        // Waits until the stored point holds the current queue and whole-second position, so the
        // restart below reads what the app saw before it.
        QTRY_VERIFY_WITH_TIMEOUT(storedResumePoint() && storedResumePoint()->queue == queue &&
                                     storedResumePoint()->positionMs == position,
                                 kWait);
        // The new app opens the same accounts and library files.
        restart();
        QVERIFY(shown(QStringLiteral("landingPage")));
        QVERIFY(!ui().isShown(QStringLiteral("loginPage")));
        QCOMPARE(shown(QStringLiteral("userName"))->property("text").toString(),
                 m_fullName.toLower());
        QCOMPARE(m_run->container().playlist()->tracks(), queue);
        // The queue comes back paused, with the same track, the same title in the bar and the same
        // position.
        QTRY_COMPARE_WITH_TIMEOUT(player()->status(), ZeltoPlayerCubit::Status::Paused, kWait);
        QCOMPARE(player()->track().value<ZeltoMusicMetaDataModel>(), track);
        QCOMPARE(m_run->desktopBarTitle(), track.title());
        QCOMPARE(m_run->container().audioPlayer()->wholeSecondPositionMs(), position);
        player()->pauseOrResume();
        QTRY_VERIFY_WITH_TIMEOUT(player()->isPlaying(), kWait);
        // Resuming moves the position past the stored one, so playback really goes on from there.
        QTRY_VERIFY_WITH_TIMEOUT(m_run->container().audioPlayer()->positionMs() > position, kWait);
    }

    // The stream page names the missing program and the setting that points at it.
    void aMissingYtDlpIsNamedOnTheStreamPage() {
        // A path under m_dir that does not exist; m_config keeps it for any start after this one.
        m_config.ytDlpPath = m_dir.filePath(QStringLiteral("no-such/yt-dlp"));
        restart();
        ui().click(shown(QStringLiteral("navItem_stream")));
        ui().type(shown(QStringLiteral("searchField")), QStringLiteral("zelto tone"), true);
        // The failure cause appears after the search instead of results.
        QQuickItem* cause = shown(QStringLiteral("searchFailureCause"));
        QVERIFY(cause);
        const QString text = cause->property("text").toString();
        QVERIFY2(text.startsWith(QStringLiteral("yt-dlp was not found at ") + m_config.ytDlpPath),
                 qPrintable(text));
        // The text also names the setting key that holds the path.
        QVERIFY2(text.contains(QStringLiteral("[youtube] ytDlpPath")), qPrintable(text));
    }

    // Destroying the app here closes its window while QApplication still exists.
    void cleanupTestCase() { m_run.reset(); }
};

int main(int argc, char* argv[]) {
    // configureProcess runs before the application object exists, as its declaration requires.
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppFirstStart test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_first_start.moc"
