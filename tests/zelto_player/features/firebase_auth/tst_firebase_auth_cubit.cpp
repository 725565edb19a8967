/*
 * Drives FirebaseAuthCubit against real services from AccountFixture, so its states, notices and
 * signals come from an actual sign-up, sign-in or failure. Each test builds a Controller that owns
 * a notice bar, the cubit, a count of player pauses and a spy on state changes. The test then
 * calls a cubit action and waits with settle until busy() turns false. Most tests run one data row
 * per backend, Firebase and the local accounts file. One fixture serves the whole test case, so
 * runs made in one test share its keyring and box with the runs that follow.
 */
#include "account_fixture.h"
#include "support/qcoro_test.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
// A state holder with its own notice bar and a count of the player's pauses.
struct Controller {
    // The snackbar is declared before the cubit, so it is built first and destroyed last, and the
    // reference the cubit holds stays valid.
    ZeltoSnackbar snackbar;
    // The counter is declared before the cubit, so it is set to zero before the pause callback can
    // ever run.
    int pauseCalls = 0;
    FirebaseAuthCubit cubit;
    // The spy is declared after the cubit, so it exists as soon as the cubit does and counts every
    // state change from the first action on.
    QSignalSpy changes{&cubit, &CubitBase::stateChanged};

    // The pause callback captures this and only counts calls. Tests read pauseCalls to see whether
    // the cubit asked the player to pause.
    explicit Controller(ZeltoFirebaseAuth& service)
        : cubit(service, snackbar, [this] { ++pauseCalls; }) {}

    // Waits until every started action has finished.
    bool settle() {
        // qWaitFor keeps processing events while it polls. It returns false if the cubit is still
        // busy after 15 s, which makes the caller's QVERIFY fail.
        return QTest::qWaitFor([this] { return !cubit.busy(); }, 15000);
    }
};
} // namespace

// The account controller over the real service (emulator, keyring, loopback Firestore).
class TestFirebaseAuthCubit : public QObject {
    Q_OBJECT

