/*
 * Checks the scrypt password hash text: how it is produced, verified, parsed strictly and judged
 * against current costs. Most tests use cheap parameters (N=1024, r=8, p=1, written "ln=10") and
 * one valid hash made in initTestCase; the malformed table derives its rows by splitting that text
 * on '$' into scheme, costs, salt and key. One test reads a fixture of stored hashes, and one runs
 * the default-cost hash through the async entry points while a timer counts event loop ticks.
 */
#include "platform/local_accounts/password_hash_async.h"
#include "platform/local_accounts/scrypt_hash_text.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QTimer>

namespace {
// Cheap enough for many hashes in a test; the cost is read back from each text anyway.
constexpr ScryptParameters cheap{1024, 8, 1};
const QString password = QStringLiteral("correct horse 7");

QString fixturePath() {
    return TestEnv::sourceDir() +
           QStringLiteral("/tests/platform/local_accounts/fixtures/accounts_v1.json");
}
} // namespace

class TestPasswordHash : public QObject {
    Q_OBJECT

    QString m_valid; // a hash of `password` with the cheap parameters

private Q_SLOTS:
    void initTestCase() {
        const auto hashed = hashPassword(password, cheap);
        QVERIFY2(hashed, errorText(hashed).constData());
        // Shared by later tests and the malformed table; made once because each hash costs work
        // even at low parameters.
        m_valid = *hashed;
    }

    void hashesVerifyOnlyTheirPassword() {
        // ln is the base-2 log of N, so N=1024 is written ln=10.
        QVERIFY2(m_valid.startsWith(QStringLiteral("scrypt$ln=10,r=8,p=1$")), qPrintable(m_valid));
        QVERIFY(verifyPassword(password, m_valid));
        QVERIFY(!verifyPassword(QStringLiteral("correct horse 8"), m_valid));
        // An empty password must not verify either.
        QVERIFY(!verifyPassword(QString(), m_valid));
        // A fresh salt each time: equal passwords do not give equal texts.
        QCOMPARE_NE(*hashPassword(password, cheap), m_valid);
    }

    // The same word typed as one precomposed letter or as letter + accent is one password.
    void passwordsAreComparedInOneUnicodeForm() {
        // U+00E9 is one code point; the decomposed form is "e" plus U+0301, and both must hash the
        // same.
        const QString precomposed = QStringLiteral("caf\u00e9 au lait");
        const QString decomposed = QStringLiteral("cafe\u0301 au lait");
        const auto hashed = hashPassword(precomposed, cheap);
        QVERIFY2(hashed, errorText(hashed).constData());
        QVERIFY(verifyPassword(decomposed, *hashed));
    }

    void hashParametersOutOfRangeAreRefused() {
        // 1000 is not a power of two, 2^21 is above the ln=20 ceiling the table below also
        // refuses, and r may not be 0.
        QVERIFY(!hashPassword(password, {1000, 8, 1}));
        QVERIFY(!hashPassword(password, {quint64(1) << 21, 8, 1}));
        QVERIFY(!hashPassword(password, {1024, 0, 1}));
    }

    void malformedTextsNeverVerify_data() {
        QTest::addColumn<QString>("text");
        // A valid text splits into four parts: scheme, costs, salt and key.
        const QStringList parts = m_valid.split(u'$');
        const QString salt = parts[2];
        const QString key = parts[3];
        const auto with = [&](const QString& costs, const QString& s, const QString& k) -> QString {
            return QStringLiteral("scrypt$") + costs + u'$' + s + u'$' + k;
        };
        const QString costs = parts[1];
        QTest::newRow("empty") << QString();
        QTest::newRow("a plain password") << password;
        // Everything after the scheme is valid, so only the scheme name causes refusal.
        QTest::newRow("unknown scheme") << QStringLiteral("argon2id$") + parts.mid(1).join(u'$');
        QTest::newRow("missing key") << QStringLiteral("scrypt$") + costs + u'$' + salt;
        QTest::newRow("extra part") << m_valid + QStringLiteral("$AAAA");
        QTest::newRow("scheme in capitals") << QStringLiteral("SCRYPT$") + parts.mid(1).join(u'$');
        QTest::newRow("ln 0") << with(QStringLiteral("ln=0,r=8,p=1"), salt, key);
        QTest::newRow("ln above 20") << with(QStringLiteral("ln=21,r=8,p=1"), salt, key);
        QTest::newRow("ln 64") << with(QStringLiteral("ln=64,r=8,p=1"), salt, key);
        // The value is 10 but written with leading zeros, so the text form is checked, not only
        // the number.
        QTest::newRow("ln very long") << with(QStringLiteral("ln=0000000010,r=8,p=1"), salt, key);
        QTest::newRow("negative ln") << with(QStringLiteral("ln=-10,r=8,p=1"), salt, key);
        QTest::newRow("ln with a space") << with(QStringLiteral("ln= 10,r=8,p=1"), salt, key);
        QTest::newRow("ln not a number") << with(QStringLiteral("ln=1x,r=8,p=1"), salt, key);
        QTest::newRow("r 0") << with(QStringLiteral("ln=10,r=0,p=1"), salt, key);
        QTest::newRow("p 0") << with(QStringLiteral("ln=10,r=8,p=0"), salt, key);
        // r times p here is 8 times 9, 72, above the limit of 64.
        QTest::newRow("r times p above 64") << with(QStringLiteral("ln=10,r=8,p=9"), salt, key);
        // scrypt needs about 128·r·N bytes; ln=20 with r=16 is 128·16·2^20, 2 GiB.
        QTest::newRow("over a gigabyte") << with(QStringLiteral("ln=20,r=16,p=1"), salt, key);
        QTest::newRow("costs out of order") << with(QStringLiteral("r=8,ln=10,p=1"), salt, key);
        QTest::newRow("a cost missing") << with(QStringLiteral("ln=10,r=8"), salt, key);
        QTest::newRow("empty salt") << with(costs, QString(), key);
        QTest::newRow("short salt") << with(costs, salt.left(20), key);
        QTest::newRow("long salt") << with(costs, salt + QStringLiteral("AAAA"), key);
        QTest::newRow("padded salt") << with(costs, salt + QStringLiteral("=="), key);
        QTest::newRow("url-safe alphabet") << with(costs, QStringLiteral("-_") + salt.mid(2), key);
        // The same length and alphabet, so only a canonical-encoding check can tell it apart.
        QTest::newRow("salt not canonical")
            << with(costs, salt.left(21) + QStringLiteral("B"), key);
        QTest::newRow("short key") << with(costs, salt, key.left(40));
        QTest::newRow("key with a space") << with(costs, salt, key.left(42) + u' ');
    }

