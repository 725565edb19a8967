/*
 * Drives the Google OAuth sign-in pieces against GoogleOAuthTestServer, which plays the consent
 * and token endpoints locally, and a LoopbackHttpServer that acts as an API and records request
 * headers. ConsentFlow opens a consent address through BrowserUrlLauncher, waits on a localhost
 * redirect address for the answer, exchanges the code at the token endpoint, and yields an
 * AuthenticatedHttpClient holding the credentials. TokenEndpoint refreshes credentials on its own,
 * and AuthenticatedHttpClient adds the bearer header to each request, renewing first when it came
 * from the consent flow. Both servers are rebuilt in init and dropped in cleanup, so each test row
 * starts with empty request logs and default answers.
 */
#include "platform/google_oauth/authenticated_http_client.h"
#include "platform/google_oauth/consent_cancellation.h"
#include "platform/google_oauth/consent_flow.h"
#include "platform/google_oauth/google_http_client.h"
#include "platform/google_oauth/pkce_pair.h"
#include "platform/google_oauth/token_endpoint.h"
#include "support/google/browser_url_launcher.h"
#include "support/google/google_oauth_test_server.h"
#include "support/qcoro_test.h"

#include <QTcpSocket>
#include <QTest>
#include <QTimer>

using namespace std::chrono_literals;
using ConsentAnswer = GoogleOAuthTestServer::ConsentAnswer;

namespace {
// The one scope requested; tests check that it is echoed in the consent address and carried in
// hand-made credentials.
const QStringList driveScopes{QStringLiteral("https://www.googleapis.com/auth/drive.file")};

// Runs one consent flow to completion. The opener lambda passes the consent address to the
// launcher, which records it; timeLimit bounds the wait for the redirect, and cancel, when given,
// can end that wait early.
Outcome<std::shared_ptr<AuthenticatedHttpClient>>
runConsent(const GoogleOAuthTestServer& server, BrowserUrlLauncher& browser,
           std::chrono::milliseconds timeLimit = 10s, ConsentCancellation* cancel = nullptr) {
    ConsentFlow flow(server.clientConfig(), timeLimit, cancel);
    return awaitTask(
        flow.run(driveScopes, [&browser](const QUrl& address) { browser.openUrl(address); }));
}

// Reads one query parameter fully decoded, so percent-escapes in values such as scope or
// redirect_uri compare as plain text.
QString queryValue(const QUrl& url, const char* key) {
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}
} // namespace

class TestGoogleOAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<GoogleOAuthTestServer> m_server;
    // The API called with credentials; its /probe route answers every GET with an empty JSON
    // object.
    std::unique_ptr<LoopbackHttpServer> m_api;

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<GoogleOAuthTestServer>();
        m_api = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen() && m_api->listen());
        m_api->route("GET", "/probe", [](const HttpRequest&) { return HttpResponse::json("{}"); });
    }

    // Runs after every test function and every data row, so a changed consent or token answer
    // never carries over to the next one.
    void cleanup() {
        m_api.reset();
        m_server.reset();
    }

    void pkceChallengeFollowsRfc7636() {
        // Computed with another SHA-256 implementation; base64url without padding.
        QCOMPARE(PkcePair::challengeFor("zelto-verifier-06-xxxxxxxxxxxxxxxxxxxxxxxxx"),
                 QByteArray("iz8RqLwsDuduWgPyJEUd0dAr7ajgtVyjw-iPyiiX_o4"));
        // A fresh verifier must be 43 to 128 characters in the unpadded URL-safe alphabet, so
        // neither '=' nor '+' may appear; two draws must differ, so it is not fixed.
        const PkcePair first = PkcePair::generate();
        QVERIFY(first.verifier.size() >= 43 && first.verifier.size() <= 128);
        QVERIFY(!first.verifier.contains('=') && !first.verifier.contains('+'));
        QVERIFY(first.verifier != PkcePair::generate().verifier);
    }

    void consentGrantsCredentialsAndTheListenerTakesOneAnswer() {
        GoogleOAuthTestServer& server = *m_server;
        BrowserUrlLauncher browser;
        const auto client = runConsent(server, browser);
        QVERIFY2(client.has_value(), errorText(client).constData());

        // One consent flow opens the browser exactly once.
        QCOMPARE(browser.opened().size(), 1);
        const QUrl consent = browser.opened().first();
        QCOMPARE(queryValue(consent, "code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(queryValue(consent, "access_type"), QStringLiteral("offline"));
        QCOMPARE(queryValue(consent, "prompt"), QStringLiteral("consent"));
        QVERIFY(queryValue(consent, "state").size() >= 32);
        QCOMPARE(queryValue(consent, "scope"), driveScopes.first());
        // The server checked the PKCE verifier and the redirect address before answering.
        QCOMPARE(server.tokenRequests(QStringLiteral("authorization_code")), 1);

        const AccessCredentials& granted = (*client)->credentials();
        QVERIFY(server.acceptsAccessToken(granted.accessToken.data.toUtf8()));
        QCOMPARE(granted.accessToken.type, QStringLiteral("Bearer"));
        QVERIFY(granted.refreshToken.has_value());
        QCOMPARE(granted.accessToken.expiry.timeSpec(), Qt::UTC);
        // secsTo from now to the expiry must differ from 3599 by less than 10 seconds, which
        // tolerates the time the flow itself took.
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(granted.accessToken.expiry) - 3599) <
                10);

        // The answer has been taken: the redirect address no longer accepts connections.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost,
                           QUrl(queryValue(consent, "redirect_uri")).port());
        // A refused connection, rather than a timeout, shows the port has been closed and not
        // merely left unanswered.
        QVERIFY(!late.waitForConnected(2000));
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    }

    // Each answer the consent server can give instead of a valid code, paired with the message
    // fragment it must produce.
    void refusedAnswersEndTheFlowWithoutATokenRequest_data() {
        QTest::addColumn<ConsentAnswer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong state")
            << ConsentAnswer::wrongState << QStringLiteral("did not belong to this sign-in");
        QTest::newRow("user refused")
            << ConsentAnswer::accessDenied << QStringLiteral("not granted (access_denied)");
        QTest::newRow("error with a line break")
            << ConsentAnswer::forgedError << QStringLiteral("not granted (error).");
        QTest::newRow("no code") << ConsentAnswer::noCode << QStringLiteral("no authorization");
    }

    void refusedAnswersEndTheFlowWithoutATokenRequest() {
        QFETCH(ConsentAnswer, answer);
        QFETCH(QString, error);
        GoogleOAuthTestServer& server = *m_server;
        server.setConsentAnswer(answer);
        BrowserUrlLauncher browser;
        const auto client = runConsent(server, browser);
        QVERIFY(!client);
        QVERIFY2(client.error().message.contains(error), errorText(client).constData());
        // No code exchange may follow a bad answer, so the server counts zero authorization_code
        // token requests.
        QCOMPARE(server.tokenRequests(QStringLiteral("authorization_code")), 0);
    }

    void theConsentWaitEndsOnTimeLimitOrCancel_data() {
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("error");
        QTest::newRow("time limit") << false << QStringLiteral("timed out");
        QTest::newRow("cancelled") << true << QStringLiteral("cancelled");
    }

    void theConsentWaitEndsOnTimeLimitOrCancel() {
        QFETCH(bool, cancel);
        QFETCH(QString, error);
        GoogleOAuthTestServer& server = *m_server;
        BrowserUrlLauncher absentUser(false);
        ConsentCancellation cancellation;
        bool waitedForTheBrowser = false;
        // The timer uses cancellation as its context and fires at 100 ms, while the flow is
        // waiting, to record isWaiting and, in the cancel row, end the wait.
        QTimer::singleShot(100, &cancellation, [&] {
            waitedForTheBrowser = cancellation.isWaiting();
            if (cancel)
                cancellation.cancel();
        });
        QElapsedTimer clock;
        clock.start();
        // The cancel row gets a 60 s limit, so only cancel can end it within the 5 s bound checked
        // below; the other row relies on its 300 ms limit.
        const auto client = runConsent(server, absentUser, cancel ? 60s : 300ms, &cancellation);
        QVERIFY(!client);
        QVERIFY2(client.error().message.contains(error), errorText(client).constData());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(absentUser.opened().size(), 1);
        QVERIFY(waitedForTheBrowser);
        // Once the flow has ended, either way, the cancellation reports no wait in progress.
        QVERIFY(!cancellation.isWaiting());

        // The redirect address is given up: a late answer finds nobody listening.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost,
                           QUrl(queryValue(absentUser.opened().first(), "redirect_uri")).port());
        QVERIFY(!late.waitForConnected(2000));
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void unreadableTokenAnswersAreErrors_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("error");
        const QString unreadable = QStringLiteral("could not be read");
        // Wraps the given token text in an otherwise valid answer, so each token row differs from
        // an accepted answer only in the token.
        const auto withToken = [](const char* token) -> QByteArray {
            return "{\"access_token\":\"" + QByteArray(token) +
                   "\",\"token_type\":\"Bearer\",\"expires_in\":3599}";
        };
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << unreadable;
        QTest::newRow("empty object") << QByteArray("{}") << unreadable;
        QTest::newRow("empty token") << withToken("") << unreadable;
        QTest::newRow("no type") << QByteArray(R"({"access_token":"a","expires_in":3599})")
                                 << unreadable;
        QTest::newRow("lifetime as text")
            << QByteArray(R"({"access_token":"a","token_type":"Bearer","expires_in":"3599"})")
            << unreadable;
        QTest::newRow("negative lifetime")
            << QByteArray(R"({"access_token":"a","token_type":"Bearer","expires_in":-1})")
            << unreadable;
        // An empty refresh token is refused rather than treated as absent.
        QTest::newRow("empty refresh token")
            << QByteArray(
                   R"({"access_token":"a","token_type":"Bearer","expires_in":3599,"refresh_token":""})")
            << unreadable;
        // A token goes into a request header: anything but a b64token could split it.
        QTest::newRow("line break in token") << withToken(R"(ya29.a\r\nX-Forged: 1)") << unreadable;
        QTest::newRow("NUL in token") << withToken(R"(ya29\u0000b)") << unreadable;
        QTest::newRow("space in token") << withToken("ya29 b") << unreadable;
        QTest::newRow("padding inside token") << withToken("ya29=b") << unreadable;
        // '=' is taken only as trailing padding after token characters; padding alone, or in the
        // middle, is refused.
        QTest::newRow("padding only") << withToken("==") << unreadable;
        QTest::newRow("non-ASCII token") << withToken(R"(ya29\u00e9)") << unreadable;
        // Nine MiB of token pushes the whole answer past the 8 MiB limit, which is reported with
        // its own message.
        QTest::newRow("answer beyond 8 MiB")
            << withToken(QByteArray(9 * 1024 * 1024, 'a').constData())
            << QStringLiteral("larger than 8 MiB");
    }

    // A real consent run first yields credentials with a refresh token; the changed token answer
    // then applies only to the refresh that follows.
    void unreadableTokenAnswersAreErrors() {
        QFETCH(QByteArray, body);
        QFETCH(QString, error);
        GoogleOAuthTestServer& server = *m_server;
        BrowserUrlLauncher browser;
        const auto granted = runConsent(server, browser);
        QVERIFY2(granted.has_value(), errorText(granted).constData());

        server.setTokenAnswerBody(body);
        TokenEndpoint tokens(server.clientConfig(), newGoogleHttpClient());
        const auto refreshed = awaitTask(tokens.refresh((*granted)->credentials()));
        QVERIFY(!refreshed);
        QVERIFY2(refreshed.error().error.message.contains(error),
                 qPrintable(refreshed.error().error.message));
        // An unreadable answer is an error but does not count as the grant being withdrawn, so the
        // refresh token stays usable.
        QVERIFY(!refreshed.error().grantEnded());
    }

    // Every b64token character and its padding pass; a lifetime past what a token is ever
    // trusted is cut to a day instead of overflowing the expiry.
    void wellFormedTokenAnswersAreTaken_data() {
        QTest::addColumn<QByteArray>("lifetime");
        QTest::addColumn<qint64>("expectedSeconds");
        QTest::newRow("an hour") << QByteArray("3599") << qint64(3599);
        // 3599.6 rounds up to 3600 rather than being truncated to 3599.
        QTest::newRow("a fraction") << QByteArray("3599.6") << qint64(3600);
        // Adding a lifetime near the qint64 maximum to the current time would overflow, so the 24
        // * 3600 = 86400 second cap must apply before that sum is formed.
        QTest::newRow("near the 64-bit limit")
            << QByteArray("9223372036854775807") << qint64(24 * 3600);
        // 31536000 seconds is a year, far above the 86400 cap, so even a value that fits easily is
        // cut.
        QTest::newRow("a year") << QByteArray("31536000") << qint64(24 * 3600);
        QTest::newRow("beyond 64 bits") << QByteArray("1e300") << qint64(24 * 3600);
    }

    void wellFormedTokenAnswersAreTaken() {
        QFETCH(QByteArray, lifetime);
        QFETCH(qint64, expectedSeconds);
        GoogleOAuthTestServer& server = *m_server;
        BrowserUrlLauncher browser;
        const auto granted = runConsent(server, browser);
        QVERIFY2(granted.has_value(), errorText(granted).constData());

        const QByteArray token = "ya29.Az-._~+/09==";
        server.setTokenAnswerBody("{\"access_token\":\"" + token +
                                  "\",\"token_type\":\"Bearer\",\"expires_in\":" + lifetime + "}");
        TokenEndpoint tokens(server.clientConfig(), newGoogleHttpClient());
        const QDateTime before = QDateTime::currentDateTimeUtc();
        const auto refreshed = awaitTask(tokens.refresh((*granted)->credentials()));
        QVERIFY2(refreshed, errorText(refreshed).constData());
        QCOMPARE(refreshed->accessToken.data, QString::fromLatin1(token));
        const qint64 seconds = before.secsTo(refreshed->accessToken.expiry);
        QVERIFY2(seconds >= expectedSeconds - 2 && seconds <= expectedSeconds,
                 QByteArray::number(seconds).constData());

        LoopbackHttpServer& api = *m_api;
        // A client built straight from the refreshed credentials sends the token verbatim, padding
        // included, in its Authorization header.
        AuthenticatedHttpClient client(newGoogleHttpClient(), *refreshed);
        QVERIFY(awaitTask(client.send("GET", QNetworkRequest(api.url(QStringLiteral("/probe"))))));
        QCOMPARE(api.requests().last().header("authorization"), "Bearer " + token);
    }

    // Credentials from elsewhere (a stored sign-in) are checked again before a header is made.
    void aMalformedStoredTokenIsNeverSent() {
        LoopbackHttpServer& api = *m_api;
        // The braces give the access token as type, data and an expiry an hour ahead, then no
        // refresh token, then the scopes; only the data is malformed.
        const AccessCredentials stored{{QStringLiteral("Bearer"),
                                        QStringLiteral("ya29\r\nX-Forged: 1"),
                                        QDateTime::currentDateTimeUtc().addSecs(3600)},
                                       std::nullopt,
                                       driveScopes};
        AuthenticatedHttpClient client(newGoogleHttpClient(), stored);
        const auto reply =
            awaitTask(client.send("GET", QNetworkRequest(api.url(QStringLiteral("/probe")))));
        QVERIFY(!reply);
        QVERIFY2(reply.error().message.contains(QStringLiteral("malformed")),
                 errorText(reply).constData());
        // The refusal happens before sending, so the API logs no request at all.
        QVERIFY(api.requests().isEmpty());
    }

    // Only a code that is one plain word is believed; "invalid_grant" with a line break after
    // it would otherwise end the grant and reach the log.
    void refusalCodesAreTakenOnlyWhenPlain_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("grantEnded");
        QTest::newRow("plain") << QByteArray(R"({"error":"invalid_grant"})")
                               << QStringLiteral("(invalid_grant)") << true;
        QTest::newRow("trailing line break") << QByteArray(R"({"error":"invalid_grant\n"})")
                                             << QStringLiteral("(no reason given)") << false;
        QTest::newRow("forged log line")
            << QByteArray(R"({"error":"x\n2026-01-01 zelto.account: signed in"})")
            << QStringLiteral("(no reason given)") << false;
    }

    void refusalCodesAreTakenOnlyWhenPlain() {
        QFETCH(QByteArray, body);
        QFETCH(QString, shown);
        QFETCH(bool, grantEnded);
        GoogleOAuthTestServer& server = *m_server;
        // Replacing the /token route makes every token request fail with status 400 and the row's
        // body.
        server.http().route("POST", "/token",
                            [body](const HttpRequest&) { return HttpResponse::json(body, 400); });
        TokenEndpoint tokens(server.clientConfig(), newGoogleHttpClient());
        // No consent run is needed: hand-made credentials carrying a refresh token are enough for
        // the refresh to reach the token endpoint.
        const auto refused = awaitTask(
            tokens.refresh(AccessCredentials{{}, QStringLiteral("refresh-1"), driveScopes}));
        QVERIFY(!refused);
        QVERIFY2(refused.error().error.message.contains(shown),
                 qPrintable(refused.error().error.message));
        QCOMPARE(refused.error().grantEnded(), grantEnded);
    }

    void theClientSendsTheBearerTokenAndTheConsentClientRenewsIt() {
        GoogleOAuthTestServer& server = *m_server;
        // Shorter than the client's renewal margin: every request renews first.
        server.setAccessTokenLifetimeSeconds(10);
        BrowserUrlLauncher browser;
        const auto client = runConsent(server, browser);
        QVERIFY2(client.has_value(), errorText(client).constData());
        const QString consentToken = (*client)->credentials().accessToken.data;

        LoopbackHttpServer& api = *m_api;
        const auto reply = awaitTask(
            (*client)->send("GET", QNetworkRequest(api.url(QStringLiteral("/probe?x=1")))));
        QVERIFY2(reply.has_value(), errorText(reply).constData());
        QCOMPARE(reply->status, 200);
        // One refresh_token request shows the send renewed the token before calling the API.
        QCOMPARE(server.tokenRequests(QStringLiteral("refresh_token")), 1);
        const QString renewed = (*client)->credentials().accessToken.data;
        QVERIFY(renewed != consentToken);
        QCOMPARE(api.requests().last().header("authorization"), "Bearer " + renewed.toUtf8());
        // The renewed token travels only in the header, never in the URL's query.
        QVERIFY(!api.requests().last().query.toString().contains(renewed));

        // A client without a renewer keeps its token; a refused renewal is an error.
        AuthenticatedHttpClient fixed(newGoogleHttpClient(), (*client)->credentials());
        QVERIFY(awaitTask(fixed.send("GET", QNetworkRequest(api.url(QStringLiteral("/probe"))))));
        QCOMPARE(server.tokenRequests(QStringLiteral("refresh_token")), 1);
        QCOMPARE(api.requests().last().header("authorization"), "Bearer " + renewed.toUtf8());

        // endGrants makes the server refuse further refreshes; the consent client renews before
        // its next send and returns the invalid_grant refusal as its error.
        server.endGrants();
        const auto refused =
            awaitTask((*client)->send("GET", QNetworkRequest(api.url(QStringLiteral("/probe")))));
        QVERIFY(!refused);
        QVERIFY2(refused.error().message.contains(QStringLiteral("invalid_grant")),
                 errorText(refused).constData());
    }
};

QTEST_GUILESS_MAIN(TestGoogleOAuth)
#include "tst_google_oauth.moc"