    std::unique_ptr<AccountFixture> m_fixture;

private Q_SLOTS:
    void initTestCase() {
        m_fixture = std::make_unique<AccountFixture>();
        // A missing emulator or a Firestore that could not start fails initTestCase, and QTest
        // then skips every test function in the case.
        QVERIFY2(m_fixture->problem().isEmpty(), qPrintable(m_fixture->problem()));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    // Both kinds of account behave the same towards the screens.
    void backends_data() {
        // The column is read with QFETCH(bool, local) by each test that reuses these rows.
        QTest::addColumn<bool>("local");
        QTest::newRow("firebase") << false;
        QTest::newRow("on this computer") << true;
    }

    std::unique_ptr<ZeltoFirebaseAuthImpl> startRun(bool local) {
        // Each call starts a fresh run over the fixture's shared box and keyring.
        return local ? m_fixture->startLocalRun() : m_fixture->startRun();
    }

    void fromSignUpToSignInToRestartToSignOut_data() { backends_data(); }
    void fromSignUpToSignInToRestartToSignOut() {
        QFETCH(bool, local);
        auto service = startRun(local);
        QVERIFY(service);
        Controller screen(*service);

        // With nobody signed in, call() publishes exactly one state, the initial one.
        screen.cubit.call();
        QVERIFY(screen.settle());
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        QCOMPARE(screen.changes.size(), 1);
        QVERIFY(!screen.cubit.signedIn());

        const QString email = AccountFixture::uniqueEmail();
        QSignalSpy profileWritten(&m_fixture->firestore(), &LoopbackFirestore::documentCreated);
        QSignalSpy registered(&screen.cubit, &FirebaseAuthCubit::registered);
        // Registering succeeds but leaves the user signed out: the notice asks them to log in, and
        // only the registered signal carries the address.
        screen.cubit.registerUser(QStringLiteral("Grace Hopper"), email,
                                  AccountFixture::password());
        QVERIFY(screen.settle());
        QCOMPARE(screen.snackbar.kind(), QStringLiteral("success"));
        QCOMPARE(screen.snackbar.message(),
                 QStringLiteral("created account successfully. you can login"));
        // The sign-in form takes the new address.
        QCOMPARE(registered.size(), 1);
        QCOMPARE(registered.constFirst().constFirst().toString(), email);
        QCOMPARE(screen.changes.size(), 1); // registering never changes the state
        // Only the Firebase backend writes a profile document to the loopback Firestore. The ||
        // skips the wait for the local backend.
        QVERIFY(local || profileWritten.wait(5000));

        screen.cubit.login(email, AccountFixture::password());
        QVERIFY(screen.settle());
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthSuccessState"));
        QCOMPARE(screen.cubit.userFullName(), QStringLiteral("Grace Hopper"));
        QVERIFY(screen.cubit.signedIn());

        // The next start finds the user signed in.
        auto nextRun = startRun(local);
        QVERIFY(nextRun);
        Controller restarted(*nextRun);
        restarted.cubit.call();
        QVERIFY(restarted.settle());
        // The restored state carries the full name given at registration.
        QCOMPARE(restarted.cubit.state(),
                 FirebaseAuthState(UserPreLoggedInState{{QStringLiteral("Grace Hopper")}}));
        QVERIFY(restarted.cubit.signedIn());

        screen.cubit.logOut();
        QVERIFY(screen.settle());
        // Logging out asks the player to pause exactly once before the state returns to initial.
        QCOMPARE(screen.pauseCalls, 1);
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        QVERIFY(screen.cubit.userFullName().isEmpty());
        // The check goes to the service as well as the cubit, to confirm the sign-out reached the
        // stored session.
        QCOMPARE(service->isSignedIn(), Outcome<bool>(false));
    }

    void refusedSignInsShowTheirNotice_data() { backends_data(); }
    void refusedSignInsShowTheirNotice() {
        QFETCH(bool, local);
        auto service = startRun(local);
        QVERIFY(service);
        const QString email = AccountFixture::uniqueEmail();
        // The account is made and signed out directly on the service, so the controllers below
        // start from a known signed-out account.
        QVERIFY(awaitTask(service->signup(email, AccountFixture::password(), QStringLiteral("x"))));
        QVERIFY(awaitTask(service->logOut()));

        Controller emptyFields(*service);
        emptyFields.cubit.login(QString(), QString());
        QVERIFY(emptyFields.settle());
        QCOMPARE(emptyFields.snackbar.kind(), QStringLiteral("failure"));
        QCOMPARE(emptyFields.snackbar.message(), QStringLiteral("invalid login credentials!"));
        QCOMPARE(emptyFields.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        // A refused login still publishes exactly one state, the initial one.
        QCOMPARE(emptyFields.changes.size(), 1);

        Controller wrongPassword(*service);
        wrongPassword.cubit.login(email, QStringLiteral("not-the-password"));
        QVERIFY(wrongPassword.settle());
        // A wrong password gets the same message as empty fields, so the notice never says which
        // part was wrong.
        QCOMPARE(wrongPassword.snackbar.message(), QStringLiteral("invalid login credentials!"));
    }

    // A refusal says what to change; only a failure that may pass says to try again.
    void aRefusedSignUpSaysWhy_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("offline");
        // The email column also takes these two markers, which the test turns into real addresses
        // before use.
        QTest::addColumn<QString>("email"); // empty: a new address; "taken": one with an account
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString password = AccountFixture::password();
        // Each refusal is checked on both backends. The no-connection row is added once, for
        // Firebase only, because the local backend does not use the network.
        for (const bool local : {false, true}) {
            const char* backend = local ? "on this computer" : "firebase";
            QTest::addRow("%s, address registered", backend)
                << local << false << "taken" << password
                << "unable to register: this email already has an account. you can login with it";
            QTest::addRow("%s, address not valid", backend)
                << local << false << "grace.example.com" << password
                << "unable to register: this email address is not valid";
            // "12345" has 5 characters, one fewer than the minimum of 6 that the message states.
            QTest::addRow("%s, password of 5 characters", backend)
                << local << false << ""
                << "12345"
                << "unable to register: the password needs at least 6 characters";
        }
        QTest::newRow("firebase, no connection")
            << false << true << "" << password << "unable to register. try again later";
    }

    void aRefusedSignUpSaysWhy() {
        QFETCH(bool, local);
        QFETCH(bool, offline);
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // The offline flag matters only for the Firebase backend, where it selects the config
        // whose services refuse connections.
        auto service = local     ? m_fixture->startLocalRun()
                       : offline ? m_fixture->startRun(m_fixture->offlineConfig())
                                 : m_fixture->startRun();
        QVERIFY(service);
        if (email.isEmpty()) {
            email = AccountFixture::uniqueEmail();
        } else if (email == QLatin1String("taken")) {
            email = AccountFixture::uniqueEmail();
            QVERIFY(awaitTask(service->signup(email, password, QStringLiteral("x"))));
            QVERIFY(awaitTask(service->logOut()));
        }

        Controller screen(*service);
        QSignalSpy registered(&screen.cubit, &FirebaseAuthCubit::registered);
        screen.cubit.registerUser(QStringLiteral("y"), email, password);
        QVERIFY(screen.settle());
        QCOMPARE(screen.snackbar.kind(), QStringLiteral("failure"));
        QCOMPARE(screen.snackbar.message(), message);
        // A refused sign-up publishes no state and emits no registered signal.
        QCOMPARE(screen.changes.size(), 0);
        QCOMPARE(registered.size(), 0);
    }

    void forgotPassword_data() {
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("typed");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        // The success message ends in the address, and the comparison below appends it.
        QTest::newRow("firebase, address typed") << false << true << "success"
                                                 << "a password reset email was sent to ";
        QTest::newRow("firebase, nothing typed")
            << false << false << "info"
            << "type your email above, then tap \"forgot password?\" again";
        QTest::newRow("on this computer")
            << true << true << "info"
            << "a password of an account on this computer cannot be reset by email";
    }

    void forgotPassword() {
        QFETCH(bool, local);
        QFETCH(bool, typed);
        QFETCH(QString, kind);
        QFETCH(QString, message);
        auto service = startRun(local);
        QVERIFY(service);
        const QString email = AccountFixture::uniqueEmail();
        QVERIFY(awaitTask(service->signup(email, AccountFixture::password(), QStringLiteral("f"))));
        QVERIFY(awaitTask(service->logOut()));

        Controller screen(*service);
        // The typed address carries two leading spaces. Because the expected success message ends
        // in the bare address, the cubit must pass on the address without them.
        screen.cubit.forgotPassword(typed ? QStringLiteral("  ") + email : QString());
        QVERIFY(screen.settle());
        QCOMPARE(screen.snackbar.kind(), kind);
        QCOMPARE(screen.snackbar.message(),
                 message + (kind == QLatin1String("success") ? email : QString()));
        // Asking for a reset never changes the state, whichever notice it shows.
        QCOMPARE(screen.changes.size(), 0);
    }

    // An unreadable accounts file is named on the sign-in screen and left as it is.
    void anUnreadableAccountsFileIsNamedAndKept() {
        // The malformed file is written before the local run starts, so the backend meets it when
        // it is initialised.
        QFile file(m_fixture->accountsFile());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ not json");
        file.close();
        auto service = m_fixture->startLocalRun();
        QVERIFY(service);
        Controller screen(*service);
        // The problem is already on the cubit when it is built, before any action runs.
        QVERIFY(screen.cubit.accountsProblem().contains(QStringLiteral("could not be read")));
        QCOMPARE(screen.cubit.accountsNote(), QStringLiteral("accounts are kept on this computer"));

        screen.cubit.login(AccountFixture::uniqueEmail(), AccountFixture::password());
        QVERIFY(screen.settle());
        QCOMPARE(screen.snackbar.message(), QStringLiteral("invalid login credentials!"));
        // The unreadable file is still there byte for byte after a failed login; nothing rewrote
        // it.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("{ not json"));
        file.close();

        // A new account sets the unreadable file aside; the screen's problem goes.
        Controller registering(*service);
        // The spy is attached before registering, so it catches the single change when the problem
        // clears.
        QSignalSpy problemChanged(&registering.cubit, &FirebaseAuthCubit::accountsProblemChanged);
        registering.cubit.registerUser(QStringLiteral("n"), AccountFixture::uniqueEmail(),
                                       AccountFixture::password());
        QVERIFY(registering.settle());
        QCOMPARE(registering.snackbar.kind(), QStringLiteral("success"));
        QVERIFY(registering.cubit.accountsProblem().isEmpty());
        QCOMPARE(problemChanged.size(), 1);
        QVERIFY(awaitTask(service->logOut()));
        // The accounts file is deleted so that later local runs start with no accounts at all.
        QFile::remove(m_fixture->accountsFile());
    }

    void callWithAnUnreadableUserKeepsTheState() {
        auto service = m_fixture->startRun();
        QVERIFY(service);
        QVERIFY(awaitTask(service->signup(AccountFixture::uniqueEmail(), AccountFixture::password(),
                                          QStringLiteral("z"))));
        // The Firebase run is dropped after sign-up, leaving its stored token in the shared box
        // for the offline run to find.
        service.reset();
        auto offline = m_fixture->startRun(m_fixture->offlineConfig());
        QVERIFY(offline);
        Controller screen(*offline);
        screen.cubit.call();
        QVERIFY(screen.settle());
        // The offline run cannot reach the identity services, so call() publishes nothing and the
        // cubit keeps its initial state.
        QCOMPARE(screen.changes.size(), 0);
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
    }

    void aFailedLogOutStillPausesAndPublishesNothing() {
        // This service is never initialised, so its logOut fails. The pause is still requested
        // once, and no state is published.
        const auto uninitialised = m_fixture->firebaseService(m_fixture->config());
        Controller screen(*uninitialised);
        screen.cubit.logOut();
        QVERIFY(screen.settle());
        QCOMPARE(screen.pauseCalls, 1);
        QCOMPARE(screen.changes.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFirebaseAuthCubit)
#include "tst_firebase_auth_cubit.moc"
