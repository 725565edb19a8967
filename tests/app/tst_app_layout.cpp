#include "offline_app.h"
#include "running_app.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
constexpr int kWait = 20000;

QRectF sceneRect(const QQuickItem* item) {
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}
} // namespace

// The signed-in layout as a person meets it at the window sizes in use: what the controls do,
// where lists end, where notices stand, and what a new user's home page claims.
class TestAppLayout : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<YtDlpStandIn> m_ytDlp;
    std::unique_ptr<RunningApp> m_run;
    const QString m_email = QStringLiteral("layout@example.test");
    const QString m_password = QStringLiteral("layout-pass-1");
    const QString m_unsentTitle = QStringLiteral("Unsent Song");

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }
    QQuickWindow* window() { return ui().window(); }

    void resizeWindow(int width, int height) {
        window()->resize(width, height);
        QTRY_COMPARE(window()->size(), QSize(width, height));
        QTest::qWait(300); // the frame takes the new arrangement
    }

    // Through the screens: registered, then signed in.
    void signUpAndIn() {
        ui().click(shown(QStringLiteral("tab:register")));
        QTest::qWait(400); // the panels slide
        QQuickItem* form = shown(QStringLiteral("registerPanel"));
        QVERIFY(form);
        ui().type(shown(QStringLiteral("field:full name"), form), QStringLiteral("Lay Out"));
        ui().type(shown(QStringLiteral("field:email"), form), m_email);
        ui().type(shown(QStringLiteral("field:password"), form), m_password);
        ui().click(shown(QStringLiteral("registerSubmit"), form));
        QTRY_VERIFY_WITH_TIMEOUT(m_run->notices().contains(
                                     QStringLiteral("created account successfully. you can login")),
                                 kWait);
        ui().click(shown(QStringLiteral("tab:login")));
        QTest::qWait(400); // the panels slide
        QQuickItem* login = shown(QStringLiteral("loginPanel"));
        QVERIFY(login);
        QQuickItem* email = shown(QStringLiteral("field:email"), login);
        QQuickItem* password = shown(QStringLiteral("field:password"), login);
        email->setProperty("text", QString());
        password->setProperty("text", QString());
        ui().type(email, m_email);
        ui().type(password, m_password);
        ui().click(shown(QStringLiteral("loginSubmit"), login));
        QVERIFY(shown(QStringLiteral("landingPage")));
    }

    // The lowest point of the page's content once it is scrolled to its end, and the top of the
    // player bar that stands over it.
    void expectEndAboveBar(QQuickItem* flickable, QQuickItem* last, QQuickItem* bar) {
        QVERIFY(flickable && last && bar);
        QVERIFY2(flickable->property("contentHeight").toReal() > flickable->height(),
                 "the page must be longer than the window for its end to be hidden");
        QMetaObject::invokeMethod(flickable, "flick", Q_ARG(qreal, 0), Q_ARG(qreal, -20000));
        QTRY_VERIFY(!flickable->property("moving").toBool());
        const qreal end = sceneRect(last).bottom();
        const qreal barTop = sceneRect(bar).top();
        QVERIFY2(
            end <= barTop + 0.5,
            qPrintable(
                QStringLiteral("the page ends at %1, under the bar from %2").arg(end).arg(barTop)));
    }

