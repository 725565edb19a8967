/*
 * Exercises the account service end to end through AccountFixture, which supplies a
 * Firebase-backed service, a loopback Firestore that records requests and can be told to fail, and
 * a box on disk holding the stored token. Most tests start a run with startRun, sign up a fresh
 * unique e-mail, and then check the profile document, the sign-in state or the box bytes. A
 * restart is reproduced by resetting the run and starting another over the same box. The fixture
 * is built once in initTestCase, and its problem() must be empty before any test can pass.
 */
#include "account_fixture.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/firebase_auth/data/hive_store.h"

#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {
// An invalid text gives an empty object, because QJsonDocument::fromJson returns a null document.
QJsonObject json(const char* text) {
    return QJsonDocument::fromJson(text).object();
}

// True only when the result holds an error whose variant alternative is Failure; a success, or a
// failure of another kind, gives false.
template <typename Failure, typename T> bool failedWith(const Result<T, FirebaseFailures>& result) {
    return !result && std::holds_alternative<Failure>(result.error());
}
} // namespace

// The account service over the real Firebase Auth emulator, keyring and a loopback Firestore.
class TestZeltoFirebaseAuth : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountFixture> m_fixture;

    // Signs a new account up and waits for its profile document; gives its e-mail and user id.
    std::pair<QString, QString> signUp(ZeltoFirebaseAuth& service, const QString& fullName) {
        // The spy is attached before signup starts, so a documentCreated emitted while the task
        // runs is still caught.
        QSignalSpy created(&m_fixture->firestore(), &LoopbackFirestore::documentCreated);
        const QString email = AccountFixture::uniqueEmail();
        const auto done = awaitTask(service.signup(email, AccountFixture::password(), fullName));
        // An empty pair tells callers the sign-up or its profile write did not happen within 5 s;
        // they check for an empty string.
        if (!done || !created.wait(5000))
            return {};
        // The signal's first argument is the document path, so for "users/abc" the part after the
        // first slash, "abc", is the user id.
        return {email, created.first().first().toString().section(QLatin1Char('/'), 1)};
    }

