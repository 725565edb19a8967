/*
 * Drives the whole app in this process through RunningApp to check how the player bars handle
 * music that cannot play. initTestCase builds an offline configuration, starts the app, registers
 * and signs in a local account, and writes two tone files that the tests share as good tracks.
 * Each test then sets a play mode, loads a playlist into the running app and watches the bar
 * title, the play/pause icon and the notices. QTest runs the slots in declaration order, so the
 * last test's switch to an unusable sound output and its restart come after the others have used
 * the default output.
 */
#include "offline_app.h"
#include "running_app.h"

#include "platform/audio_engine/wav_fixture.h"
#include "support/playback/broken_audio.h"
#include "support/yt_dlp_stand_in/yt_dlp_stand_in.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"
#include "zelto_player/zelto_application.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QtQml/QQmlExtensionPlugin>

Q_IMPORT_QML_PLUGIN(ZeltoMusicPlugin)
Q_IMPORT_QML_PLUGIN(zelto_player_uiPlugin)

using namespace std::chrono_literals;

namespace {
// Timeout in milliseconds for every QTRY wait below: 20 s.
constexpr int kWait = 20000;
}

// Music that cannot play, as the player bars show it: a broken file between good ones, the
// mode button, and a computer where no sound output opens.
class TestAppPlaybackFailures : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Kept with m_overrides so restart() can build the app again from the same settings; the last
    // test edits m_overrides before restarting.
    AppConfig m_config;
    PlatformOverrides m_overrides;
    // Reset before each rebuild so the old app is destroyed before the new one is constructed.
    std::unique_ptr<RunningApp> m_run;
    // Set in initTestCase: "first" is a 700 ms tone, so it ends well within kWait, while "second"
    // lasts 60 s and is still playing when it is checked.
    ZeltoMusicMetaDataModel m_first;
    ZeltoMusicMetaDataModel m_second;
    const QString m_email = QStringLiteral("fail@example.test");
    const QString m_password = QStringLiteral("local-pass-1");

    QQuickItem* shown(const QString& name, QObject* scope = nullptr) {
        return m_run->shown(name, scope);
    }
    AppDriver& ui() { return m_run->ui(); }
    ZeltoPlayerCubit* player() { return m_run->container().playerCubit(); }
    // Looks the named item up inside desktopPlayerBar, so a same-named item elsewhere is not
    // picked.
    QQuickItem* barButton(const char* name) {
        return shown(QString::fromLatin1(name), shown(QStringLiteral("desktopPlayerBar")));
    }
    // Joined with '|' only to show all notices in a failure message.
    QString noticesText() { return m_run->notices().join(QLatin1Char('|')); }

    // Only the title and file vary; every other field is fixed and the source is always local.
    ZeltoMusicMetaDataModel localTrack(const QString& title, const QString& file) const {
        return {title,
                QStringLiteral("someone"),
                0,
                QStringLiteral(".mp3"),
                ZeltoMusicSource::local,
                1s,
                file,
                QString(),
                0};
    }

    // Calls the auth cubit's login directly rather than filling the form, then requires the
    // landing page.
    void signIn() {
        m_run->container().firebaseAuthCubit()->login(m_email, m_password);
        QVERIFY(shown(QStringLiteral("landingPage")));
    }

    void restart() {
        m_run.reset();
        m_run = std::make_unique<RunningApp>(m_config, m_overrides);
        QVERIFY2(m_run->problem().isEmpty(), qPrintable(m_run->problem()));
    }

