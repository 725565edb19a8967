/*
 * Exercises Google Drive sign-in against the fake OAuth server, fake browser and key storage that
 * DriveFixture holds, started fresh by init and stopped by cleanup around every test. Each test
 * signs in through a new gdriveAuth object built from the fixture's context, so only the stored
 * keys and the servers' records link one sign-in to the next. Assertions read the four stored
 * keys, the consent pages the browser opened and the token requests the server saw. From these
 * they pin down when consent is asked, when a refresh is made, and that a failure leaves storage
 * empty or as it was.
 */
#include "drive_fixture.h"

#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/auth/expiry_text.h"
#include "zelto_player/features/cloud/auth/g_drive_auth_console_impl.h"

#include <QRegularExpression>
#include <QTimeZone>

using ConsentAnswer = GoogleOAuthTestServer::ConsentAnswer;

class TestGDriveAuth : public QObject {
    Q_OBJECT

    DriveFixture m_env;

    // Builds a new auth object on every call and waits for its login task; the Outcome holds
    // either the signed-in client or an error.
    Outcome<std::shared_ptr<AuthenticatedHttpClient>> login() {
        return awaitTask(gdriveAuth(m_env.context())->login());
    }

    // The four keys are the whole stored grant; failed consents, log-out and an ended grant are
    // each expected to leave none of them behind.
    void expectNothingStored() {
        for (const char* key : {"type", "data", "expiry", "refreshToken"})
            QCOMPARE(m_env.stored(key), std::nullopt);
    }

private Q_SLOTS:
    void init() { QVERIFY(m_env.start()); }
    void cleanup() { m_env.stop(); }

