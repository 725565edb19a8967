#include "account_fixture.h"
#include "support/qcoro_test.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/presentation/cubit/firebase_auth_cubit.h"

#include <QSignalSpy>
#include <QTest>

namespace {
// A state holder with its own notice bar and a count of the player's pause-or-resume.
struct Controller {
    ZeltoSnackbar snackbar;
    int pauseOrResumeCalls = 0;
    FirebaseAuthCubit cubit;
    QSignalSpy changes{&cubit, &CubitBase::stateChanged};

    explicit Controller(ZeltoFirebaseAuth& service)
        : cubit(service, snackbar, [this] { ++pauseOrResumeCalls; }) {}

    // Waits until every started action has finished.
    bool settle() {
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
        QVERIFY2(m_fixture->problem().isEmpty(), qPrintable(m_fixture->problem()));
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void fromSignUpToSignInToRestartToSignOut() {
        auto service = m_fixture->startRun();
        QVERIFY(service);
        Controller screen(*service);

        screen.cubit.call();
        QVERIFY(screen.settle());
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        QCOMPARE(screen.changes.size(), 1);
        QVERIFY(!screen.cubit.signedIn());

        const QString email = AccountFixture::uniqueEmail();
        QSignalSpy profileWritten(&m_fixture->firestore(), &LoopbackFirestore::documentCreated);
        screen.cubit.registerUser(QStringLiteral("Grace Hopper"), email,
                                  AccountFixture::password());
        QVERIFY(screen.settle());
        QCOMPARE(screen.snackbar.kind(), QStringLiteral("success"));
        QCOMPARE(screen.snackbar.message(),
                 QStringLiteral("created account successfully. you can login"));
        QCOMPARE(screen.changes.size(), 1); // registering never changes the state
        QVERIFY(profileWritten.wait(5000));

        screen.cubit.login(email, AccountFixture::password());
        QVERIFY(screen.settle());
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthSuccessState"));
        QCOMPARE(screen.cubit.userFullName(), QStringLiteral("Grace Hopper"));
        QVERIFY(screen.cubit.signedIn());

        // The next start finds the user signed in.
        auto nextRun = m_fixture->startRun();
        QVERIFY(nextRun);
        Controller restarted(*nextRun);
        restarted.cubit.call();
        QVERIFY(restarted.settle());
        QCOMPARE(restarted.cubit.state(),
                 FirebaseAuthState(UserPreLoggedInState{{QStringLiteral("Grace Hopper")}}));
        QVERIFY(restarted.cubit.signedIn());

        screen.cubit.logOut();
        QVERIFY(screen.settle());
        QCOMPARE(screen.pauseOrResumeCalls, 1);
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        QVERIFY(screen.cubit.userFullName().isEmpty());
        QCOMPARE(service->isSignedIn(), Outcome<bool>(false));
    }

    void refusedSignInAndSignUpShowTheirNotices() {
        auto service = m_fixture->startRun();
        QVERIFY(service);
        const QString email = AccountFixture::uniqueEmail();
        QVERIFY(awaitTask(service->signup(email, AccountFixture::password(), QStringLiteral("x"))));
        QVERIFY(awaitTask(service->logOut()));

        Controller emptyFields(*service);
        emptyFields.cubit.login(QString(), QString());
        QVERIFY(emptyFields.settle());
        QCOMPARE(emptyFields.snackbar.kind(), QStringLiteral("failure"));
        QCOMPARE(emptyFields.snackbar.message(), QStringLiteral("invalid login credentials!"));
        QCOMPARE(emptyFields.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
        QCOMPARE(emptyFields.changes.size(), 1);

        Controller wrongPassword(*service);
        wrongPassword.cubit.login(email, QStringLiteral("not-the-password"));
        QVERIFY(wrongPassword.settle());
        QCOMPARE(wrongPassword.snackbar.message(), QStringLiteral("invalid login credentials!"));

        Controller inUse(*service);
        inUse.cubit.registerUser(QStringLiteral("y"), email, AccountFixture::password());
        QVERIFY(inUse.settle());
        QCOMPARE(inUse.snackbar.kind(), QStringLiteral("failure"));
        QCOMPARE(inUse.snackbar.message(), QStringLiteral("unable to register. try again later"));
        QCOMPARE(inUse.changes.size(), 0);
    }

    void callWithAnUnreadableUserKeepsTheState() {
        auto service = m_fixture->startRun();
        QVERIFY(service);
        QVERIFY(awaitTask(service->signup(AccountFixture::uniqueEmail(), AccountFixture::password(),
                                          QStringLiteral("z"))));
        service.reset();
        auto offline = m_fixture->startRun(m_fixture->offlineConfig());
        QVERIFY(offline);
        Controller screen(*offline);
        screen.cubit.call();
        QVERIFY(screen.settle());
        QCOMPARE(screen.changes.size(), 0);
        QCOMPARE(screen.cubit.stateName(), QStringLiteral("FirebaseAuthInitial"));
    }

    void aFailedLogOutStillPausesOrResumesAndPublishesNothing() {
        ZeltoFirebaseAuthImpl uninitialised(m_fixture->config(), m_fixture->storage(),
                                            m_fixture->boxDirectory());
        Controller screen(uninitialised);
        screen.cubit.logOut();
        QVERIFY(screen.settle());
        QCOMPARE(screen.pauseOrResumeCalls, 1);
        QCOMPARE(screen.changes.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestFirebaseAuthCubit)
#include "tst_firebase_auth_cubit.moc"