    // Each text is refused as unreadable, not merely found not to match.
    void malformedTextsNeverVerify() {
        QFETCH(QString, text);
        // Both checks fail: decoding refuses the text itself, so verification is not merely a
        // mismatch.
        QVERIFY(!decodeScryptHash(text));
        QVERIFY(!verifyPassword(password, text));
    }

    void aChangedKeyDoesNotVerify() {
        QString tampered = m_valid;
        // The second-to-last character changes, so the text still decodes, as checked next, and
        // the failure comes from the key comparison.
        tampered[tampered.size() - 2] = tampered.at(tampered.size() - 2) == u'A' ? u'B' : u'A';
        QVERIFY(decodeScryptHash(tampered));
        QVERIFY(!verifyPassword(password, tampered));
    }

    void needsRehashWhenAnyCostIsBelowTheCurrent_data() {
        QTest::addColumn<quint64>("n");
        QTest::addColumn<quint32>("r");
        QTest::addColumn<quint32>("p");
        QTest::addColumn<bool>("expected");
        // The stored hash has 1024, 8, 1; a rehash is needed when any current cost is higher than
        // stored, and lower current costs never ask for one.
        QTest::newRow("same") << quint64(1024) << 8u << 1u << false;
        QTest::newRow("current cheaper") << quint64(512) << 4u << 1u << false;
        QTest::newRow("higher n") << quint64(2048) << 8u << 1u << true;
        QTest::newRow("higher r") << quint64(1024) << 9u << 1u << true;
        QTest::newRow("higher p") << quint64(1024) << 8u << 2u << true;
    }

    void needsRehashWhenAnyCostIsBelowTheCurrent() {
        QFETCH(quint64, n);
        QFETCH(quint32, r);
        QFETCH(quint32, p);
        QFETCH(bool, expected);
        QCOMPARE(needsRehash(m_valid, {n, r, p}), expected);
    }

    // A text that cannot be read is treated as needing a new hash.
    void anUnreadableHashNeedsRehash() { QVERIFY(needsRehash(QStringLiteral("x"), cheap)); }

    // Hashes written by an earlier version must keep verifying whatever the defaults become.
    void storedHashesStillVerify() {
        QFile file(fixturePath());
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.errorString()));
        const QJsonArray accounts = QJsonDocument::fromJson(file.readAll())
                                        .object()
                                        .value(QStringLiteral("accounts"))
                                        .toArray();
        QCOMPARE(accounts.size(), 2);
        const QStringList passwords{QStringLiteral("fixture-pass 1"),
                                    QStringLiteral("fixture-pass 2")};
        for (int i = 0; i < accounts.size(); ++i) {
            const QString hash =
                accounts.at(i).toObject().value(QStringLiteral("passwordHash")).toString();
            QVERIFY2(verifyPassword(passwords[i], hash), qPrintable(hash));
            // The passwords are crossed, so each fixture hash accepts its own password only.
            QVERIFY(!verifyPassword(passwords[1 - i], hash));
            // Fixture hashes use ln=10, below the default ln=16, so they must be marked for rehash
            // while still verifying.
            QVERIFY(needsRehash(hash, defaultScryptParameters()));
        }
    }

    // The one hash at full cost: computed on the pool while the event loop goes on.
    void theDefaultHashRunsOffTheEventLoop() {
        int ticks = 0;
        QTimer ticker;
        connect(&ticker, &QTimer::timeout, this, [&ticks] { ++ticks; });
        // A 5 ms timer counts only if the event loop keeps running while the hash is awaited.
        ticker.start(5);
        const auto hashed = awaitTask(hashPasswordAsync(password));
        ticker.stop();
        QVERIFY2(hashed, errorText(hashed).constData());
        QVERIFY2(hashed->startsWith(QStringLiteral("scrypt$ln=16,r=8,p=1$")), qPrintable(*hashed));
        // At least five ticks means the loop ran for about 25 ms or more during the hash.
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks)));
        QVERIFY(!needsRehash(*hashed, defaultScryptParameters()));
        QVERIFY(awaitTask(verifyPasswordAsync(password, m_valid)));
        QVERIFY(!awaitTask(verifyPasswordAsync(QStringLiteral("wrong"), m_valid)));
    }
};

QTEST_GUILESS_MAIN(TestPasswordHash)
#include "tst_password_hash.moc"
