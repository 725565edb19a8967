/*
 * Tests FirebaseAuthClient against the Firebase Auth emulator named by
 * FIREBASE_AUTH_EMULATOR_HOST, and against loopback servers that return chosen answers. Each test
 * builds a MemoryTokenStore, often preloaded with a token, and a client over it. It awaits one
 * client call and checks both the result and what the store saw: writes, removes and the saved
 * token. The emulator tests cover sign-up, sign-in, password reset, refreshing an expired token
 * and a refused refresh. The loopback tests cover unreachable servers, malformed answers, lifetime
 * clamping, and which refresh refusals sign the user out.
 */
#include "memory_token_store.h"
#include "platform/firebase/firebase_auth_client.h"
#include "support/loopback_http_server.h"
#include "support/qcoro_test.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTest>
#include <QUuid>

namespace {
// A random 12-character suffix keeps accounts distinct across tests and runs against one emulator,
// whose sign-up refuses an address already in use.
QString uniqueEmail() {
    return QStringLiteral("client-%1@zelto.test")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}

const QString password = QStringLiteral("secret-123");

// Listens on a free local port and closes it when probe is destroyed on return, so the URL points
// at a port where nothing listens.
QUrl closedAddress() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
}
} // namespace

// Against the real Firebase Auth emulator.
class TestFirebaseAuthClient : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_network;
    // Filled in by initTestCase. The loopback tests build their own endpoints instead.
    FirebaseAuthEndpoints m_emulator;

    FirebaseAuthClient clientOver(MemoryTokenStore& store) {
        // Every client shares the one network manager and uses the emulator endpoints.
        return FirebaseAuthClient(m_network, m_emulator, store);
    }

    // A fresh account, signed up through its own client; gives its token.
    FirebaseToken newAccount(const QString& email) {
        // A store of its own keeps the caller's counters at zero. qFatal ends the run, because the
        // callers cannot go on without an account.
        MemoryTokenStore store;
        FirebaseAuthClient client = clientOver(store);
        const auto user = awaitTask(client.signUp(email, password));
        if (!user)
            qFatal("sign-up failed: %s", errorText(user).constData());
        // The token that sign-up wrote to the store.
        return *store.token();
    }

