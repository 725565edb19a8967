/*
 * With no reachable keyring, write, read and containsKey on KeychainSecureStorage must each come
 * back as an error rather than a value. The write's message must also mention the keyring.
 */
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"

#include <QTest>

class TestSecureStorageWithoutKeyring : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void everyOperationFailsWithAClearErrorAndNothingFallsBackToAFile() {
        KeychainSecureStorage storage(QStringLiteral("zeltomusic-test-nokeyring"));
        const auto written = awaitTask(storage.write(QStringLiteral("k"), QStringLiteral("v")));
        QVERIFY(!written.has_value());
        // The message is printed if the check fails, so the actual wording shows up in the log.
        QVERIFY2(written.error().message.contains(QStringLiteral("keyring")),
                 qPrintable(written.error().message));
        const auto read = awaitTask(storage.read(QStringLiteral("k")));
        QVERIFY(!read.has_value());
        QVERIFY(!awaitTask(storage.containsKey(QStringLiteral("k"))).has_value());
    }
};

QTEST_GUILESS_MAIN(TestSecureStorageWithoutKeyring)
#include "tst_secure_storage_without_keyring.moc"
