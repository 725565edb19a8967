/*
 * Checks HiveStore, which keeps one FirebaseToken in an encrypted box file under a directory and
 * keeps its key in the keyring entry "encryptionKey". Each test gets a new run directory and its
 * own keyring service, and cleanup removes the key, so every test begins with no box and no key.
 * The tests open and close stores as separate runs over the same directory and key. Some read the
 * box directly through EncryptedBoxStore with a TokenAdapter, to check the entry count and the
 * text form. Others damage the box, the directory or the key, to see that the store still starts
 * signed out and recovers on the next sign-in.
 */
#include "platform/encrypted_box/text_map_codec.h"
#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"
#include "zelto_player/features/firebase_auth/data/hive_store.h"
#include "zelto_player/features/firebase_auth/data/token_adapter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {
// This is the keyring entry that the tests read, overwrite and remove beside the store.
const QString keyName = QStringLiteral("encryptionKey");

// The expiry is one hour ahead in local time. It is built from whole milliseconds so that it
// compares equal after a round trip through the stored text.
FirebaseToken tokenFor(const QString& user) {
    // Whole milliseconds: the stored text keeps no finer precision.
    const QDateTime expiry = QDateTime::fromMSecsSinceEpoch(
        QDateTime::currentMSecsSinceEpoch() + 3600 * 1000, Qt::LocalTime);
    // Each field embeds the user, so tokens for different users never compare equal.
    return {user, QStringLiteral("id-") + user, QStringLiteral("refresh-") + user, expiry};
}

// The same pattern is used first to expect the warning once and then to fail if it appears again.
const QRegularExpression unreadableWarning(QStringLiteral("could not be read completely"));
} // namespace

class TestHiveStore : public QObject {
    Q_OBJECT

    QTemporaryDir m_root;
    QString m_dir;
    std::unique_ptr<KeychainSecureStorage> m_storage;

    // create() is awaited to completion. A failure is printed and turned into nullopt for the
    // caller's QVERIFY.
    std::optional<HiveStore> start() {
        auto store = awaitTask(HiveStore::create(*m_storage, m_dir));
        if (!store) {
            qWarning("create failed: %s", errorText(store).constData());
            return std::nullopt;
        }
        return std::move(*store);
    }

    // A missing key reads as an empty string. value() assumes the keyring read itself succeeded.
    QString storedKey() { return awaitTask(m_storage->read(keyName)).value().value_or(QString()); }

private Q_SLOTS:
    void init() {
        static int run = 0;
        // The counter goes up for every test function and data row, so each one gets a directory
        // that no earlier test has touched.
        m_dir = m_root.path() + QStringLiteral("/run%1/zelto_music").arg(++run);
        m_storage = std::make_unique<KeychainSecureStorage>(
            TestEnv::uniqueStorageService(QStringLiteral("hive")));
    }

    // Removing the key makes the next test's first store generate a new one.
    void cleanup() { awaitTask(m_storage->remove(keyName)); }

