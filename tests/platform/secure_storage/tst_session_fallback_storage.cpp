/*
 * Checks that a SessionFallbackStorage whose open() finds the keyring working reports it will keep
 * values across runs. A value written by one instance is read back by a new instance after the
 * first is destroyed. open() is awaited before any write or read, and its KeyringCheck detail is
 * printed when the problem is not None.
 */
#include "platform/secure_storage/session_fallback_storage.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"

#include <QTest>

// With a working keyring the check passes and values stay in the keyring, across instances.
class TestSessionFallbackStorage : public QObject {
    Q_OBJECT

    QString m_service = TestEnv::uniqueStorageService(QStringLiteral("fallback"));

private Q_SLOTS:
    void aWorkingKeyringKeepsValuesAcrossRuns() {
        {
            SessionFallbackStorage first(m_service);
            // open() has to complete before keepsValuesAcrossRuns is asked and before values are
            // written.
            const KeyringCheck check = awaitTask(first.open());
            QVERIFY2(check.problem == KeyringProblem::None, qPrintable(check.detail));
            QVERIFY(first.keepsValuesAcrossRuns());
            QVERIFY(
                awaitTask(first.write(QStringLiteral("zeltomusicSettings"), QStringLiteral("{}"))));
        }
        SessionFallbackStorage next(m_service);
        // The second instance must also pass its check before reading what the first one wrote.
        QCOMPARE(awaitTask(next.open()).problem, KeyringProblem::None);
        QCOMPARE(awaitTask(next.read(QStringLiteral("zeltomusicSettings"))).value(),
                 std::optional<QString>(QStringLiteral("{}")));
    }

    void cleanupTestCase() {
        // The values sit in the keyring under the same service name, so KeychainSecureStorage can
        // remove them directly. That includes the keyringCheck entry.
        KeychainSecureStorage storage(m_service);
        for (const char* key : {"zeltomusicSettings", "keyringCheck"})
            awaitTask(storage.remove(QLatin1String(key)));
    }
};

QTEST_GUILESS_MAIN(TestSessionFallbackStorage)
#include "tst_session_fallback_storage.moc"
