/*
 * An end-to-end Qt Test that starts the whole application through RunningApp and drives its QML
 * views with clicks, typing and key presses, then checks what the views, the player and the
 * notices show. initTestCase first starts each loopback peer and a TCP probe listener, seeds the
 * play history, and only then builds the app from a config pointing at those peers. The private
 * slots run in declaration order against one app instance, so each relies on state left by the
 * ones before it. Sign-up comes before sign-in, a playing track before next and previous, the
 * recorded download title before the upload, and the cloud page selected before logout.
 */
#include "running_app.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/audio_files/audio_probe.h"
#include "support/firestore/loopback_firestore.h"
#include "support/google/browser_url_launcher.h"
#include "support/google/drive_test_server.h"
#include "support/google/google_oauth_test_server.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/desktop/launch_opener.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/play_history.h"
#include "zelto_player/features/library/presentation/file_opener.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <QtQml/QQmlExtensionPlugin>

#include <algorithm>
#include <atomic>

// The QML modules are linked in as static plugins, so they are imported here for the engine to
// find their types.
Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
constexpr int kWait = 20000;

QByteArray captionsJson3() {
    return R"({"events":[
        {"tStartMs":0,"dDurationMs":1500,"segs":[{"utf8":"First Line Sung"}]},
        {"tStartMs":1500,"dDurationMs":1500,"segs":[{"utf8":"second line"}]},
        {"tStartMs":3000,"dDurationMs":1500,"segs":[{"utf8":"third line"}]}]})";
}
} // namespace

// The whole application, built by its real composition root, against loopback peers: the
// Firebase Auth emulator, a Firestore stand-in, Google's OAuth and Drive stand-ins, the yt-dlp
// stand-in, real libmpv without a sound device and the real keyring; driven through its views.
class TestAppFlow : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Downloads folder the app is expected to use under the temporary Music directory; settings
    // and the download path are compared against it.
    QString m_downloads;
    // The loopback peers are created in initTestCase and live for the whole run, so every slot
    // talks to the same servers and data.
    std::unique_ptr<LoopbackFirestore> m_firestore;
    std::unique_ptr<GoogleOAuthTestServer> m_oauth;
    // Declared after m_oauth, which it is built from, so it is destroyed first.
    std::unique_ptr<DriveTestServer> m_drive;
    std::unique_ptr<YtDlpStandIn> m_ytDlp;
    // Listener that the app's connectivity probes target; closing it makes the connection look
    // down to the app.
    QTcpServer m_probe;
    // Remembered so theBannerFollowsTheConnection can listen again on the same port the app
    // probes.
    quint16 m_probePort = 0;
    // Owns the running application; reset in cleanupTestCase.
    std::unique_ptr<RunningApp> m_run;
    // Non-owning views into m_run, valid only until m_run is reset.
    InjectionContainer* m_container = nullptr;
    AppDriver* m_ui = nullptr;
    // Set by downloadWritesTheFileWithBothNotices and read by the upload test, which must run
    // after it.
    QString m_downloadedTitle;
    const QString m_fullName = QStringLiteral("Ada Listener");
    // A fresh random address each run, so registering against the auth emulator never meets an
    // account from an earlier run.
    const QString m_email =
        QStringLiteral("app-%1@zelto.test").arg(QUuid::createUuid().toString(QUuid::Id128));
    const QString m_password = QStringLiteral("secret-pass-1");

    // Delegates to RunningApp; callers treat a null result as the item not being shown. A scope
    // limits the search to that item.
    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }

    // Title of the current track as shown in the desktop player bar; the tests use it to tell
    // which track is playing.
    QString desktopBarTitle() { return m_run->desktopBarTitle(); }

    // The shown row of that name whose title is `title`, if any.
    QQuickItem* rowTitled(const QString& objectName, const QString& title) const {
        // Several items can share an object name, such as list rows, so the first one whose title
        // property matches exactly is returned.
        for (QQuickItem* row : m_ui->findAll(objectName))
            if (row->property("title").toString() == title)
                return row;
        return nullptr;
    }

    // Signs in with the account from signUpThenSignIn; the login panel must already be on screen.
    void signIn() {
        QQuickItem* panel = shown(QStringLiteral("loginPanel"));
        QVERIFY(panel);
        m_ui->click(shown(QStringLiteral("tab:login")));
        QTest::qWait(400); // the panels slide
        // A new account's address is already there.
        for (const auto& [field, text] :
             {std::pair{QStringLiteral("field:email"), m_email},
              std::pair{QStringLiteral("field:password"), m_password}}) {
            // Fields are found inside the login panel, since the register panel has fields of the
            // same names.
            QQuickItem* input = shown(field, panel);
            QVERIFY(input);
            // Cleared first so typing does not append to the address already filled in.
            input->setProperty("text", QString());
            m_ui->type(input, text);
        }
        m_ui->click(shown(QStringLiteral("loginSubmit"), panel));
        // On failure the collected notices are printed, which usually carry the reason the sign-in
        // was refused.
        QVERIFY2(shown(QStringLiteral("landingPage")),
                 qPrintable(m_run->notices().join(QLatin1Char('|'))));
    }

    // Passes only when playback actually advances: the position must leave zero and then grow by
    // more than 300 ms. For example, a first reading of 120 ms passes once the position exceeds
    // 420 ms.
    void expectRisingPosition() {
        ZeltoAudioPlayerUsecaseImpl* audio = m_container->audioPlayer();
        QTRY_VERIFY_WITH_TIMEOUT(audio->positionMs() > 0, kWait);
        const qint64 first = audio->positionMs();
        QTRY_VERIFY_WITH_TIMEOUT(audio->positionMs() > first + 300, kWait);
    }