    void firstRunCreatesThePaddedKeyAndStartsSignedOut() {
        QCOMPARE(awaitTask(m_storage->containsKey(keyName)).value(), false);
        auto store = start();
        QVERIFY(store);
        QVERIFY(!store->hasToken());
        QVERIFY(!store->read());

        const QString key = storedKey();
        // 32 bytes make 11 base64 groups of 4 characters, 44 in all. The last group encodes only 2
        // bytes, so it ends in one '='.
        QCOMPARE(key.size(), 44);
        QVERIFY(key.endsWith(QLatin1Char('=')));
        // AbortOnBase64DecodingErrors turns any character outside base64url into a failed result,
        // which the check below catches.
        const auto decoded = QByteArray::fromBase64Encoding(
            key.toLatin1(),
            QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
        QVERIFY(decoded);
        QCOMPARE((*decoded).size(), 32);
    }

    void aSavedTokenIsBackOnTheNextRunWithTheSameKey() {
        const FirebaseToken token = tokenFor(QStringLiteral("u1"));
        {
            auto first = start();
            // The first store is destroyed at the closing brace, before the second run opens the
            // same directory.
            QVERIFY(first);
            first->setToken(token);
        }
        const QString key = storedKey();
        auto second = start();
        QVERIFY(second);
        QCOMPARE(second->token(), std::optional(token));
        // The second run reuses the existing key instead of generating another.
        QCOMPARE(storedKey(), key);

        // Signed out: the next run starts without a token.
        QVERIFY(second->clear());
        // start() is dereferenced without a check here; a failed creation would end the test.
        QVERIFY(!start()->hasToken());
    }

    void twoSignInsLeaveOneEntryInTheFourTextForm() {
        const FirebaseToken later = tokenFor(QStringLiteral("u2"));
        {
            auto store = start();
            QVERIFY(store);
            store->setToken(tokenFor(QStringLiteral("u1")));
            // The second sign-in replaces the first under the same entry name, so reading the box
            // directly below shows exactly one entry.
            store->setToken(later);
        }
        // Read the box on its own, with the key from the keyring.
        EncryptedBoxStore boxes(m_dir);
        // The adapter must be registered before get<FirebaseToken> can decode the stored entry.
        boxes.registerAdapter(std::make_shared<TokenAdapter>());
        const auto key =
            QByteArray::fromBase64Encoding(storedKey().toLatin1(), QByteArray::Base64UrlEncoding);
        auto box = boxes.openBox(QStringLiteral("~@~"), *BoxCipher::fromKey(*key), {});
        QVERIFY(box);
        QCOMPARE((*box)->length(), 1);
        QCOMPARE((*box)->get<FirebaseToken>(QStringLiteral("auth_token")), std::optional(later));

        const TextMap expected{
            {QStringLiteral("userId"), later.userId},
            {QStringLiteral("idToken"), later.idToken},
            {QStringLiteral("refreshToken"), later.refreshToken},
            {QStringLiteral("expiry"), later.expiry.toString(Qt::ISODateWithMs)}};
        // Writing through TokenAdapter and decoding the text map gives exactly these four pairs,
        // in this order.
        QCOMPARE(decodeTextMap(TokenAdapter().write(later)), std::optional(expected));
        // The last pair is the expiry. It is written from a local-time value, so its text has no
        // UTC 'Z' suffix.
        QVERIFY(!expected.last().second.endsWith(QLatin1Char('Z'))); // local time
    }

    void theBoxIsCompactedOnceMoreThan50EntriesAreDeleted() {
        auto store = start();
        QVERIFY(store);
        const QFileInfo box(m_dir + QStringLiteral("/~@~.box"));
        store->setToken(tokenFor(QStringLiteral("u1")));
        // This size is one header plus one frame. All the tokens below have the same user and the
        // same length, so every frame is the same size.
        const qint64 oneEntry = QFileInfo(box.filePath()).size();
        for (int signIn = 2; signIn <= 51; ++signIn)
            store->setToken(tokenFor(QStringLiteral("u1")));
        // For example, 51 writes of oneEntry bytes each would count the header 51 times. Taking
        // away 50 headers of 5 bytes leaves one header and 51 frames, so nothing has been
        // compacted after 50 replaced entries.
        QCOMPARE(QFileInfo(box.filePath()).size(),
                 51 * oneEntry - 50 * 5); // 51 frames, one 5-byte header
        // This 52nd write makes 51 replaced entries, more than 50, so the box is rewritten with
        // only the live entry and shrinks back to oneEntry.
        store->setToken(tokenFor(QStringLiteral("u1")));
        QCOMPARE(QFileInfo(box.filePath()).size(), oneEntry);
    }

    void anEmptiedDirectoryStartsSignedOutAndKeepsTheKey() {
        {
            auto store = start();
            QVERIFY(store);
            store->setToken(tokenFor(QStringLiteral("u1")));
        }
        const QString key = storedKey();
        // Only the directory goes; the key stays in the keyring. The next start therefore begins
        // signed out and keeps using the old key.
        QVERIFY(QDir(m_dir).removeRecursively());
        auto store = start();
        QVERIFY(store);
        QVERIFY(!store->hasToken());
        QCOMPARE(storedKey(), key);
    }

    void anUnreadableBoxStartsSignedOutAndIsReplacedOnTheNextSignIn_data() {
        QTest::addColumn<bool>("replaceKey");
        QTest::newRow("keyring key replaced") << true;
        QTest::newRow("truncated box file") << false;
    }

    void anUnreadableBoxStartsSignedOutAndIsReplacedOnTheNextSignIn() {
        QFETCH(bool, replaceKey);
        {
            auto store = start();
            QVERIFY(store);
            store->setToken(tokenFor(QStringLiteral("u1")));
        }
        if (replaceKey) {
            // A newly generated key replaces the stored one, so the box written with the old key
            // cannot be decrypted.
            const QString otherKey = QString::fromLatin1(
                BoxCipher::generateKey().toBase64(QByteArray::Base64UrlEncoding));
            QVERIFY(awaitTask(m_storage->write(keyName, otherKey)));
        } else {
            QFile file(m_dir + QStringLiteral("/~@~.box"));
            // Cutting the file to half its size leaves a box that cannot be read completely.
            QVERIFY(file.resize(file.size() / 2));
        }
        // The warning is expected once, from the next start that meets the damaged box.
        QTest::ignoreMessage(QtWarningMsg, unreadableWarning);
        const FirebaseToken next = tokenFor(QStringLiteral("u2"));
        {
            auto store = start();
            QVERIFY(store);
            QVERIFY(!store->hasToken());
            store->setToken(next);
        }
        // From here on the warning fails the test, so the box written by the last sign-in must
        // read cleanly.
        QTest::failOnWarning(unreadableWarning);
        QCOMPARE(start()->token(), std::optional(next));
    }

    void aKeyThatIsNot32BytesFailsCreation_data() {
        QTest::addColumn<QString>("key");
        // These bytes are valid base64url but decode to 16 bytes, not 32.
        QTest::newRow("16 bytes") << QString::fromLatin1(
            QByteArray(16, 'k').toBase64(QByteArray::Base64UrlEncoding));
        QTest::newRow("not base64url") << QStringLiteral("not a key!!");
        QTest::newRow("empty") << QString();
    }

    void aKeyThatIsNot32BytesFailsCreation() {
        QFETCH(QString, key);
        // The bad key is written first, so create() finds it instead of generating a new one, and
        // must refuse it.
        QVERIFY(awaitTask(m_storage->write(keyName, key)));
        const auto store = awaitTask(HiveStore::create(*m_storage, m_dir));
        QVERIFY(!store);
        QVERIFY2(store.error().message.contains(QStringLiteral("32-byte")),
                 qPrintable(store.error().message));
    }
};

QTEST_GUILESS_MAIN(TestHiveStore)
#include "tst_hive_store.moc"