private Q_SLOTS:
    // The emulator host variables are cleared before the app is built.
    void initTestCase() {
        qunsetenv("FIREBASE_AUTH_EMULATOR_HOST");
        qunsetenv("FIRESTORE_EMULATOR_HOST");
        QVERIFY(m_dir.isValid());
        const OfflineApp app =
            offlineApp(m_dir.path(), YtDlpStandIn::program(),
                       QStringLiteral("http://127.0.0.1:9/vi/"), QStringLiteral("failures"));
        m_config = app.config;
        m_overrides = app.overrides;
        restart();
        // Signing in is not what this test looks at: an account on this computer, by the
        // controller the sign-in form calls.
        m_run->container().firebaseAuthCubit()->registerUser(QStringLiteral("Failing Listener"),
                                                             m_email, m_password);
        // Login needs the account to exist, so this waits for the registration notice before
        // signing in.
        QTRY_VERIFY2_WITH_TIMEOUT(m_run->notices().contains(QStringLiteral(
                                      "created account successfully. you can login")),
                                  qPrintable(noticesText()), kWait);
        signIn();
        m_first =
            localTrack(QStringLiteral("first"),
                       WavFixture::writeTone(m_dir.path(), QStringLiteral("first.wav"), 700ms));
        m_second =
            localTrack(QStringLiteral("second"),
                       WavFixture::writeTone(m_dir.path(), QStringLiteral("second.wav"), 60s));
    }

    void cleanupTestCase() { m_run.reset(); }

    // In order, a broken file between two good ones: the first plays to its end, the broken one
    // says why it cannot play, and the bars go on to the next.
    void aBrokenFileIsSaidAndSkipped() {
        // An mp3 named file written by BrokenAudio as empty, placed between the two good tracks.
        const auto broken =
            localTrack(QStringLiteral("broken"), BrokenAudio::writeEmptyMp3(m_dir.path()));
        // inOrder makes a finished track move to the next queue entry, which is what carries
        // playback past "broken".
        player()->setAudioOnComplete(ZeltoAudioOnComplete::inOrder);
        m_run->container().playlist()->createPlaylist({m_first, broken, m_second});
        // Cleared so the notice check below only sees this test's notices.
        m_run->clearNotices();
        player()->play(m_first);
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("first"), kWait);
        // After the 700 ms of "first" the title must reach "second"; the broken entry between them
        // is skipped.
        QTRY_COMPARE_WITH_TIMEOUT(m_run->desktopBarTitle(), QStringLiteral("second"), kWait);
        // A pause icon means "second" is actually playing, not merely selected.
        QTRY_COMPARE_WITH_TIMEOUT(barButton("playPauseButton")->property("iconName").toString(),
                                  QStringLiteral("pause"), kWait);
        QTRY_VERIFY2_WITH_TIMEOUT(
            m_run->notices().contains(QStringLiteral(
                "unable to play music: broken. the file is not audio in a known format")),
            qPrintable(noticesText()), kWait);
    }

    // The mode button steps through the four modes, each with its own icon and tooltip.
    void theModeButtonCyclesThePlayOrder() {
        // Starting from shuffle fixes where the cycle begins: each pass records tip/icon before
        // clicking, giving shuffle, in order, repeat all, repeat one, and the fourth click returns
        // to shuffle.
        player()->setAudioOnComplete(ZeltoAudioOnComplete::shuffle);
        QQuickItem* button = barButton("loopShuffleButton");
        QVERIFY(button);
        QStringList seen;
        for (int press = 0; press < 4; ++press) {
            seen << button->property("tip").toString() + u'/' +
                        button->property("iconName").toString();
            ui().click(button);
        }
        QCOMPARE(seen,
                 QStringList(
                     {QStringLiteral("shuffle/shuffle"), QStringLiteral("in order/in_order"),
                      QStringLiteral("repeat all/loop"), QStringLiteral("repeat one/repeat_one")}));
        // Four clicks over four modes end where they started.
        QCOMPARE(player()->playMode(), QStringLiteral("shuffle"));
    }

    // No sound output opens: one notice says so, and the bars stay on the track, paused,
    // instead of failing through the queue.
    void withoutSoundOutputOneNoticeAndTheTrackStays() {
        // Turns off the null output so the unusable output set next is the one the restarted app
        // uses.
        m_overrides.nullAudioOutput = false;
        m_overrides.audioOutput = BrokenAudio::unusableSoundOutput();
        restart();
        // Still signed in where the keyring kept the session; else again.
        QTRY_VERIFY_WITH_TIMEOUT(ui().isShown(QStringLiteral("landingPage")) ||
                                     ui().isShown(QStringLiteral("loginPage")),
                                 kWait);
        if (!ui().isShown(QStringLiteral("landingPage")))
            signIn();
        // With repeatAll a failing track could keep moving through the queue and wrap around, so
        // staying on "first" is meaningful here.
        player()->setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
        m_run->container().playlist()->createPlaylist({m_first, m_second});
        m_run->clearNotices();
        player()->play(m_first);
        const QString noOutput = QStringLiteral(
            "no sound output could be opened: no sound device or sound server answered");
        QTRY_VERIFY2_WITH_TIMEOUT(m_run->notices().contains(noOutput), qPrintable(noticesText()),
                                  kWait);
        // Gives any further notices or track changes 1.5 s to appear before the exact comparisons.
        QTest::qWait(1500);
        // Exactly one notice, not one per attempted track.
        QCOMPARE(m_run->notices(), QStringList{noOutput});
        QCOMPARE(m_run->desktopBarTitle(), m_first.title());
        QCOMPARE(barButton("playPauseButton")->property("iconName").toString(),
                 QStringLiteral("play"));
        QCOMPARE(player()->status(), ZeltoPlayerCubit::Status::Paused);
    }
};

int main(int argc, char* argv[]) {
    // Called before QApplication is constructed.
    ZeltoApplication::configureProcess();
    QApplication app(argc, argv);
    TestAppPlaybackFailures test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_app_playback_failures.moc"
