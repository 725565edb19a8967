/*
 * Runs KeychainSecureStorage against the system keyring, under a service name from
 * TestEnv::uniqueStorageService. It checks the order of operations issued on one instance, reads
 * and containsKey on absent keys, deletion, and values read by a new instance. cleanupTestCase
 * removes the keys the tests leave behind; refreshToken is already deleted inside its own test.
 */
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"

#include <QTest>

class TestKeychainSecureStorage : public QObject {
    Q_OBJECT

    QString m_service = TestEnv::uniqueStorageService(QStringLiteral("storage"));

private Q_SLOTS:
    void aReadIssuedAfterAnUnfinishedWriteSeesTheValue() {
        KeychainSecureStorage storage(m_service);
        // Both are issued before either has completed.
        auto write =
            storage.write(QStringLiteral("zeltomusicSettings"), QStringLiteral("{\"a\":1}"));
        // The read is issued while the write is still pending, and it must return the written
        // value. Operations on one instance therefore complete in the order they were issued.
        auto read = storage.read(QStringLiteral("zeltomusicSettings"));
        // The write is awaited first so that a failure is reported as a write error.
        const auto written = awaitTask(std::move(write));
        QVERIFY2(written.has_value(), errorText(written).constData());
        const auto value = awaitTask(std::move(read));
        QVERIFY2(value.has_value(), errorText(value).constData());
        QCOMPARE(value->value_or(QString()), QStringLiteral("{\"a\":1}"));
    }

    void containsDeleteAndAbsentKeys() {
        KeychainSecureStorage storage(m_service);
        // An absent key reads as a success holding nullopt, not as an error.
        QCOMPARE(awaitTask(storage.read(QStringLiteral("never-written"))).value(), std::nullopt);
        QCOMPARE(awaitTask(storage.containsKey(QStringLiteral("never-written"))).value(), false);

        QVERIFY(awaitTask(storage.write(QStringLiteral("refreshToken"), QStringLiteral("r1"))));
        QCOMPARE(awaitTask(storage.containsKey(QStringLiteral("refreshToken"))).value(), true);

        auto remove = storage.remove(QStringLiteral("refreshToken"));
        // Issued before the remove has finished, the read must still see the key as gone.
        auto readAfter = storage.read(QStringLiteral("refreshToken"));
        QVERIFY(awaitTask(std::move(remove)));
        QCOMPARE(awaitTask(std::move(readAfter)).value(), std::nullopt);
        // Deleting what is not there is not an error.
        QVERIFY(awaitTask(storage.remove(QStringLiteral("refreshToken"))));
    }

    void valuesSurviveANewStorageInstance() {
        {
            KeychainSecureStorage first(m_service);
            QVERIFY(awaitTask(first.write(QStringLiteral("encryptionKey"), QStringLiteral("k=="))));
        }
        // The value is read back through a new instance after the first one has been destroyed.
        KeychainSecureStorage second(m_service);
        QCOMPARE(awaitTask(second.read(QStringLiteral("encryptionKey"))).value(),
                 std::optional<QString>(QStringLiteral("k==")));
    }

    void cleanupTestCase() {
        KeychainSecureStorage storage(m_service);
        // Results are ignored, so an earlier test that never wrote a key cannot fail the cleanup.
        for (const char* key : {"zeltomusicSettings", "encryptionKey"})
            awaitTask(storage.remove(QLatin1String(key)));
    }
};

QTEST_GUILESS_MAIN(TestKeychainSecureStorage)
#include "tst_keychain_secure_storage.moc"
