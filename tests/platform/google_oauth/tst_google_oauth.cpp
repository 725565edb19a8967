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
const QStringList driveScopes{QStringLiteral("https://www.googleapis.com/auth/drive.file")};

Outcome<std::shared_ptr<AuthenticatedHttpClient>>
runConsent(const GoogleOAuthTestServer& server, BrowserUrlLauncher& browser,
           std::chrono::milliseconds timeLimit = 10s, ConsentCancellation* cancel = nullptr) {
    ConsentFlow flow(server.clientConfig(), timeLimit, cancel);
    return awaitTask(
        flow.run(driveScopes, [&browser](const QUrl& address) { browser.openUrl(address); }));
}

QString queryValue(const QUrl& url, const char* key) {
    return QUrlQuery(url).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}
} // namespace

class TestGoogleOAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<GoogleOAuthTestServer> m_server;
    std::unique_ptr<LoopbackHttpServer> m_api;

private Q_SLOTS:
    void init() {
        m_server = std::make_unique<GoogleOAuthTestServer>();
        m_api = std::make_unique<LoopbackHttpServer>();
        QVERIFY(m_server->listen() && m_api->listen());
        m_api->route("GET", "/probe", [](const HttpRequest&) { return HttpResponse::json("{}"); });
    }

    void cleanup() {
        m_api.reset();
        m_server.reset();
    }

    void pkceChallengeFollowsRfc7636() {
        // Computed with another SHA-256 implementation; base64url without padding.
        QCOMPARE(PkcePair::challengeFor("zelto-verifier-06-xxxxxxxxxxxxxxxxxxxxxxxxx"),
                 QByteArray("iz8RqLwsDuduWgPyJEUd0dAr7ajgtVyjw-iPyiiX_o4"));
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
        QVERIFY(qAbs(QDateTime::currentDateTimeUtc().secsTo(granted.accessToken.expiry) - 3599) <
                10);

        // The answer has been taken: the redirect address no longer accepts connections.
        QTcpSocket late;
        late.connectToHost(QHostAddress::LocalHost,
                           QUrl(queryValue(consent, "redirect_uri")).port());
        QVERIFY(!late.waitForConnected(2000));
        QCOMPARE(late.error(), QAbstractSocket::ConnectionRefusedError);
    }

    void refusedAnswersEndTheFlowWithoutATokenRequest_data() {
        QTest::addColumn<ConsentAnswer>("answer");
        QTest::addColumn<QString>("error");
        QTest::newRow("wrong state")
            << ConsentAnswer::wrongState << QStringLiteral("did not belong to this sign-in");
        QTest::newRow("user refused")
            << ConsentAnswer::accessDenied << QStringLiteral("not granted (access_denied)");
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
        QTimer::singleShot(100, &cancellation, [&] {
            waitedForTheBrowser = cancellation.isWaiting();
            if (cancel)
                cancellation.cancel();
        });
        QElapsedTimer clock;
        clock.start();
        const auto client = runConsent(server, absentUser, cancel ? 60s : 300ms, &cancellation);
        QVERIFY(!client);
        QVERIFY2(client.error().message.contains(error), errorText(client).constData());
        QVERIFY(clock.elapsed() < 5000);
        QCOMPARE(absentUser.opened().size(), 1);
        QVERIFY(waitedForTheBrowser);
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
        QTest::newRow("not json") << QByteArray("<html>oops</html>");
        QTest::newRow("empty object") << QByteArray("{}");
        QTest::newRow("empty token")
            << QByteArray(R"({"access_token":"","token_type":"Bearer","expires_in":3599})");
        QTest::newRow("no type") << QByteArray(R"({"access_token":"a","expires_in":3599})");
        QTest::newRow("lifetime as text")
            << QByteArray(R"({"access_token":"a","token_type":"Bearer","expires_in":"3599"})");
        QTest::newRow("negative lifetime")
            << QByteArray(R"({"access_token":"a","token_type":"Bearer","expires_in":-1})");
        QTest::newRow("empty refresh token") << QByteArray(
            R"({"access_token":"a","token_type":"Bearer","expires_in":3599,"refresh_token":""})");
    }

    void unreadableTokenAnswersAreErrors() {
        QFETCH(QByteArray, body);
        GoogleOAuthTestServer& server = *m_server;
        BrowserUrlLauncher browser;
        const auto granted = runConsent(server, browser);
        QVERIFY2(granted.has_value(), errorText(granted).constData());

        server.setTokenAnswerBody(body);
        TokenEndpoint tokens(server.clientConfig(), newGoogleHttpClient());
        const auto refreshed = awaitTask(tokens.refresh((*granted)->credentials()));
        QVERIFY(!refreshed);
        QVERIFY2(refreshed.error().error.message.contains(QStringLiteral("could not be read")),
                 qPrintable(refreshed.error().error.message));
        QVERIFY(!refreshed.error().grantEnded());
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
        QCOMPARE(server.tokenRequests(QStringLiteral("refresh_token")), 1);
        const QString renewed = (*client)->credentials().accessToken.data;
        QVERIFY(renewed != consentToken);
        QCOMPARE(api.requests().last().header("authorization"), "Bearer " + renewed.toUtf8());
        QVERIFY(!api.requests().last().query.toString().contains(renewed));

        // A client without a renewer keeps its token; a refused renewal is an error.
        AuthenticatedHttpClient fixed(newGoogleHttpClient(), (*client)->credentials());
        QVERIFY(awaitTask(fixed.send("GET", QNetworkRequest(api.url(QStringLiteral("/probe"))))));
        QCOMPARE(server.tokenRequests(QStringLiteral("refresh_token")), 1);
        QCOMPARE(api.requests().last().header("authorization"), "Bearer " + renewed.toUtf8());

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
