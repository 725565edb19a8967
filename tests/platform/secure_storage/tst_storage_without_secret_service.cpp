#include "platform/secure_storage/session_fallback_storage.h"
#include "support/dbus/bus_without_secrets.h"
#include "support/qcoro_test.h"

#include <QCoreApplication>
#include <QTest>

// A desktop session whose bus has no Secret Service: the check names the keyring as missing, and
// the values of the run live in memory only, never in a file.
class TestStorageWithoutSecretService : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theKeyringIsMissingAndValuesLastForTheRun() {
        const QString service = QStringLiteral("zeltomusic-test-no-secret-service");
        SessionFallbackStorage storage(service);
        // Before the check, operations go to the keyring and fail as it does.
        QVERIFY(!awaitTask(storage.read(QStringLiteral("encryptionKey"))).has_value());

        const KeyringCheck check = awaitTask(storage.open());
        QCOMPARE(check.problem, KeyringProblem::Missing);
        QVERIFY2(check.detail.contains(QStringLiteral("org.freedesktop.secrets")),
                 qPrintable(check.detail));
        QVERIFY(!storage.keepsValuesAcrossRuns());

        QCOMPARE(awaitTask(storage.containsKey(QStringLiteral("encryptionKey"))).value(), false);
        QVERIFY(awaitTask(storage.write(QStringLiteral("encryptionKey"), QStringLiteral("k=="))));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("encryptionKey"))).value(),
                 std::optional<QString>(QStringLiteral("k==")));
        QVERIFY(awaitTask(storage.remove(QStringLiteral("encryptionKey"))));
        QCOMPARE(awaitTask(storage.read(QStringLiteral("encryptionKey"))).value(), std::nullopt);

        // The next start finds nothing of this one.
        QVERIFY(
            awaitTask(storage.write(QStringLiteral("zeltomusicSettings"), QStringLiteral("{}"))));
        SessionFallbackStorage nextStart(service);
        QCOMPARE(awaitTask(nextStart.open()).problem, KeyringProblem::Missing);
        QCOMPARE(awaitTask(nextStart.read(QStringLiteral("zeltomusicSettings"))).value(),
                 std::nullopt);
    }
};

ZELTO_TEST_MAIN_WITHOUT_SECRET_SERVICE(TestStorageWithoutSecretService)
#include "tst_storage_without_secret_service.moc"