private Q_SLOTS:
    void initTestCase() {
        const QString host = qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST");
        // Without the variable every emulator test would fail, so the run stops here with
        // instructions.
        QVERIFY2(!host.isEmpty(), "FIREBASE_AUTH_EMULATOR_HOST is not set: start the Firebase "
                                  "Auth emulator and point this variable at it.");
        // Both endpoints are the emulator host followed by a path that names the real service's
        // host.
        m_emulator = {QUrl(QStringLiteral("http://%1/identitytoolkit.googleapis.com").arg(host)),
                      QUrl(QStringLiteral("http://%1/securetoken.googleapis.com").arg(host)),
                      QStringLiteral("demo-key"), 10000};
    }

    // Sign-up stores a token once, sign-in replaces it with a second write, and getUser returns
    // the account's id and e-mail.
    void signUpThenSignInStoreTokens() {
        MemoryTokenStore store;
        FirebaseAuthClient client = clientOver(store);
        QVERIFY(!client.isSignedIn());
        const QString email = uniqueEmail();

        const QDateTime before = QDateTime::currentDateTime();
        const auto created = awaitTask(client.signUp(email, password));
        QVERIFY2(created, errorText(created).constData());
        QVERIFY(!created->id.isEmpty());
        QVERIFY(client.isSignedIn());
        QCOMPARE(store.writes, 1);
        QCOMPARE(store.saved()->userId, created->id);
        // Receipt time plus the reported lifetime (3600 s on the emulator).
        QVERIFY(store.saved()->expiry >= before.addSecs(3600));
        // The upper bound uses the time after the call, so the expiry must fall inside the
        // request's window.
        QVERIFY(store.saved()->expiry <= QDateTime::currentDateTime().addSecs(3600));

        const auto signedIn = awaitTask(client.signIn(email, password));
        QVERIFY2(signedIn, errorText(signedIn).constData());
        QCOMPARE(signedIn->id, created->id);
        QCOMPARE(store.writes, 2);

        const auto user = awaitTask(client.getUser());
        QVERIFY2(user, errorText(user).constData());
        QCOMPARE(*user, (FirebaseUser{created->id, email}));
    }

    // The emulator keeps every e-mail it would have sent; its list shows what the service did.
    void aPasswordResetSendsTheServicesEmail() {
        // The account comes from another client, so this one is signed out while it asks for the
        // reset.
        const QString email = uniqueEmail();
        newAccount(email);
        MemoryTokenStore store;
        FirebaseAuthClient client = clientOver(store);

        const auto sent = awaitTask(client.sendPasswordResetEmail(email));
        QVERIFY2(sent, errorText(sent).constData());
        QVERIFY(!client.isSignedIn());

        QUrl codesUrl = m_emulator.identityToolkitBase;
        // The emulator lists the out-of-band codes it has kept for the project.
        codesUrl.setPath(QStringLiteral("/emulator/v1/projects/demo-zelto/oobCodes"));
        QNetworkReply* reply = m_network.get(QNetworkRequest(codesUrl));
        QVERIFY(QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000));
        const QJsonArray codes = QJsonDocument::fromJson(reply->readAll())
                                     .object()
                                     .value(QLatin1String("oobCodes"))
                                     .toArray();
        reply->deleteLater();
        // Among all the kept codes, one must be a PASSWORD_RESET for this address.
        const bool found = std::any_of(codes.begin(), codes.end(), [&](const QJsonValue& code) {
            return code[QLatin1String("email")].toString() == email &&
                   code[QLatin1String("requestType")].toString() == QLatin1String("PASSWORD_RESET");
        });
        QVERIFY(found);
    }

    // The store starts with a valid token. A wrong password, an address in use and a weak password
    // each fail with a readable message, and writes, removes and the token stay untouched.
    void refusedCredentialsLeaveTheStoreAlone() {
        const QString email = uniqueEmail();
        const FirebaseToken token = newAccount(email);
        MemoryTokenStore store(token);
        FirebaseAuthClient client = clientOver(store);

        const auto wrongPassword = awaitTask(client.signIn(email, QStringLiteral("not-it")));
        QVERIFY(!wrongPassword);
        QCOMPARE(wrongPassword.error().message,
                 QStringLiteral("The e-mail address or the password is wrong."));
        const auto inUse = awaitTask(client.signUp(email, password));
        QVERIFY(!inUse);
        QCOMPARE(inUse.error().message, QStringLiteral("This e-mail address is already in use."));
        const auto weak = awaitTask(client.signUp(uniqueEmail(), QStringLiteral("123")));
        QVERIFY(!weak);
        QVERIFY(weak.error().message.contains(QStringLiteral("too weak")));

        QCOMPARE(store.writes, 0);
        QCOMPARE(store.removes, 0);
        QCOMPARE(store.token(), std::optional(token));
    }

    void anExpiredTokenIsRefreshedFirst() {
        FirebaseToken token = newAccount(uniqueEmail());
        // An expiry five seconds in the past makes getUser refresh first. The one write is the
        // new, unexpired token for the same user.
        token.expiry = QDateTime::currentDateTime().addSecs(-5);
        MemoryTokenStore store(token);
        FirebaseAuthClient client = clientOver(store);

        const auto user = awaitTask(client.getUser());
        QVERIFY2(user, errorText(user).constData());
        QCOMPARE(user->id, token.userId);
        QCOMPARE(store.writes, 1);
        QVERIFY(!store.saved()->hasExpired());
        QCOMPARE(store.saved()->userId, token.userId);
        QVERIFY(!store.saved()->idToken.isEmpty());
    }

    void aRejectedRefreshSignsOut() {
        FirebaseToken token = newAccount(uniqueEmail());
        token.expiry = QDateTime::currentDateTime().addSecs(-5);
        // The emulator does not know this refresh token and refuses it. The client then signs out:
        // one remove, an empty store, and a message asking the user to sign in again.
        token.refreshToken = QStringLiteral("revoked");
        MemoryTokenStore store(token);
        FirebaseAuthClient client = clientOver(store);

        const auto user = awaitTask(client.getUser());
        QVERIFY(!user);
        QVERIFY(user.error().message.contains(QStringLiteral("sign in again")));
        QVERIFY(!client.isSignedIn());
        QCOMPARE(store.removes, 1);
        QVERIFY(!store.saved());
    }

    // With a valid or an expired token, an unreachable server fails the call with "cannot be
    // reached", yet the user stays signed in and nothing is removed.
    void withoutNetworkTheTokenIsKept_data() {
        QTest::addColumn<int>("expiresInSeconds");
        QTest::newRow("valid token") << 600;
        QTest::newRow("expired token") << -5;
    }

    void withoutNetworkTheTokenIsKept() {
        QFETCH(int, expiresInSeconds);
        const FirebaseToken token{QStringLiteral("u1"), QStringLiteral("id"),
                                  QStringLiteral("refresh"),
                                  QDateTime::currentDateTime().addSecs(expiresInSeconds)};
        MemoryTokenStore store(token);
        FirebaseAuthClient client(
            m_network, {closedAddress(), closedAddress(), QStringLiteral("demo-key"), 5000}, store);
        QVERIFY(client.isSignedIn());
        const auto user = awaitTask(client.getUser());
        QVERIFY(!user);
        QVERIFY2(user.error().message.contains(QStringLiteral("cannot be reached")),
                 qPrintable(user.error().message));
        QVERIFY(client.isSignedIn());
        QCOMPARE(store.removes, 0);
    }

    // Each body is served for all four endpoints, and none of them may be accepted.
    void unreadableAnswersAreFailures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("not json") << QByteArray("<html>");
        QTest::newRow("empty object") << QByteArray("{}");
        // Each body carries both the sign-in field names and the snake_case ones of the token
        // endpoint, so only the flaw under test is wrong. Here the lifetime values "soon" and "x"
        // are not numbers.
        QTest::newRow("no lifetime")
            << QByteArray(R"({"localId":"u","idToken":"i","refreshToken":"r","expiresIn":"soon",)"
                          R"("user_id":"u","id_token":"i","refresh_token":"r","expires_in":"x"})");
        // Expired on arrival: every use would renew it again.
        QTest::newRow("lifetime under a second") << QByteArray(
            R"({"localId":"u","idToken":"i","refreshToken":"r","expiresIn":".36",)"
            R"("user_id":"u","id_token":"i","refresh_token":"r","expires_in":".36"})");
        QTest::newRow("array") << QByteArray("[1,2]");
        // The identity token goes into a request header: anything but a b64token could split it.
        const auto withIdToken = [](const char* token) -> QByteArray {
            // Builds an otherwise complete answer around the given identity token.
            return "{\"localId\":\"u\",\"idToken\":\"" + QByteArray(token) +
                   "\",\"refreshToken\":\"r\",\"expiresIn\":\"3600\",\"user_id\":\"u\","
                   "\"id_token\":\"" +
                   QByteArray(token) + "\",\"refresh_token\":\"r\",\"expires_in\":\"3600\"}";
        };
        // The escaped \r\n becomes a real CR LF once the JSON is parsed.
        QTest::newRow("line break in token") << withIdToken("eyJ.a\\r\\nX-Forged: 1");
        QTest::newRow("space in token") << withIdToken("eyJ.a b");
        QTest::newRow("padding inside token") << withIdToken("eyJ=.a");
        // 9 MiB of token pushes the answer past 8 MiB, which is expected to fail with "too large
        // to read".
        QTest::newRow("answer beyond 8 MiB")
            << withIdToken(QByteArray(9 * 1024 * 1024, 'a').constData());
    }

    void unreadableAnswersAreFailures() {
        QFETCH(QByteArray, body);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        for (const QByteArray path : {"/v1/accounts:signInWithPassword", "/v1/accounts:signUp",
                                      "/v1/accounts:lookup", "/v1/token"})
            server.route("POST", path,
                         [body](const HttpRequest&) { return HttpResponse::json(body); });
        // The expired token makes getUser call /v1/token first. The malformed refresh answer is a
        // failure but not a refusal, so the user stays signed in.
        const FirebaseToken expired{QStringLiteral("u1"), QStringLiteral("id"),
                                    QStringLiteral("refresh"),
                                    QDateTime::currentDateTime().addSecs(-5)};
        MemoryTokenStore store(expired);
        FirebaseAuthClient client(
            m_network, {server.url(), server.url(), QStringLiteral("demo-key"), 5000}, store);

        QVERIFY(!awaitTask(client.signIn(uniqueEmail(), password)));
        QVERIFY(!awaitTask(client.signUp(uniqueEmail(), password)));
        const auto user = awaitTask(client.getUser());
        QVERIFY(!user);
        QVERIFY2(user.error().message.contains(QStringLiteral("cannot be read")) ||
                     user.error().message.contains(QStringLiteral("too large to read")),
                 errorText(user).constData());
        QCOMPARE(store.writes, 0);
        QVERIFY(client.isSignedIn());
        // The key goes in a header, never in the address.
        QCOMPARE(server.requests().first().header("x-goog-api-key"), QByteArray("demo-key"));
        QVERIFY(server.requests().first().query.isEmpty());
    }

    // A lifetime far beyond an hour is cut to a day: near the 64-bit limit the expiry would
    // overflow, and the token would count as expired at every use.
    void tokenLifetimesAreClampedToADay_data() {
        QTest::addColumn<QByteArray>("lifetime");
        // 2^63−1 seconds, a number beyond 64 bits, and a year must each come back as 24 hours from
        // receipt.
        QTest::newRow("64-bit limit") << QByteArray("9223372036854775807");
        QTest::newRow("beyond 64 bits") << QByteArray("1e300");
        QTest::newRow("a year") << QByteArray("31536000");
    }

    void tokenLifetimesAreClampedToADay() {
        QFETCH(QByteArray, lifetime);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        // Only sign-in is routed, and its id token uses only letters, dots, '-' and '_'.
        server.route("POST", "/v1/accounts:signInWithPassword", [lifetime](const HttpRequest&) {
            return HttpResponse::json("{\"localId\":\"u1\",\"idToken\":\"eyJ.x-y_z\","
                                      "\"refreshToken\":\"r\",\"expiresIn\":\"" +
                                      lifetime + "\"}");
        });
        MemoryTokenStore store;
        FirebaseAuthClient client(
            m_network, {server.url(), server.url(), QStringLiteral("demo-key"), 5000}, store);
        const QDateTime before = QDateTime::currentDateTime();
        const auto user = awaitTask(client.signIn(uniqueEmail(), password));
        QVERIFY2(user, errorText(user).constData());
        QVERIFY(!store.saved()->hasExpired());
        QVERIFY(store.saved()->expiry >= before.addSecs(24 * 3600));
        QVERIFY(store.saved()->expiry <= QDateTime::currentDateTime().addSecs(24 * 3600));
    }

    // On a 400, INVALID_REFRESH_TOKEN, TOKEN_EXPIRED and "USER_DISABLED : gone" sign the user out.
    // An invalid API key, a 429 quota error, a 503 outage and a code followed by a line break keep
    // the session.
    void onlySessionRefusalsOfARefreshSignOut_data() {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("error");
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("revoked") << 400 << QByteArray(R"({"message":"INVALID_REFRESH_TOKEN"})")
                                 << true;
        QTest::newRow("expired, with a status")
            << 400 << QByteArray(R"({"message":"TOKEN_EXPIRED","status":"INVALID_ARGUMENT"})")
            << true;
        QTest::newRow("disabled") << 400 << QByteArray(R"({"message":"USER_DISABLED : gone"})")
                                  << true;
        QTest::newRow("bad api key")
            << 400 << QByteArray(R"({"message":"API key not valid.","status":"INVALID_ARGUMENT"})")
            << false;
        QTest::newRow("quota") << 429 << QByteArray(R"({"message":"TOO_MANY_ATTEMPTS_TRY_LATER"})")
                               << false;
        QTest::newRow("outage") << 503 << QByteArray(R"({"status":"UNAVAILABLE"})") << false;
        // A code is one word with nothing after it; a line break could forge a log line.
        QTest::newRow("code with a line break")
            << 400 << QByteArray(R"({"message":"TOKEN_EXPIRED\n"})") << false;
    }

    // idToken() on an expired token triggers the refresh. The error message must hold no line
    // break, and the body must form-encode the refresh token, so "re+fresh/=" becomes
    // "re%2Bfresh%2F%3D".
    void onlySessionRefusalsOfARefreshSignOut() {
        QFETCH(int, status);
        QFETCH(QByteArray, error);
        QFETCH(bool, signedOut);
        LoopbackHttpServer server;
        QVERIFY(server.listen());
        server.route("POST", "/v1/token", [status, error](const HttpRequest&) {
            return HttpResponse::json(R"({"error":)" + error + "}", status);
        });
        MemoryTokenStore store(FirebaseToken{QStringLiteral("u1"), QStringLiteral("id"),
                                             QStringLiteral("re+fresh/="),
                                             QDateTime::currentDateTime().addSecs(-5)});
        FirebaseAuthClient client(
            m_network, {server.url(), server.url(), QStringLiteral("demo-key"), 5000}, store);
        const auto token = awaitTask(client.idToken());
        QVERIFY(!token);
        QVERIFY2(!token.error().message.contains(QLatin1Char('\n')), errorText(token).constData());
        QCOMPARE(client.isSignedIn(), !signedOut);
        QCOMPARE(store.removes, signedOut ? 1 : 0);
        QCOMPARE(server.requestsTo("/v1/token").first().body,
                 QByteArray("grant_type=refresh_token&refresh_token=re%2Bfresh%2F%3D"));
    }

    // signOut reports success and clears the stored token; afterwards getUser fails because no
    // token is left.
    void signOutClearsTheStore() {
        MemoryTokenStore store(newAccount(uniqueEmail()));
        FirebaseAuthClient client = clientOver(store);
        QVERIFY(client.isSignedIn());
        QVERIFY(client.signOut());
        QVERIFY(!client.isSignedIn());
        QVERIFY(!store.saved());
        QVERIFY(!awaitTask(client.getUser()));
    }
};

QTEST_GUILESS_MAIN(TestFirebaseAuthClient)
#include "tst_firebase_auth_client.moc"