private Q_SLOTS:
    // Order matters here: the peers must listen before their addresses go into the config, and the
    // history must be written before RunningApp opens the library file.
    void initTestCase() {
        QVERIFY2(!qEnvironmentVariableIsEmpty("FIREBASE_AUTH_EMULATOR_HOST"),
                 "FIREBASE_AUTH_EMULATOR_HOST is not set: run the tests through scripts/test");
        QVERIFY(m_dir.isValid());
        // The Music directory override below is m_dir/Music, and the app is expected to default
        // its downloads folder to this subfolder.
        m_downloads = m_dir.filePath(QStringLiteral("Music/zelto-music-downloads"));
        // Created up front because it is passed as the app's temporary directory.
        QVERIFY(QDir().mkpath(m_dir.filePath(QStringLiteral("tmp"))));

        m_firestore = std::make_unique<LoopbackFirestore>(QStringLiteral("demo-zelto"));
        QVERIFY(m_firestore->start());
        qputenv("FIRESTORE_EMULATOR_HOST", m_firestore->hostAndPort().toUtf8());

        m_oauth = std::make_unique<GoogleOAuthTestServer>();
        QVERIFY(m_oauth->listen());
        m_drive = std::make_unique<DriveTestServer>(*m_oauth);
        QVERIFY(m_drive->listen());
        // One folder holding one 30 s WAV; cloudListsTheDriveFolderAndPlaysAnItem expects exactly
        // that single row.
        const QString folder = m_drive->addItem(
            QStringLiteral("zelto-music"), QStringLiteral("application/vnd.google-apps.folder"));
        m_drive->addItem(QStringLiteral("song.wav"), QStringLiteral("audio/wav"), folder,
                         WavFixture::tone(30s));

        m_ytDlp = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_ytDlp->isReady());
        // Search results and YouTube lookups play a 60 s tone and get the three caption lines.
        m_ytDlp->serveBuiltInCatalogue(WavFixture::tone(60s), captionsJson3());

        // Any free local port; the chosen port is read back on the next line.
        QVERIFY(m_probe.listen(QHostAddress::LocalHost));
        m_probePort = m_probe.serverPort();
        // Probes that are never accepted would fill the backlog and look like an outage.
        connect(&m_probe, &QTcpServer::newConnection, this, [this] {
            // Drains every pending connection in one signal, since several can queue between
            // emissions.
            while (QTcpSocket* probe = m_probe.nextPendingConnection())
                probe->deleteLater();
        });

        AppConfig config;
        config.firebaseApiKey = QStringLiteral("demo-key");
        config.firebaseProjectId = QStringLiteral("demo-zelto");
        config.applyEmulatorOverrides();
        const OAuthClientConfig google = m_oauth->clientConfig();
        config.googleClientId = google.clientId;
        config.googleClientSecret = google.clientSecret;
        config.googleAuthEndpoint = google.authorizationEndpoint;
        config.googleTokenEndpoint = google.tokenEndpoint;
        config.googleRevokeEndpoint = google.revokeEndpoint;
        config.driveBase = m_drive->baseUrl();
        config.ytDlpPath = YtDlpStandIn::program();
        // No lyrics service: nothing leaves the machine (a closed loopback port).
        config.lrclibBase = QUrl(QStringLiteral("http://127.0.0.1:9/"));
        // Covers come from the loopback server too (which has none: the palette is empty).
        config.youtubeThumbnailPrefix = m_ytDlp->server().url(QStringLiteral("/vi/")).toString();
        // The only address the app probes, with a short interval and timeout, so the banner reacts
        // well within kWait when the listener closes or reopens.
        config.probeAddresses = {QStringLiteral("127.0.0.1:%1").arg(m_probePort)};
        config.probeIntervalMs = 200;
        config.probeTimeoutMs = 500;
        // A storage service name unique to this run, so keyring entries from other runs or tests
        // are neither read nor overwritten.
        config.secureStorageService = TestEnv::uniqueStorageService(QStringLiteral("app"));

        PlatformOverrides overrides;
        overrides.urlLauncher = std::make_shared<BrowserUrlLauncher>(true);
        // libmpv plays without a sound device, so playback positions advance on machines with no
        // audio hardware.
        overrides.nullAudioOutput = true;
        overrides.boxDirectory = m_dir.filePath(QStringLiteral("box"));
        overrides.libraryFile = m_dir.filePath(QStringLiteral("library.sqlite"));
        overrides.temporaryDirectory = m_dir.filePath(QStringLiteral("tmp"));
        overrides.musicDirectory = m_dir.filePath(QStringLiteral("Music"));

        // Four tracks played before: the home carousels have pages to swipe.
        {
            // The enclosing block closes this database again before RunningApp opens the same
            // file.
            auto database = LibraryDatabase::open(overrides.libraryFile);
            QVERIFY(database);
            PlayHistory history(**database);
            // Exactly four entries, which carouselSwipesPageByPage counts on for its four-page
            // check.
            for (const QString& title : {QStringLiteral("one"), QStringLiteral("two"),
                                         QStringLiteral("three"), QStringLiteral("four")})
                QVERIFY(history
                            .record({title, QStringLiteral("artist"), 0, QStringLiteral(".wav"),
                                     ZeltoMusicSource::local, std::chrono::milliseconds(60000),
                                     m_dir.filePath(title + QStringLiteral(".wav")), QString(), 0},
                                    QDateTime::currentDateTimeUtc(), 60)
                            .has_value());
        }

        // An empty problem string means the composition root built the app; otherwise the text is
        // the failure reported.
        m_run = std::make_unique<RunningApp>(config, overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
        m_container = &m_run->container();
        m_ui = &m_run->ui();
    }

    // The first slot: with a fresh keyring service there is no stored session, so the app opens on
    // sign-in.
    void startsOnTheSignInScreen() {
        QVERIFY(shown(QStringLiteral("loginPage")));
        QVERIFY(!m_ui->isShown(QStringLiteral("landingPage")));
        m_ui->screenshot(QStringLiteral("app-sign-in"));
    }

    // Registers through the register tab, waits for the success notice and the return to the login
    // page, then signs in with the same credentials.
    void signUpThenSignIn() {
        m_ui->click(shown(QStringLiteral("tab:register")));
        QQuickItem* panel = shown(QStringLiteral("registerPanel"));
        QVERIFY(panel);
        QTest::qWait(400); // the panels slide
        m_ui->type(shown(QStringLiteral("field:full name"), panel), m_fullName);
        m_ui->type(shown(QStringLiteral("field:email"), panel), m_email);
        m_ui->type(shown(QStringLiteral("field:password"), panel), m_password);
        m_ui->click(shown(QStringLiteral("registerSubmit"), panel));
        QTRY_VERIFY_WITH_TIMEOUT(m_run->notices().contains(
                                     QStringLiteral("created account successfully. you can login")),
                                 kWait);
        QVERIFY(m_ui->isShown(QStringLiteral("loginPage")));

        signIn();
        QQuickItem* name = shown(QStringLiteral("userName"));
        QVERIFY(name);
        // The shown name is lower-cased, so "Ada Listener" is expected as "ada listener".
        QCOMPARE(name->property("text").toString(), m_fullName.toLower());
        m_ui->screenshot(QStringLiteral("app-signed-in"));
    }

    // The home page's mood emojis bounce while someone can see them; their clock (and the
    // window's redraws) stops while the window is in the background, the strip is scrolled
    // away or the page is left.
    void moodEmojisBounceOnlyWhileSeen() {
        // Checks three things: the emoji animates while the window is active, it stops in the
        // background, it stops when scrolled out of view or when another page is shown, and the
        // window then stops redrawing.
        QQuickItem* mood = shown(QStringLiteral("mood:happy"));
        QVERIFY(mood);
        const auto children = mood->childItems();
        const auto emoji = std::ranges::find_if(children, [](QQuickItem* child) {
            // Types declared in QML get a generated suffix on their class name, so the match is on
            // the prefix.
            return QByteArray(child->metaObject()->className()).startsWith("AnimatedEmoji");
        });
        QVERIFY(emoji != children.end());
        const auto bouncing = [&emoji] { return (*emoji)->property("bouncing").toBool(); };
        m_ui->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_ui->window()));
        QTRY_VERIFY(bouncing());
        // A bounce comes within one beat's rest.
        QSet<qreal> scales;
        // The comma expression records the current scale on every poll and passes once three
        // distinct scales have been seen, which a static or reset item cannot produce.
        QTRY_VERIFY_WITH_TIMEOUT((scales << (*emoji)->scale(), scales.size() > 2), 8000);

        {
            // Another window takes the focus.
            QWindow other;
            other.resize(200, 200);
            other.show();
            other.requestActivate();
            QTRY_VERIFY(!m_ui->window()->isActive());
            QTRY_VERIFY(!bouncing());
            // A stopped bounce must leave the emoji at its resting scale, not frozen mid-bounce.
            QCOMPARE((*emoji)->scale(), 1.0);
        }
        m_ui->window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(m_ui->window()));
        QTRY_VERIFY(bouncing());

        QQuickItem* home = shown(QStringLiteral("homePage"));
        QVERIFY(home);
        // Scrolling to the end of the home page's content moves the mood strip out of view.
        home->setProperty("contentY", home->property("contentHeight").toReal() - home->height());
        QTRY_VERIFY(!bouncing());
        home->setProperty("contentY", 0);
        QTRY_VERIFY(bouncing());

        m_ui->click(shown(QStringLiteral("navItem_library")));
        QTRY_VERIFY(!(*emoji)->isVisible());
        QCOMPARE((*emoji)->scale(), 1.0);
        // The sign-up notice pulses while it shows, then slides away; by then the page switch
        // has long settled.
        QTRY_VERIFY_WITH_TIMEOUT(!m_container->snackbar()->isShowing(), kWait);
        QTest::qWait(m_container->snackbar()->slideMs() + 300);
        // frameSwapped is emitted on the render thread and the counter is connected directly, so
        // the increments happen there while this thread reads.
        std::atomic<int> frames = 0; // counted on the render thread
        const QMetaObject::Connection counting = connect(
            m_ui->window(), &QQuickWindow::frameSwapped, this, [&frames] { ++frames; },
            Qt::DirectConnection);
        QTest::qWait(1500);
        disconnect(counting);
        // A late frame of the page's own content may come; a running animation draws dozens.
        QVERIFY2(frames.load() <= 1, qPrintable(QStringLiteral("%1 frames").arg(frames.load())));
    }

    // Both are built on first use: a mood opens the playlist drawer, the Up key the centre notice,
    // which fades after a second.
    void drawerAndCentreNoticeComeUpOnDemand() {
        // find returning null before the first use shows the drawer, the form and the notice are
        // created lazily, not at start-up.
        m_ui->click(shown(QStringLiteral("navItem_home")));
        QVERIFY(!m_ui->find(QStringLiteral("playListPage")));
        m_ui->click(shown(QStringLiteral("mood:happy")));
        QVERIFY(shown(QStringLiteral("playListPage")));
        QTest::keyClick(m_ui->window(), Qt::Key_Escape);
        QTRY_VERIFY(!m_ui->isShown(QStringLiteral("playListPage")));

        QVERIFY(!m_ui->find(QStringLiteral("addMoodForm")));
        m_ui->click(shown(QStringLiteral("mood:new playlist")));
        QVERIFY(shown(QStringLiteral("addMoodForm")));
        // A click at the window's corner lands outside the form, which must dismiss it.
        QTest::mouseClick(m_ui->window(), Qt::LeftButton, {}, QPoint(5, 5)); // outside it
        QTRY_VERIFY(!m_ui->isShown(QStringLiteral("addMoodForm")));

        QVERIFY(!m_ui->find(QStringLiteral("centerNotification")));
        QTest::keyClick(m_ui->window(), Qt::Key_Up);
        QQuickItem* notice = shown(QStringLiteral("centerNotification"));
        QVERIFY(notice);
        // Up maps to raising the volume, and the notice names that action.
        QCOMPARE(notice->property("message").toString(), QStringLiteral("volume up"));
        QVERIFY(notice->property("shown").toBool());
        QTRY_VERIFY_WITH_TIMEOUT(!notice->property("shown").toBool(), kWait);
    }

    // A carousel's pages, one a track played, snap into place a page at a time when swiped.
    void carouselSwipesPageByPage() {
        // The carousel holds the four seeded history entries, one per page.
        m_ui->click(shown(QStringLiteral("navItem_home")));
        QQuickItem* carousel = shown(QStringLiteral("recentCarousel"));
        QVERIFY(carousel);
        QCOMPARE(carousel->property("count").toInt(), 4);
        // A drag from 80% of the width, in ten moves of 6% each, released 60% of the width to the
        // left: long enough to turn one page, so each swipe is expected to move exactly one.
        const auto swipeLeft = [this, carousel] {
            const int y = int(carousel->height() / 2);
            const QPoint from = carousel->mapToScene(QPointF(carousel->width() * 0.8, y)).toPoint();
            QTest::mousePress(m_ui->window(), Qt::LeftButton, {}, from);
            for (int step = 1; step <= 10; ++step)
                QTest::mouseMove(m_ui->window(),
                                 from - QPoint(int(carousel->width() * 0.06 * step), 0), 15);
            QTest::mouseRelease(m_ui->window(), Qt::LeftButton, {},
                                from - QPoint(int(carousel->width() * 0.6), 0), 15);
        };
        for (int page = 1; page <= 4; ++page) {
            swipeLeft();
            // The last page stays put: there are exactly four.
            const int expected = std::min(page, 3);
            QTRY_COMPARE(carousel->property("currentIndex").toInt(), expected);
            QTRY_VERIFY(!carousel->property("moving").toBool());
            // Pages snap to whole widths: with a 400 px carousel at index 2 the content must sit
            // 800 px past its origin.
            QCOMPARE(carousel->property("contentX").toReal() -
                         carousel->property("originX").toReal(),
                     carousel->width() * expected);
        }
    }

    // The settings page on first run: the default downloads folder, Drive not yet authorised, both
    // switches off.
    void settingsShowTheFirstRunValues() {
        m_ui->click(shown(QStringLiteral("navItem_settings")));
        QQuickItem* folder = shown(QStringLiteral("downloadsFolder"));
        QVERIFY(folder);
        QCOMPARE(folder->property("text").toString(), m_downloads);
        QCOMPARE(shown(QStringLiteral("driveAccessButton"))->property("label").toString(),
                 QStringLiteral("authenticate google drive access"));
        QCOMPARE(shown(QStringLiteral("autoCloudSync"))->property("checked").toBool(), false);
        QCOMPARE(shown(QStringLiteral("keepOriginalAudio"))->property("checked").toBool(), false);
    }

    void searchPlayAndShowLyrics() {
        m_ui->click(shown(QStringLiteral("navItem_stream")));
        QVERIFY(shown(QStringLiteral("ytPlayerPage")));
        m_ui->type(shown(QStringLiteral("searchField")), QStringLiteral("zelto tone"), true);
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->findAll(QStringLiteral("resultRow")).size(), 3, kWait);
        QVERIFY(m_ui->isShown(QStringLiteral("resultHeading"))); // n + 1 rows

        QQuickItem* first = m_ui->findAll(QStringLiteral("resultRow")).constFirst();
        const QString title = first->property("title").toString();
        m_ui->click(first);
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), title, kWait);
        expectRisingPosition();

        // The side panel's up-next rows are the queue's own.
        QQuickItem* upNext = shown(QStringLiteral("upNextList"));
        QStringList queued;
        // The queue is read straight from the playlist, then both lists are sorted, so only the
        // set of titles is compared, not their order.
        for (const ZeltoMusicMetaDataModel& track : m_container->playlist()->getPlaylist())
            queued << track.title();
        QTRY_COMPARE_WITH_TIMEOUT(upNext->property("count").toInt(), queued.size(), kWait);
        QStringList rows;
        for (const QQuickItem* label : m_ui->findAll(QStringLiteral("titleLabel"), upNext))
            rows << label->property("text").toString();
        rows.sort();
        queued.sort();
        QCOMPARE(rows, queued);

        QQuickItem* bar = shown(QStringLiteral("desktopPlayerBar"));
        m_ui->click(shown(QStringLiteral("lyricsButton"), bar));
        QQuickItem* lyrics = shown(QStringLiteral("lyricsView"));
        QVERIFY(lyrics);
        // One line per caption event in captionsJson3.
        QTRY_COMPARE_WITH_TIMEOUT(lyrics->property("lineCount").toInt(), 3, kWait);
        m_ui->screenshot(QStringLiteral("app-playing-with-lyrics"));
    }

    // Checks that next changes the track and previous returns to the one before, starting from the
    // track left playing by the search test.
    void nextAndPrevious() {
        QQuickItem* bar = shown(QStringLiteral("desktopPlayerBar"));
        const auto queuePosition = [this] {
            return m_container->playerCubit()->property("currentIndex").toInt();
        };
        // Next wraps from the last entry to the first, where previous stops: start before the end.
        if (queuePosition() == m_container->playlist()->getPlaylist().size() - 1) {
            const QString last = desktopBarTitle();
            m_ui->click(shown(QStringLiteral("previousButton"), bar));
            QTRY_VERIFY_WITH_TIMEOUT(desktopBarTitle() != last, kWait);
        }
        const QString before = desktopBarTitle();
        m_ui->click(shown(QStringLiteral("nextButton"), bar));
        QTRY_VERIFY_WITH_TIMEOUT(desktopBarTitle() != before && !desktopBarTitle().isEmpty(),
                                 kWait);
        m_ui->click(shown(QStringLiteral("previousButton"), bar));
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), before, kWait);
    }

    // Waits for the pause icon, which shows while playing, and a track title before pressing, so
    // the click pauses a track that is really playing.
    void pauseShowsThePlayIcon() {
        QQuickItem* bar = shown(QStringLiteral("desktopPlayerBar"));
        QQuickItem* button = shown(QStringLiteral("playPauseButton"), bar);
        QTRY_VERIFY_WITH_TIMEOUT(button->property("iconName").toString() ==
                                         QLatin1String("pause") &&
                                     !desktopBarTitle().isEmpty(),
                                 kWait);
        m_ui->click(button);
        QTRY_COMPARE_WITH_TIMEOUT(button->property("iconName").toString(), QStringLiteral("play"),
                                  kWait);
        // The click must reach the player state, not only change the icon.
        QVERIFY(!m_container->playerCubit()->property("isPlaying").toBool());
    }

    // A narrow window has the now-playing panel (built then) with the current track; widening
    // again returns to the desktop bar.
    void narrowWindowHasTheNowPlayingPanel() {
        // The track left playing by earlier slots; its title must match the one on the now-playing
        // panel.
        QTRY_VERIFY_WITH_TIMEOUT(!desktopBarTitle().isEmpty(), kWait);
        const QString title = desktopBarTitle();
        QVERIFY(!title.isEmpty());
        // The now-playing page does not exist yet; it is built only after the window becomes
        // narrow.
        QVERIFY(!m_ui->find(QStringLiteral("nowPlayingPage")));
        const QSize wide = m_ui->window()->size();
        // At 500 px wide the layout swaps the desktop bar for the mini player bar.
        m_ui->window()->resize(500, wide.height());
        QVERIFY(shown(QStringLiteral("miniPlayerBar")));
        // The panel opens with an upward drag; open it the way that drag ends.
        QObject* panel = shown(QStringLiteral("landingPage"))
                             ->property("miniPlayerController")
                             .value<QObject*>();
        QVERIFY(panel);
        // Opening through the controller's isOpen property reaches the same state a finished
        // upward drag does, without simulating the drag.
        panel->setProperty("isOpen", true);
        QQuickItem* shownTitle = shown(QStringLiteral("nowPlayingTitle"));
        QVERIFY(shownTitle);
        QCOMPARE(shownTitle->property("text").toString(), title);
        panel->setProperty("isOpen", false);
        // Restores the original size so later slots find the desktop player bar again.
        m_ui->window()->resize(wide);
        QTRY_VERIFY(m_ui->isShown(QStringLiteral("desktopPlayerBar")));
    }

    // Downloads the playing track as MP3 from the player's menu and checks the file, both notices,
    // and the file's format and title tag.
    void downloadWritesTheFileWithBothNotices() {
        const QString title = desktopBarTitle();
        // Saved for uploadFromTheLibraryThenPlayFromTheCloudAndSeek, which runs after the library
        // slot has played this file.
        m_downloadedTitle = title;
        // Cleared so the start and complete notices checked below can only come from this
        // download.
        m_run->clearNotices();
        m_ui->click(shown(QStringLiteral("playerMore")));
        m_ui->click(shown(QStringLiteral("menuEntry:download mp3")));
        // The file is named after the track title plus the .mp3 extension, inside the downloads
        // folder.
        const QString file = m_downloads + QLatin1Char('/') + title + QStringLiteral(".mp3");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(file), kWait);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_run->notices().contains(title + QStringLiteral(" download complete")), kWait);
        // Checked only after the complete notice, since the started notice must come before it.
        QVERIFY(m_run->notices().contains(title + QStringLiteral(" download started")));
        // The stand-in's WAV stream, converted and tagged.
        const QJsonObject format = probeAudioFile(file).value(QStringLiteral("format")).toObject();
        QCOMPARE(format.value(QStringLiteral("format_name")).toString(), QStringLiteral("mp3"));
        QCOMPARE(format.value(QStringLiteral("tags")).toObject().value(QStringLiteral("title")),
                 QJsonValue(title));
    }

    // The finished download is in the library a moment later, and plays from there as a file.
    void theLibraryShowsTheDownloadAndPlaysIt() {
        // The track still playing is the one just downloaded, so its title is the library row to
        // look for.
        const QString title = desktopBarTitle();
        m_ui->click(shown(QStringLiteral("navItem_library")));
        QVERIFY(shown(QStringLiteral("libraryPage")));
        const auto rowOf = [this, &title] {
            return rowTitled(QStringLiteral("libraryRow"), title);
        };
        QTRY_VERIFY_WITH_TIMEOUT(rowOf() != nullptr, kWait);
        // Records every nowPlaying announcement from this point, so the count below covers only
        // the click on the row.
        QSignalSpy announced(m_container->audioPlayer(), &ZeltoAudioPlayerUsecase::nowPlaying);
        m_ui->click(rowOf());
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, kWait);
        const auto played = announced.first().first().value<ZeltoMusicMetaDataModel>();
        QCOMPARE(played.title(), title);
        // A library entry plays as a local source whose playable URL is the downloaded file's
        // path.
        QCOMPARE(toString(played.source()), toString(ZeltoMusicSource::local));
        QCOMPARE(played.playableUrl(),
                 m_downloads + QLatin1Char('/') + title + QStringLiteral(".mp3"));
        expectRisingPosition();
    }

    // The Drive folder holds only the seeded song.wav; clicking it must show that file name as the
    // title and play it.
    void cloudListsTheDriveFolderAndPlaysAnItem() {
        m_ui->click(shown(QStringLiteral("navItem_cloud")));
        QTRY_COMPARE_WITH_TIMEOUT(m_ui->findAll(QStringLiteral("driveRow")).size(), 1, kWait);
        QQuickItem* row = m_ui->find(QStringLiteral("driveRow"));
        QCOMPARE(row->property("title").toString(), QStringLiteral("song.wav"));
        m_ui->click(row);
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), QStringLiteral("song.wav"), kWait);
        expectRisingPosition();
    }

    // A library track sent to Drive from its menu shows on the cloud page, plays from there,
    // and seeks well past its first second (its length came with the upload).
    void uploadFromTheLibraryThenPlayFromTheCloudAndSeek() {
        // The track downloaded earlier, now in the library; an empty title means the download slot
        // did not run first.
        const QString title = m_downloadedTitle;
        QVERIFY(!title.isEmpty());
        m_ui->click(shown(QStringLiteral("navItem_library")));
        QQuickItem* row = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((row = rowTitled(QStringLiteral("libraryRow"), title)), kWait);
        m_run->clearNotices();
        // The upload entry is in the row's context menu, opened with a right click.
        m_ui->click(row, Qt::RightButton);
        m_ui->click(shown(QStringLiteral("menuEntry:upload to Drive")));
        QTRY_VERIFY_WITH_TIMEOUT(
            m_run->notices().contains(title + QStringLiteral(" uploaded to google drive")), kWait);

        // The uploaded Drive item carries the file name, title plus .mp3, not the bare title.
        const QString name = title + QStringLiteral(".mp3");
        m_ui->click(shown(QStringLiteral("navItem_cloud")));
        QQuickItem* uploaded = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((uploaded = rowTitled(QStringLiteral("driveRow"), name)), kWait);
        // The seeded song.wav plus the uploaded file.
        QCOMPARE(m_ui->findAll(QStringLiteral("driveRow")).size(), 2);
        m_ui->click(uploaded);
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), name, kWait);
        expectRisingPosition();
        // The middle of the bar's slider: half of the track's minute.
        m_ui->click(shown(QStringLiteral("slider"), shown(QStringLiteral("desktopPlayerBar"))));
        // Half of the 60 s track is 30,000 ms; 20,000 ms shows the seek went well past the start
        // while leaving margin for where the click lands.
        QTRY_VERIFY_WITH_TIMEOUT(m_container->audioPlayer()->positionMs() > 20'000, kWait);
    }

    // Music files handed to the app (a later launch, a drop on the window) make the queue and
    // the first one plays, titled after its file when it has no tags.
    void openedFilesPlay() {
        // Two 20 s WAV files without tags, passed as file URLs the way a launch or a drop would
        // pass them.
        QStringList paths;
        for (const QString& name : {QStringLiteral("opened one.wav"), QStringLiteral("two.wav")}) {
            QFile file(m_dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(WavFixture::tone(20s));
            paths << QUrl::fromLocalFile(file.fileName()).toString();
        }
        m_container->fileOpener()->open(paths);
        // With no tags, the title is the file name without its extension.
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), QStringLiteral("opened one"), kWait);
        QStringList queued;
        for (const ZeltoMusicMetaDataModel& track : m_container->playlist()->getPlaylist())
            queued << track.title();
        QVERIFY2(queued.contains(QStringLiteral("two")), qPrintable(queued.join(u'|')));
        // From the start of the opened file, not where the track before it was.
        QTRY_VERIFY_WITH_TIMEOUT(m_container->audioPlayer()->positionMs() < 10'000, kWait);
        expectRisingPosition();
    }

    // A YouTube address handed to the app (a later launch, a drop, the media controls) is
    // looked up and plays under the video's own title.
    void aYouTubeAddressPlays() {
        // Spies on nowPlaying so the announced track's details can be checked, not only the bar's
        // title.
        QSignalSpy announced(m_container->audioPlayer(), &ZeltoAudioPlayerUsecase::nowPlaying);
        m_container->launchOpener()->open({QStringLiteral("https://youtu.be/zeltoTone02")});
        QTRY_VERIFY_WITH_TIMEOUT(!announced.isEmpty(), kWait);
        // The last announcement is the one for this address, after any announced earlier in the
        // same wait.
        const auto played = announced.last().first().value<ZeltoMusicMetaDataModel>();
        QCOMPARE(toString(played.source()), toString(ZeltoMusicSource::youtube));
        QVERIFY2(played.playableUrl().endsWith(QStringLiteral("zeltoTone02")),
                 qPrintable(played.playableUrl()));
        QCOMPARE(played.durationMs(), 240'000);
        QCOMPARE(played.title(), QStringLiteral("Zelto Tone 2"));
        QTRY_COMPARE_WITH_TIMEOUT(desktopBarTitle(), played.title(), kWait);
    }

    // The player's keys, as the help lists them: space pauses and resumes, the arrows seek,
    // Ctrl+F leads to the search field, F1 opens the help.
    void keyboardShortcuts() {
        // Walks through the player's shortcuts in order: space toggles playback, Right seeks
        // forward, Ctrl+F focuses search, F1 shows help.
        QQuickWindow* window = m_ui->window();
        // Shortcuts answer in the window that has the keyboard.
        window->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window));
        ZeltoPlayerCubit* player = m_container->playerCubit();
        // Waits until something is playing so the first space press is known to pause.
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kWait);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), kWait);
        QTest::keyClick(window, Qt::Key_Space);
        QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), kWait);

        ZeltoAudioPlayerUsecaseImpl* audio = m_container->audioPlayer();
        const qint64 before = audio->positionMs();
        QTest::keyClick(window, Qt::Key_Right);
        // One press of Right is expected to seek at least 4 s ahead of the position read before
        // it.
        QTRY_VERIFY_WITH_TIMEOUT(audio->positionMs() >= before + 4000, kWait);

        QTest::keyClick(window, Qt::Key_F, Qt::ControlModifier);
        QQuickItem* search = shown(QStringLiteral("searchField"));
        QTRY_VERIFY_WITH_TIMEOUT(search->hasActiveFocus(), kWait);
        // Typing there is text, not a key of the player.
        QTest::keyClick(window, Qt::Key_Space);
        // Gives a mistaken pause time to show before the player is checked as still playing.
        QTest::qWait(300);
        QVERIFY(player->isPlaying());

        QTest::keyClick(window, Qt::Key_F1);
        QVERIFY(shown(QStringLiteral("shortcutHelp")));
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!m_ui->isShown(QStringLiteral("shortcutHelp")));
        // Leaves the cloud page selected, which logoutThenSignInShowsThePageSelectedBefore expects
        // to see again.
        m_ui->click(shown(QStringLiteral("navItem_cloud")));
    }

    void theBannerFollowsTheConnection() {
        QVERIFY(!m_ui->isShown(QStringLiteral("connectionBanner")));
        // Closing the listener makes the app's probes fail, which must bring up the banner.
        m_probe.close();
        QVERIFY(shown(QStringLiteral("connectionBanner")));
        // Listens on the same port again so the app's configured probe address connects once more.
        QVERIFY(m_probe.listen(QHostAddress::LocalHost, m_probePort));
        QTRY_VERIFY_WITH_TIMEOUT(!m_ui->isShown(QStringLiteral("connectionBanner")), kWait);
    }

    // Logs out from the side menu, then signs in again and expects the cloud page the earlier slot
    // left selected.
    void logoutThenSignInShowsThePageSelectedBefore() {
        m_ui->click(shown(QStringLiteral("sideNavMore")));
        m_ui->click(shown(QStringLiteral("menuEntry:logout")));
        QVERIFY(shown(QStringLiteral("loginPage")));
        QVERIFY(!m_ui->isShown(QStringLiteral("landingPage")));
        signIn();
        QVERIFY(shown(QStringLiteral("cloudPage")));
    }

    // The app is destroyed here, before the peers it talks to, which go only when the test object
    // itself is destroyed.
    void cleanupTestCase() { m_run.reset(); }
};

// A custom main replaces QTEST_MAIN so the process setup runs before QApplication is constructed.
int main(int argc, char* argv[]) {
    // The process is set up as the app's own: the same heap and scene graph settings.
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppFlow test;
    // Runs the private slots in declaration order, which the slots above rely on.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_flow.moc"
