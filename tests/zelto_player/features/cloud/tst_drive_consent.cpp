/*
 * Runs a GDriveListing through Drive sign-in cases against the fixture's loopback OAuth and Drive
 * servers, a scripted browser and the keyring. init starts a fresh fixture for every case, and
 * cleanup removes the stored keys and tears the servers down, so tokens do not carry from one case
 * to the next. Each case builds a listing over a new GDriveImpl and calls reload. It then checks
 * the listing's flags and failure text, how often the browser was opened, which token requests the
 * OAuth server saw, and which keys were stored.
 */
#include "drive_fixture.h"

#include "zelto_player/features/cloud/data/g_drive_impl.h"
#include "zelto_player/features/cloud/presentation/g_drive_listing.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QUrlQuery>

using namespace std::chrono_literals;

namespace {
const QString downloadPrefix = QStringLiteral("https://drive.google.com/uc?export=download&id=");
const QString placeholderArt = QStringLiteral("qrc:/zelto/assets/default_album_art.svg");

quint16 redirectPortOf(const QUrl& consentAddress) {
    const QString redirect =
        QUrlQuery(consentAddress)
            .queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded);
    return static_cast<quint16>(QUrl(redirect).port());
}

// Tells whether the loopback listener that receives the consent redirect is still open, allowing
// up to 2 seconds to connect.
bool acceptsConnections(quint16 port) {
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    const bool connected = socket.waitForConnected(2000);
    // abort drops the socket at once, without a graceful close that the listener would have to
    // answer.
    socket.abort();
    return connected;
}
} // namespace

// What the cloud screen learns of a Drive sign-in: that Drive is not set up, that a consent
// waits for the browser, and that the user cancelled it.
class TestDriveConsent : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    std::unique_ptr<GDriveListing> listing(const GDriveAuthContext& context) const {
        return std::make_unique<GDriveListing>(
            std::make_shared<GDriveImpl>(m_env.drive->baseUrl(), context), downloadPrefix,
            placeholderArt);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    void withoutClientSettingsTheListingSaysWhatToAdd() {
        GDriveAuthContext context = m_env.context();
        // With no client secret the client settings are incomplete, which must be reported as "not
        // configured" before any browser or network step.
        context.client.clientSecret.clear();
        // The listing echoes this path into its failure text, as the comparison below checks.
        context.configFilePath = QStringLiteral("/home/someone/.config/zeltomusic/zeltomusic.conf");
        const auto drive = listing(context);

        QElapsedTimer clock;
        clock.start();
        drive->reload();
        QTRY_VERIFY_WITH_TIMEOUT(!drive->loading(), 500);
        // The elapsed check holds the failure to under half a second, which rules out any wait on
        // the network or the browser.
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(drive->failed() && drive->notConfigured());
        QVERIFY(!drive->cancelled() && !drive->waitingForBrowser());
        QCOMPARE(drive->failureText(),
                 QStringLiteral("google drive is not set up: add clientId and clientSecret under "
                                "[google] in /home/someone/.config/zeltomusic/zeltomusic.conf"));
        // No consent page may be opened when the client settings are missing.
        QVERIFY(m_env.browser->opened().isEmpty());
    }

    void aWaitingConsentIsCancelledAtOnceAndARetrySignsIn() {
        // The browser opens the consent page but never answers, so the sign-in stays waiting.
        m_env.browser->setFollow(false);
        const auto drive = listing(m_env.context());
        QList<bool> waitingWhenNotified;
        // Recording waitingForBrowser at each change signal shows that the flag was announced both
        // when it was set and when it was cleared.
        connect(drive.get(), &GDriveListing::changed, this,
                [&] { waitingWhenNotified.append(drive->waitingForBrowser()); });

        drive->reload();
        QTRY_VERIFY(drive->waitingForBrowser());
        QVERIFY(drive->loading());
        QVERIFY(waitingWhenNotified.contains(true));
        QCOMPARE(m_env.browser->opened().size(), 1);
        const quint16 redirectPort = redirectPortOf(m_env.browser->opened().first());
        // While the consent waits, its redirect port is listening.
        QVERIFY(acceptsConnections(redirectPort));

        QElapsedTimer clock;
        clock.start();
        // Cancelling must end the wait within 500 ms rather than running out the consent time
        // limit, which defaults to 10 seconds in the fixture.
        drive->cancelConsent();
        QTRY_VERIFY_WITH_TIMEOUT(drive->cancelled(), 500);
        QVERIFY(clock.elapsed() < 500);
        QVERIFY(!drive->loading() && !drive->failed() && !drive->waitingForBrowser());
        QCOMPARE(waitingWhenNotified.last(), false);
        QCOMPARE(drive->items()->rowCount(), 0);
        // After the cancel, the redirect listener is closed, no authorization code was exchanged
        // and no refresh token was stored.
        QVERIFY(!acceptsConnections(redirectPort));
        QCOMPARE(m_env.oauth->tokenRequests(QStringLiteral("authorization_code")), 0);
        QCOMPARE(m_env.stored("refreshToken"), std::nullopt);

        // A new attempt runs a whole consent of its own.
        m_env.browser->setFollow(true);
        // reload clears the cancelled flag at once, before the new sign-in finishes.
        drive->reload();
        QVERIFY(!drive->cancelled());
        QTRY_VERIFY(!drive->loading());
        QVERIFY(!drive->failed() && !drive->cancelled());
        // A second browser opening shows that a new consent was started, not the cancelled one
        // resumed.
        QCOMPARE(m_env.browser->opened().size(), 2);
        QVERIFY(m_env.stored("refreshToken").has_value());
        // The first completed sign-in creates exactly one app folder.
        QCOMPARE(m_env.drive->itemsNamed(QStringLiteral("zelto-music")).size(), 1);
    }