private Q_SLOTS:
    void initTestCase() {
        m_fixture = std::make_unique<AccountFixture>();
        // If the fixture could not set itself up, every test stops here with the fixture's own
        // message.
        QVERIFY2(m_fixture->problem().isEmpty(), qPrintable(m_fixture->problem()));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void beforeInitializeNothingWorks() {
        // The service comes straight from firebaseService and initialize() has not been called on
        // it, so each call below must fail with its own failure kind.
        const auto uninitialised = m_fixture->firebaseService(m_fixture->config());
        ZeltoFirebaseAuthImpl& service = *uninitialised;
        QVERIFY(!service.isSignedIn());
        QVERIFY(!awaitTask(service.currentUser()));
        QVERIFY(failedWith<FirebaseSigninFailure>(
            awaitTask(service.login(AccountFixture::uniqueEmail(), AccountFixture::password()))));
        QVERIFY(failedWith<FirebaseSignupFailure>(awaitTask(service.signup(
            AccountFixture::uniqueEmail(), AccountFixture::password(), QStringLiteral("x")))));
        QVERIFY(failedWith<FirebaseLogOutFailure>(awaitTask(service.logOut())));
        // The cast reaches getOrcreateUserDetail through the ZeltoFirebaseAuth interface.
        QVERIFY(failedWith<GetUserDataFailure>(awaitTask(
            static_cast<ZeltoFirebaseAuth&>(service).getOrcreateUserDetail(QStringLiteral("u1")))));

        // Only after a first successful initialize do the calls above have a client to work with.
        QVERIFY(awaitTask(service.initialize()));
        QVERIFY(!awaitTask(service.initialize())); // the client is set up once
    }

    void signUpWritesTheProfileAndStaysSignedInAcrossRuns() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        const auto [email, userId] = signUp(*run, QStringLiteral("Ada Lovelace"));
        QVERIFY(!userId.isEmpty());
        QCOMPARE(run->isSignedIn(), Outcome<bool>(true));
        // The profile is stored in Firestore's typed-value form, with is_premium always false for
        // a new account.
        QCOMPARE(m_fixture->firestore().documentFields(QStringLiteral("users/") + userId),
                 std::optional(json(R"({"fullName":{"stringValue":"Ada Lovelace"},)"
                                    R"("is_premium":{"booleanValue":false}})")));

        // Logging in again to the account just created gives back the name written at sign-up.
        const auto detail = awaitTask(run->login(email, AccountFixture::password()));
        QVERIFY(detail);
        QCOMPARE(*detail, ZeltoUserDetail{QStringLiteral("Ada Lovelace")});

        // A restart: signed in without typing anything.
        run.reset();
        // The new run reads the same box, so it is signed in and can fetch the user without a
        // login.
        auto restarted = m_fixture->startRun();
        QVERIFY(restarted);
        QCOMPARE(restarted->isSignedIn(), Outcome<bool>(true));
        const auto current = awaitTask(restarted->currentUser());
        QVERIFY2(current, errorText(current).constData());
        QCOMPARE(current->fullName, QStringLiteral("Ada Lovelace"));
    }

    void refusedSignInAndSignUpLeaveTheBoxUntouched() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        const QString email = signUp(*run, QStringLiteral("Grace")).first;
        QVERIFY(!email.isEmpty());
        // The raw bytes of the stored box, so the comparison below catches any rewrite, not just a
        // changed token.
        const QByteArray box = m_fixture->boxBytes();
        QVERIFY(!box.isEmpty());

        QVERIFY(failedWith<FirebaseSigninFailure>(
            awaitTask(run->login(email, QStringLiteral("wrong-password")))));
        // Signing up an e-mail that already has an account is refused.
        QVERIFY(failedWith<FirebaseSignupFailure>(
            awaitTask(run->signup(email, AccountFixture::password(), QStringLiteral("Again")))));
        QCOMPARE(m_fixture->boxBytes(), box);
        QCOMPARE(run->isSignedIn(), Outcome<bool>(true));
    }

    void logOutClearsTheBox() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        QVERIFY(!signUp(*run, QStringLiteral("Leaving")).first.isEmpty());
        // Log-out reports true, the box is cleared, and a fresh run over that box starts signed
        // out.
        QCOMPARE(awaitTask(run->logOut()), (Result<bool, FirebaseFailures>(true)));
        QCOMPARE(run->isSignedIn(), Outcome<bool>(false));
        run.reset();
        auto restarted = m_fixture->startRun();
        QVERIFY(restarted);
        QCOMPARE(restarted->isSignedIn(), Outcome<bool>(false));
    }

    void anExpiredStoredTokenIsRenewedOnTheNextRun() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        QVERIFY(!signUp(*run, QStringLiteral("Renewed")).first.isEmpty());
        run.reset();
        {
            auto box =
                awaitTask(HiveStore::create(m_fixture->storage(), m_fixture->boxDirectory()));
            QVERIFY(box && box->hasToken());
            FirebaseToken expired = *box->token();
            // The expiry is moved 60 seconds into the past, so the next run must renew the token
            // before it can fetch the user.
            expired.expiry = QDateTime::currentDateTime().addSecs(-60);
            box->setToken(expired);
        }
        auto restarted = m_fixture->startRun();
        QVERIFY(restarted);
        const auto current = awaitTask(restarted->currentUser());
        QVERIFY2(current, errorText(current).constData());
        QCOMPARE(current->fullName, QStringLiteral("Renewed"));
        restarted.reset();
        auto box = awaitTask(HiveStore::create(m_fixture->storage(), m_fixture->boxDirectory()));
        QVERIFY(box && box->hasToken());
        // The renewed expiry lies more than 3000 seconds ahead, far past the minute-old one it
        // replaced.
        QVERIFY(box->token()->expiry > QDateTime::currentDateTime().addSecs(3000));
    }

    void withoutNetworkAStoredTokenIsSignedInButCurrentUserFails() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        QVERIFY(!signUp(*run, QStringLiteral("Offline")).first.isEmpty());
        run.reset();
        // The offline configuration cannot reach the network, yet the stored token alone counts as
        // signed in; the failed currentUser does not sign the run out.
        auto offline = m_fixture->startRun(m_fixture->offlineConfig());
        QVERIFY(offline);
        QCOMPARE(offline->isSignedIn(), Outcome<bool>(true));
        QVERIFY(!awaitTask(offline->currentUser()));
        QCOMPARE(offline->isSignedIn(), Outcome<bool>(true));
    }

    void profileNames_data() {
        // Each row's fields replace the profile written at sign-up; readable says whether login
        // succeeds; name is the fullName it should give, empty for an empty, null or missing name.
        QTest::addColumn<QByteArray>("fields"); // empty: the sign-up wrote no profile
        QTest::addColumn<bool>("readable");
        QTest::addColumn<QString>("name");
        QTest::newRow("empty name")
            << QByteArray(R"({"fullName":{"stringValue":""}})") << true << "";
        QTest::newRow("null name")
            << QByteArray(R"({"fullName":{"nullValue":null}})") << true << "";
        QTest::newRow("no name field")
            << QByteArray(R"({"is_premium":{"booleanValue":true}})") << true << "";
        // A fullName that is not a string makes the profile unreadable.
        QTest::newRow("name not a text")
            << QByteArray(R"({"fullName":{"integerValue":"7"}})") << false << "";
        // With no profile document, login still succeeds, and the check after it shows the
        // document it created.
        QTest::newRow("no profile document") << QByteArray() << true << "";
    }

    void profileNames() {
        QFETCH(QByteArray, fields);
        QFETCH(bool, readable);
        QFETCH(QString, name);
        auto run = m_fixture->startRun();
        QVERIFY(run);
        QString email;
        QString userId;
        if (fields.isEmpty()) {
            // The profile write after sign-up fails, and nothing reports it.
            LoopbackFirestore& firestore = m_fixture->firestore();
            const qsizetype before = firestore.requests().size();
            // Every Firestore request now answers 503 until failWith(0) lifts it.
            firestore.failWith(503);
            email = AccountFixture::uniqueEmail();
            QVERIFY(awaitTask(run->signup(email, AccountFixture::password(), QStringLiteral("N"))));
            // Waits for exactly one new request, the failed profile write, before lifting the
            // failure, so the login below meets a working store.
            QTRY_COMPARE(firestore.requests().size(), before + 1);
            firestore.failWith(0);
            // The failed write's path, such as "users/abc", still names the new user's id.
            userId = firestore.requests().last().documentPath.section(QLatin1Char('/'), 1);
            QVERIFY(!firestore.documentFields(QStringLiteral("users/") + userId));
        } else {
            std::tie(email, userId) = signUp(*run, QStringLiteral("N"));
            // Overwrites the profile that sign-up created with the row's fields.
            m_fixture->firestore().putDocument(QStringLiteral("users/") + userId,
                                               QJsonDocument::fromJson(fields).object());
        }
        QVERIFY(!userId.isEmpty());

        const auto detail = awaitTask(run->login(email, AccountFixture::password()));
        if (!readable) {
            QVERIFY(failedWith<GetUserDataFailure>(detail));
            // The error comes from reading the profile, after the sign-in itself has succeeded.
            QCOMPARE(run->isSignedIn(), Outcome<bool>(true)); // the sign-in is not undone
            return;
        }
        QVERIFY(detail);
        QCOMPARE(detail->fullName, name);
        if (fields.isEmpty())
            QCOMPARE(m_fixture->firestore().documentFields(QStringLiteral("users/") + userId),
                     std::optional(json(R"({"fullName":{"nullValue":null},)"
                                        R"("is_premium":{"booleanValue":false}})")));
    }

    void anUnreachableProfileStoreGivesGetUserDataFailure() {
        auto run = m_fixture->startRun();
        QVERIFY(run);
        const QString email = signUp(*run, QStringLiteral("Kept")).first;
        QVERIFY(!email.isEmpty());
        QVERIFY(awaitTask(run->logOut()));
        // Firestore refuses with 403 PERMISSION_DENIED until it is reset.
        m_fixture->firestore().failWith(403,
                                        R"({"error":{"code":403,"status":"PERMISSION_DENIED"}})");
        const auto detail = awaitTask(run->login(email, AccountFixture::password()));
        // Reset before any check, so a failing QVERIFY cannot leave the store refusing later
        // tests.
        m_fixture->firestore().failWith(0);
        QVERIFY(failedWith<GetUserDataFailure>(detail));
        QCOMPARE(run->isSignedIn(), Outcome<bool>(true));
    }
};

// Runs the slots under a QCoreApplication, whose event loop the awaited tasks, signal spies and
// QTRY waits need.
QTEST_GUILESS_MAIN(TestZeltoFirebaseAuth)
#include "tst_zelto_firebase_auth.moc"