    // Rows with an invalid QDateTime are texts the parser must refuse; the others give the UTC
    // instant expected.
    void expiryText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("instant");
        const QDate day(2026, 12, 15);
        QTest::newRow("milliseconds") << QStringLiteral("2026-12-15 02:25:07.123Z")
                                      << QDateTime(day, QTime(2, 25, 7, 123), Qt::UTC);
        // Digits past the millisecond are dropped: .123456 reads as 123 ms, the same instant as
        // the row above.
        QTest::newRow("microseconds") << QStringLiteral("2026-12-15 02:25:07.123456Z")
                                      << QDateTime(day, QTime(2, 25, 7, 123), Qt::UTC);
        // Only a trailing Z is accepted, so both a missing zone and an explicit offset are
        // refused, even though the offset names a real instant.
        QTest::newRow("not UTC") << QStringLiteral("2026-12-15 02:25:07.123") << QDateTime();
        QTest::newRow("offset") << QStringLiteral("2026-12-15 02:25:07.123+01:00") << QDateTime();
        // The shape alone is not enough: month 13 fits the pattern but is no date, so the reader
        // must check the calendar.
        QTest::newRow("no month 13") << QStringLiteral("2026-13-15 02:25:07.123Z") << QDateTime();
        QTest::newRow("words") << QStringLiteral("tomorrow") << QDateTime();
        // The whole text must match; a valid timestamp followed by a line break is refused rather
        // than read from its start.
        QTest::newRow("trailing line break")
            << QStringLiteral("2026-12-15 02:25:07.123Z\n") << QDateTime();
    }

    void expiryText() {
        QFETCH(QString, text);
        QFETCH(QDateTime, instant);
        // value_or turns a refusal into an invalid QDateTime, so refused rows compare equal to
        // their empty expected instant.
        QCOMPARE(parseExpiryText(text).value_or(QDateTime()), instant);
        // Writing back is checked only for accepted rows with three fractional digits, since the
        // writer emits milliseconds and the microsecond row would come out as ...07.123Z.
        if (instant.isValid() && !text.endsWith(QLatin1String("456Z")))
            QCOMPARE(::expiryText(instant.toTimeZone(QTimeZone(3600))), text);
    }

    void firstConsentStoresTheFourKeys() {
        const auto client = login();
        QVERIFY2(client.has_value(), errorText(client).constData());
        // With no stored grant the first sign-in opens exactly one consent page.
        QCOMPARE(m_env.browser->opened().size(), 1);

        const AccessCredentials& granted = (*client)->credentials();
        QCOMPARE(m_env.stored("type"), std::optional(QStringLiteral("Bearer")));
        QCOMPARE(m_env.stored("data"), std::optional(granted.accessToken.data));
        // Both sides are optionals: the key must be present exactly when the credentials carry a
        // refresh token, and equal to it.
        QCOMPARE(m_env.stored("refreshToken"), granted.refreshToken);
        const QString expiry = m_env.stored("expiry").value_or(QString());
        // The stored expiry must be UTC, end in Z and have three or six fractional digits, the
        // form parseExpiryText accepts.
        QVERIFY2(QRegularExpression(
                     QStringLiteral(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3}(\d{3})?Z$)"))
                     .match(expiry)
                     .hasMatch(),
                 qPrintable(expiry));
        // Reading the stored text back must give the very instant the credentials hold.
        QCOMPARE(parseExpiryText(expiry), granted.accessToken.expiry);
    }

    void anUnexpiredGrantMakesNoRequest() {
        QVERIFY(login());
        // Counted after the first sign-in, so only what the second one sends is measured.
        const qsizetype requestsBefore = m_env.oauth->http().requests().size();
        const auto client = login();
        QVERIFY2(client.has_value(), errorText(client).constData());
        // An unexpired grant is used straight from storage: no token request, no second consent
        // page, and the stored access token.
        QCOMPARE(m_env.oauth->http().requests().size(), requestsBefore);
        QCOMPARE(m_env.browser->opened().size(), 1);
        QCOMPARE(std::optional((*client)->credentials().accessToken.data), m_env.stored("data"));
    }

    void anExpiredGrantIsRefreshedAndTheStoredTokenKept() {
        QVERIFY(login());
        // Any past instant in the accepted form marks the grant expired without touching the other
        // keys.
        const QString expired = QStringLiteral("2020-01-01 00:00:00.000Z");
        m_env.store("expiry", expired);
        const std::optional<QString> storedToken = m_env.stored("data");

        const auto client = login();
        QVERIFY2(client.has_value(), errorText(client).constData());
        // Exactly one token request with the refresh_token grant is made, and no consent page.
        QCOMPARE(m_env.oauth->tokenRequests(QStringLiteral("refresh_token")), 1);
        const QString renewed = (*client)->credentials().accessToken.data;
        QVERIFY(std::optional(renewed) != storedToken);
        QVERIFY(m_env.oauth->acceptsAccessToken(renewed.toUtf8()));
        // The refreshed token reaches the client but is not written back: storage still holds the
        // old token and the expired instant.
        QCOMPARE(m_env.stored("data"), storedToken);
        QCOMPARE(m_env.stored("expiry"), std::optional(expired));
        QCOMPARE(m_env.browser->opened().size(), 1);
    }

    void aGrantWithoutRefreshTokenRunsTheConsent() {
        // Every key but the refresh token is present, with an expiry far ahead; such a grant could
        // never be refreshed, so sign-in asks for consent instead of using it.
        m_env.store("type", QStringLiteral("Bearer"));
        m_env.store("data", QStringLiteral("ya29.left-over"));
        m_env.store("expiry", QStringLiteral("2099-01-01 00:00:00.000Z"));
        const auto client = login();
        QVERIFY2(client.has_value(), errorText(client).constData());
        QCOMPARE(m_env.browser->opened().size(), 1);
        QVERIFY(m_env.stored("refreshToken").has_value());
    }

    void logOutForgetsTheGrantAndTheNextLoginAsksAgain() {
        QVERIFY(login());
        // Read before logOut removes it, so the revocation check below knows which token to look
        // for.
        const std::optional<QString> refreshToken = m_env.stored("refreshToken");
        QVERIFY(awaitTask(gdriveAuth(m_env.context())->logOut()));
        expectNothingStored();
        QVERIFY(login());
        // A second consent page shows the grant was really gone from storage.
        QCOMPARE(m_env.browser->opened().size(), 2);
        // The grant is also withdrawn at Google (without holding up the sign-out).
        QTRY_VERIFY(m_env.oauth->revokedTokens().contains(refreshToken.value_or(QString())));
    }

    void failedConsentsStoreNothing_data() {
        // Each row sets the fake server's consent answer, whether it issues a refresh token and
        // whether the fake browser answers at all; error is a part of the expected message.
        QTest::addColumn<ConsentAnswer>("answer");
        QTest::addColumn<bool>("refreshTokenIssued");
        QTest::addColumn<bool>("userAnswers");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong state")
            << ConsentAnswer::wrongState << true << true << QStringLiteral("refused");
        QTest::newRow("user refused")
            << ConsentAnswer::accessDenied << true << true << QStringLiteral("access_denied");
        // A consent that grants access but gives no refresh token counts as failed.
        QTest::newRow("no refresh token")
            << ConsentAnswer::grant << false << true << QStringLiteral("without a refresh token");
        // The browser stays silent here, so the sign-in must end at the time limit the test sets.
        QTest::newRow("user never answers")
            << ConsentAnswer::grant << true << false << QStringLiteral("timed out");
    }

    void failedConsentsStoreNothing() {
        QFETCH(ConsentAnswer, answer);
        QFETCH(bool, refreshTokenIssued);
        QFETCH(bool, userAnswers);
        QFETCH(QString, error);
        m_env.oauth->setConsentAnswer(answer);
        m_env.oauth->setIssueRefreshToken(refreshTokenIssued);
        // Replaced before login runs, so this sign-in uses a browser that answers or stays silent
        // as the row says.
        m_env.browser = std::make_shared<BrowserUrlLauncher>(userAnswers);
        // 300 ms bounds the wait of the row whose browser never answers.
        m_env.consentTimeLimit = std::chrono::milliseconds(300);
        const auto client = login();
        QVERIFY(!client);
        QVERIFY2(client.error().message.contains(error), errorText(client).constData());
        expectNothingStored();
    }

    // Google sends a refresh token again only with its consent screen shown: a consent with
    // the local grant lost (a new keyring, say) must ask for that screen.
    void aSecondConsentWithoutAStoredGrantGetsARefreshToken() {
        QVERIFY(login());
        // Removed directly from storage, not through logOut, so nothing is revoked and the earlier
        // grant stays live at the server.
        for (const char* key : {"type", "data", "expiry", "refreshToken"})
            QVERIFY(awaitTask(m_env.storage->remove(QLatin1String(key))));
        const auto client = login();
        QVERIFY2(client.has_value(), errorText(client).constData());
        QCOMPARE(m_env.browser->opened().size(), 2);
        QVERIFY(m_env.stored("refreshToken").has_value());
    }

    // A refresh refused with invalid_grant (revoked at Google, or expired after 7 days in
    // testing mode) forgets the grant, and the next login asks for consent.
    void anEndedGrantIsForgottenAndTheNextLoginAsksAgain() {
        QVERIFY(login());
        // An expired instant forces a refresh, and endGrants makes the fake server refuse it.
        m_env.store("expiry", QStringLiteral("2020-01-01 00:00:00.000Z"));
        m_env.oauth->endGrants();
        // One object is kept so grantEnded can be read after its login fails.
        const auto auth = gdriveAuth(m_env.context());
        const auto ended = awaitTask(auth->login());
        QVERIFY(!ended);
        QVERIFY(auth->grantEnded());
        // The error must be exactly driveAccessEndedSentence, not merely contain it.
        QCOMPARE(ended.error().message, driveAccessEndedSentence());
        expectNothingStored();

        // A fresh object starts with grantEnded false and, with storage empty, signs in through a
        // second consent.
        const auto again = gdriveAuth(m_env.context());
        QVERIFY(awaitTask(again->login()));
        QVERIFY(!again->grantEnded());
        QCOMPARE(m_env.browser->opened().size(), 2);
    }

    void unusableStoredGrantsFailAndStayUnchanged_data() {
        QTest::addColumn<QString>("expiry");
        QTest::addColumn<QString>("error");
        // Both rows are texts the expiry reader refuses, as in expiryText_data, so login stops at
        // reading the grant.
        QTest::newRow("expiry not UTC")
            << QStringLiteral("2020-01-01 00:00:00.000") << QStringLiteral("unreadable expiry");
        QTest::newRow("expiry unreadable")
            << QStringLiteral("soon") << QStringLiteral("unreadable expiry");
    }

    void unusableStoredGrantsFailAndStayUnchanged() {
        QFETCH(QString, expiry);
        QFETCH(QString, error);
        QVERIFY(login());
        m_env.store("expiry", expiry);
        const std::optional<QString> data = m_env.stored("data");
        const std::optional<QString> refreshToken = m_env.stored("refreshToken");

        // With an unreadable expiry, login fails without refreshing or asking consent, and every
        // key, the bad expiry included, stays as it was.
        const auto client = login();
        QVERIFY(!client);
        QVERIFY2(client.error().message.contains(error), errorText(client).constData());
        QCOMPARE(m_env.stored("data"), data);
        QCOMPARE(m_env.stored("expiry"), std::optional(expiry));
        QCOMPARE(m_env.stored("refreshToken"), refreshToken);
        QCOMPARE(m_env.browser->opened().size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestGDriveAuth)
#include "tst_g_drive_auth.moc"