    // At start-up, with a grant Google has since ended, the page offers to connect again and
    // says why, instead of an empty list; connecting opens the consent page.
    void anEndedGrantAsksToConnectAgain() {
        const auto drive = listing(m_env.context());
        drive->reload();
        QTRY_VERIFY(!drive->loading());
        QVERIFY(!drive->failed());
        // An expiry in the past forces a token renewal on the next start, and endGrants makes the
        // OAuth server refuse that renewal.
        m_env.store("expiry", QStringLiteral("2020-01-01 00:00:00.000Z"));
        m_env.oauth->endGrants();

        const auto restarted = listing(m_env.context());
        restarted->reload();
        QTRY_VERIFY(!restarted->loading());
        QVERIFY(restarted->failed() && restarted->accessEnded());
        QVERIFY(!restarted->notConfigured() && !restarted->cancelled());
        QCOMPARE(restarted->failureText(),
                 QStringLiteral("Google Drive access has ended (it was revoked or expired). "
                                "Connect again to see your music."));
        QCOMPARE(m_env.stored("refreshToken"), std::nullopt);
        // The browser was opened only once, by the first sign-in, so an ended grant is reported
        // without opening the consent page.
        QCOMPARE(m_env.browser->opened().size(), 1);

        // Reloading from the access-ended state clears the flag and starts a whole new consent.
        restarted->reload();
        QVERIFY(!restarted->accessEnded());
        QTRY_VERIFY(!restarted->loading());
        QVERIFY(!restarted->failed());
        QCOMPARE(m_env.browser->opened().size(), 2);
        QVERIFY(m_env.stored("refreshToken").has_value());
    }

    // Revoked at Google while the stored access token has not expired yet: Drive refuses the
    // token, the renewal meets invalid_grant, and the page asks to connect again.
    void aGrantRevokedBeforeItsTokenExpiresAsksToConnectAgain() {
        const auto drive = listing(m_env.context());
        drive->reload();
        QTRY_VERIFY(!drive->loading());
        QVERIFY(!drive->failed());
        // The stored expiry is left alone here, so the access token still looks valid; Drive
        // refuses it, and the renewal then fails.
        m_env.oauth->endGrants();

        const auto restarted = listing(m_env.context());
        restarted->reload();
        QTRY_VERIFY(!restarted->loading());
        QVERIFY(restarted->failed() && restarted->accessEnded());
        // Exactly one refresh request: the renewal that met invalid_grant is not retried.
        QCOMPARE(m_env.oauth->tokenRequests(QStringLiteral("refresh_token")), 1);
        QCOMPARE(m_env.stored("refreshToken"), std::nullopt);
    }

    void aConsentThatRunsOutOfTimeIsAFailureNotACancel() {
        m_env.browser->setFollow(false);
        // A 300 ms consent limit with a browser that never answers makes the sign-in run out of
        // time.
        m_env.consentTimeLimit = 300ms;
        const auto drive = listing(m_env.context());
        drive->reload();
        QTRY_VERIFY(!drive->loading());
        QVERIFY(drive->failed());
        // Running out of time must count as a failure and must not be reported as a user cancel or
        // as missing settings.
        QVERIFY(!drive->cancelled() && !drive->notConfigured() && !drive->waitingForBrowser());
    }
};

QTEST_GUILESS_MAIN(TestDriveConsent)
#include "tst_drive_consent.moc"