private Q_SLOTS:
    void initTestCase() {
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        QVERIFY(m_dir.isValid());
        m_ytDlp = std::make_unique<YtDlpStandIn>();
        QVERIFY(m_ytDlp->isReady());
        m_ytDlp->serveBuiltInCatalogue(WavFixture::tone(60s), QByteArray(R"({"events":[]})"));
        const OfflineApp app = offlineApp(m_dir.path(), YtDlpStandIn::program(),
                                          m_ytDlp->server().url(QStringLiteral("/vi/")).toString(),
                                          QStringLiteral("layout"));

        // An upload that failed in an earlier run still waits in the queue.
        {
            auto database = LibraryDatabase::open(app.overrides.libraryFile);
            QVERIFY(database);
            PendingUploads queue(**database);
            const QString file = m_dir.filePath(QStringLiteral("unsent.wav"));
            QVERIFY(queue.add(pendingUploadOf(file, m_unsentTitle, QStringLiteral("Band"), 1000)));
            QVERIFY(queue.recordFailure(file, QStringLiteral("google drive refused the file")));
        }
        m_run = std::make_unique<RunningApp>(app.config, app.overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
        signUpAndIn();
    }

    // Nothing was played yet: the home page invites to play instead of showing made-up tracks
    // as if they had been.
    void aNewHomePageShowsNoPlaceholderHistory() {
        ui().click(shown(QStringLiteral("navItem_home")));
        QQuickItem* recent = shown(QStringLiteral("recentEmptyNote"));
        QVERIFY(recent);
        QCOMPARE(recent->property("text").toString(),
                 QStringLiteral("play something and it shows up here"));
        QVERIFY(shown(QStringLiteral("mostPlayedEmptyNote")));
        QVERIFY(!ui().isShown(QStringLiteral("carouselCard")));
    }

    // The failed upload is told where uploads are listed, not over the library's search field;
    // notices stand clear of the text fields, and close at once when asked.
    void uploadsAndNoticesLeaveTheFieldsFree() {
        ui().click(shown(QStringLiteral("navItem_library")));
        QQuickItem* search = shown(QStringLiteral("librarySearch"));
        QVERIFY(search);
        QVERIFY(!ui().isShown(QStringLiteral("uploadsPanel")));

        m_run->container().snackbar()->failure(QStringLiteral("something went wrong"));
        QQuickItem* notice = shown(QStringLiteral("snackbar"));
        QVERIFY(notice);
        QTRY_VERIFY(!notice->property("y").isNull() &&
                    qFuzzyCompare(notice->y(), notice->property("shownY").toReal()));
        QVERIFY(!sceneRect(notice).intersects(sceneRect(search)));
        // Typing into the field does not bring a notice over it either.
        ui().click(search);
        QTRY_VERIFY(!sceneRect(notice).intersects(sceneRect(search)));
        ui().click(shown(QStringLiteral("closeNotice"), notice));
        QVERIFY(!m_run->container().snackbar()->isShowing());

        ui().click(shown(QStringLiteral("navItem_cloud")));
        QQuickItem* panel = shown(QStringLiteral("uploadsPanel"));
        QVERIFY(panel);
        QQuickItem* failed = shown(QStringLiteral("failedUpload"), panel);
        QVERIFY(failed);
        QVERIFY(failed->property("text").toString().contains(m_unsentTitle));
        QVERIFY(failed->property("text").toString().contains(
            QStringLiteral("google drive refused the file")));
    }

    // The "..." of a result row opens the row's menu.
    void theRowMenuButtonOpensTheMenu() {
        ui().click(shown(QStringLiteral("navItem_stream")));
        ui().type(shown(QStringLiteral("searchField")), QStringLiteral("zelto tone"), true);
        QTRY_COMPARE_WITH_TIMEOUT(ui().findAll(QStringLiteral("resultRow")).size(), 3, kWait);
        QQuickItem* row = ui().findAll(QStringLiteral("resultRow")).constFirst();
        ui().click(shown(QStringLiteral("rowMenuButton"), row));
        QVERIFY(shown(QStringLiteral("menuEntry:add to playlist")));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!ui().isShown(QStringLiteral("menuEntry:add to playlist")));

        ui().click(row);
        QTRY_VERIFY_WITH_TIMEOUT(m_run->container().playerCubit()->isPlaying(), kWait);
        QVERIFY(shown(QStringLiteral("desktopPlayerBar")));
    }

    // With the bars up, the end of a page and of a list can be scrolled into sight above them:
    // the desktop bar on a wide window, the mini bar on a narrow one.
    void listsEndAboveThePlayerBars() {
        // Short windows, so that the page is longer than the space it has.
        resizeWindow(1500, 420);
        ui().click(shown(QStringLiteral("navItem_home")));
        expectEndAboveBar(shown(QStringLiteral("homePage")),
                          shown(QStringLiteral("mostPlayedEmptyNote")),
                          shown(QStringLiteral("desktopPlayerBar")));
        if (QTest::currentTestFailed())
            return;

        ui().click(shown(QStringLiteral("navItem_stream")));
        QQuickItem* list = shown(QStringLiteral("resultList"));
        QVERIFY(list);
        const qreal room = list->height() - list->property("contentHeight").toReal();
        resizeWindow(1500, window()->height() - int(room) - 40);
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        expectEndAboveBar(list, ui().findAll(QStringLiteral("resultRow")).constLast(),
                          shown(QStringLiteral("desktopPlayerBar")));
        if (QTest::currentTestFailed())
            return;

        resizeWindow(800, 500);
        ui().click(shown(QStringLiteral("bottomItem_0")));
        expectEndAboveBar(shown(QStringLiteral("homePage")),
                          shown(QStringLiteral("mostPlayedEmptyNote")),
                          shown(QStringLiteral("miniPlayerBar")));
        resizeWindow(1500, 950);
    }

    // At the app's own 1280 px there is no side panel: the lyrics open in the now-playing
    // screen, which closes again.
    void lyricsOpenWithoutTheSidePanel() {
        resizeWindow(1280, 800);
        QVERIFY(!ui().isShown(QStringLiteral("sidePlayer")));
        QVERIFY(!ui().isShown(QStringLiteral("nowPlayingPage")));
        ui().click(
            shown(QStringLiteral("lyricsButton"), shown(QStringLiteral("desktopPlayerBar"))));
        QVERIFY(shown(QStringLiteral("nowPlayingPage")));
        QTRY_VERIFY_WITH_TIMEOUT(ui().isShown(QStringLiteral("lyricsView")) ||
                                     ui().isShown(QStringLiteral("noLyricsNote")),
                                 kWait);
        ui().click(shown(QStringLiteral("nowPlayingClose")));
        QTRY_VERIFY(!ui().isShown(QStringLiteral("nowPlayingPage")));
        // Escape closes it as well.
        ui().click(
            shown(QStringLiteral("lyricsButton"), shown(QStringLiteral("desktopPlayerBar"))));
        QVERIFY(shown(QStringLiteral("nowPlayingPage")));
        // Shortcuts answer in the window that has the keyboard.
        window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(window()));
        QTest::keyClick(window(), Qt::Key_Escape);
        QTRY_VERIFY(!ui().isShown(QStringLiteral("nowPlayingPage")));
        resizeWindow(1500, 950);
    }

    // A file handed to the running app plays (that a maximised window stays so needs a window
    // manager: tst_window_placement).
    void aHandedFilePlays() {
        QFile file(m_dir.filePath(QStringLiteral("handed.wav")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(WavFixture::tone(20s));
        file.close();
        m_run->application().openLaunch({file.fileName()});
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("handed"), kWait);
    }

    void cleanupTestCase() { m_run.reset(); }
};

int main(int argc, char* argv[]) {
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppLayout test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_app_layout.moc"
