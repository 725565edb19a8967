/*
 * initTestCase starts a private gnome-keyring-daemon with its data and runtime directories inside
 * a temporary home. It unlocks the daemon with a password given on stdin, waits for
 * org.freedesktop.secrets on the session bus, and then locks the login collection over D-Bus. The
 * test expects SessionFallbackStorage::open() to report Locked and keepsValuesAcrossRuns to be
 * false, while write and read still work for the run. cleanupTestCase ends the daemon.
 */
#include "platform/secure_storage/session_fallback_storage.h"
#include "support/dbus/bus_without_secrets.h"
#include "support/qcoro_test.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// A keyring that is there but locked, whose unlock prompt is not answered (no prompter can start
// on this bus, as when the user dismisses it): values last for the run, as without a keyring.
class TestStorageWithLockedKeyring : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    // The daemon process lives for the whole case, so its bus service stays registered between the
    // tests.
    QProcess m_keyring;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // The daemon's keyring files go into the temporary directory instead of the user's data
        // directory.
        environment.insert(QStringLiteral("XDG_DATA_HOME"),
                           m_home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_home.path());
        m_keyring.setProcessEnvironment(environment);
        // --unlock makes the daemon read a password from stdin to unlock, or create, the login
        // keyring.
        m_keyring.start(QStringLiteral("gnome-keyring-daemon"),
                        {QStringLiteral("--foreground"), QStringLiteral("--unlock"),
                         QStringLiteral("--components=secrets")});
        QVERIFY(m_keyring.waitForStarted());
        // Closing the write channel ends the input, so the daemon gets only this one line as its
        // password.
        m_keyring.write("locked-test\n");
        m_keyring.closeWriteChannel();
        const QString service = QStringLiteral("org.freedesktop.secrets");
        // Waits up to 10 seconds for the daemon to claim the Secret Service name on the bus.
        QTRY_VERIFY_WITH_TIMEOUT(
            QDBusConnection::sessionBus().interface()->isServiceRegistered(service), 10000);
        // Lock takes a list of object paths; here it is only the login collection the daemon has
        // just unlocked.
        QDBusMessage lock = QDBusMessage::createMethodCall(
            service, QStringLiteral("/org/freedesktop/secrets"),
            QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("Lock"));
        lock << QVariant::fromValue(QList<QDBusObjectPath>{
            QDBusObjectPath(QStringLiteral("/org/freedesktop/secrets/collection/login"))});
        const QDBusMessage locked = QDBusConnection::sessionBus().call(lock);
        // Any reply other than a method return means the collection may not be locked, and the
        // test would prove nothing.
        QVERIFY2(locked.type() == QDBusMessage::ReplyMessage, qPrintable(locked.errorMessage()));
    }

    void aLockedKeyringLeftLockedKeepsValuesForTheRun() {
        SessionFallbackStorage storage(QStringLiteral("zeltomusic-test-locked"));
        // open() is allowed up to 30 seconds here.
        const KeyringCheck check = awaitTask(storage.open(), 30000);
        QVERIFY2(check.problem == KeyringProblem::Locked, qPrintable(check.detail));
        QVERIFY(!storage.keepsValuesAcrossRuns());
        QVERIFY(awaitTask(storage.write(QStringLiteral("encryptionKey"), QStringLiteral("k=="))));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("encryptionKey"))).value(),
                 std::optional<QString>(QStringLiteral("k==")));
    }

    void cleanupTestCase() {
        // The daemon gets 5 seconds to exit after the terminate signal.
        m_keyring.terminate();
        m_keyring.waitForFinished(5000);
    }
};

ZELTO_TEST_MAIN_WITHOUT_SECRET_SERVICE(TestStorageWithLockedKeyring)
#include "tst_storage_with_locked_keyring.moc"
