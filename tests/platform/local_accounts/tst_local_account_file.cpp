/*
 * Checks that a local account file reads and writes a versioned JSON list of stored accounts, with
 * owner-only permissions, and that changes go through a lock. Each test builds a LocalAccountFile
 * on a path two folders below a temporary directory, makes changes through update() with a
 * callable, and reads back through read(), often with a second instance so nothing cached is
 * compared. The helpers build accounts, changes and raw file contents. Unreadable files are
 * written byte for byte and must either be refused untouched or set aside when asked.
 */
#include "platform/local_accounts/local_account_file.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <thread>

namespace {
using Accounts = QList<StoredLocalAccount>;

// Builds a fixed account whose fields all come from the name; the creation time carries
// milliseconds and UTC, so an exact comparison also checks that time survives a write and a read.
StoredLocalAccount accountNamed(const QString& name) {
    return {{name + QStringLiteral("-id"), name + QStringLiteral("@example.org"), name, false,
             QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5, 678), Qt::UTC)},
            QStringLiteral("scrypt$not-checked-here")};
}

LocalAccountFile::Change adding(const StoredLocalAccount& account) {
    // A Change gets the current list by value and returns the new one; appending keeps write
    // order, so two changes read back as ann then bob.
    return [account](Accounts accounts) -> Outcome<Accounts> {
        accounts.append(account);
        return accounts;
    };
}

QByteArray contentOf(const QString& path) {
    QFile file(path);
    // The sentinel keeps a missing or unopenable file from comparing equal to the empty content of
    // the "empty file" row.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

void writeFile(const QString& path, const QByteArray& content) {
    QFile file(path);
    // QVERIFY here returns only from this helper, but the failure is still recorded against the
    // running test.
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(content), content.size());
}

// Every group and other bit; any of them set on the file or folder counts as not private.
constexpr QFileDevice::Permissions groupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                                  QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                                  QFileDevice::WriteOther | QFileDevice::ExeOther;

// Has every field the reader needs; the table rows below are this entry with one part replaced.
const char* const validEntry =
    R"({"userId":"u1","email":"a@b.c","passwordHash":"scrypt$x","fullName":null,)"
    R"("isPremium":false,"created":"2025-01-01T00:00:00.000Z"})";

QByteArray withOneEntry(const QByteArray& entry) {
    return R"({"version":1,"accounts":[)" + entry + "]}";
}

QStringList setAsideFiles(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.unreadable-*")}, QDir::Files);
}
} // namespace

class TestLocalAccountFile : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // Removes the temporary directory itself, so each test starts with no data or accounts
        // folder and the file under test must create the whole parent chain.
        QDir(m_dir.path()).removeRecursively();
        m_path = m_dir.filePath(QStringLiteral("data/accounts/local_accounts.json"));
    }

    void aMissingFileHoldsNoAccounts() {
        // A missing file and missing folders give success with an empty list, not an error.
        const auto accounts = LocalAccountFile(m_path).read();
        QVERIFY2(accounts, errorText(accounts).constData());
        QVERIFY(accounts->isEmpty());
    }

    void changesAreKeptPrivately() {
        LocalAccountFile file(m_path);
        QVERIFY(file.update(adding(accountNamed(QStringLiteral("ann")))));
        QVERIFY(file.update(adding(accountNamed(QStringLiteral("bob")))));
        // A fresh instance reads, so the result comes from disk rather than from state kept by the
        // writer.
        const auto accounts = LocalAccountFile(m_path).read();
        QVERIFY2(accounts, errorText(accounts).constData());
        QCOMPARE(*accounts, (Accounts{accountNamed(QStringLiteral("ann")),
                                      accountNamed(QStringLiteral("bob"))}));

        const QFileInfo fileInfo(m_path);
        // The file must be owner read and write and nothing else: no execute bit and no group or
        // other bits.
        QVERIFY(fileInfo.permissions().testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
        QCOMPARE(fileInfo.permissions() & (groupOrOther | QFileDevice::ExeOwner), 0);
        const QFileInfo folderInfo(fileInfo.absolutePath());
        // Only the immediate "accounts" folder is checked; it needs owner execute too so the file
        // inside can be reached.
        QVERIFY(folderInfo.permissions().testFlags(
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        QCOMPARE(folderInfo.permissions() & groupOrOther, 0);
    }

    void anExistingOpenFolderIsMadePrivate() {
        const QString folder = QFileInfo(m_path).absolutePath();
        QVERIFY(QDir().mkpath(folder));
        // The folder already exists with read and execute for others; update must tighten it, not
        // only set modes on folders it creates.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ExeOwner | QFileDevice::ReadOther |
                                                  QFileDevice::ExeOther));
        QVERIFY(LocalAccountFile(m_path).update(adding(accountNamed(QStringLiteral("ann")))));
        QCOMPARE(QFileInfo(folder).permissions() & groupOrOther, 0);
    }

    void theStoredFormatIsRead() {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // The fixture holds two accounts in the stored layout; reading it guards that format
        // against changes to the reader.
        QVERIFY(QFile::copy(
            TestEnv::sourceDir() +
                QStringLiteral("/tests/platform/local_accounts/fixtures/accounts_v1.json"),
            m_path));
        const auto accounts = LocalAccountFile(m_path).read();
        QVERIFY2(accounts, errorText(accounts).constData());
        QCOMPARE(accounts->size(), 2);
        const LocalAccount& first = accounts->at(0).account;
        QCOMPARE(first.userId, QStringLiteral("D2PNisEk3gLSExQQxQv57bu6aGez"));
        QCOMPARE(first.email, QStringLiteral("Fixture.User@Example.org"));
        QCOMPARE(first.fullName, std::optional(QStringLiteral("Fixture User")));
        QCOMPARE(first.isPremium, false);
        QCOMPARE(first.created, QDateTime(QDate(2025, 3, 14), QTime(9, 26, 53, 589), Qt::UTC));
        QVERIFY(accounts->at(0).passwordHash.startsWith(QStringLiteral("scrypt$ln=10,")));
        // The second fixture account stores no name, which must come back as nullopt, not an empty
        // string.
        QCOMPARE(accounts->at(1).account.fullName, std::nullopt);
    }

    void aFailedChangeWritesNothing() {
        LocalAccountFile file(m_path);
        QVERIFY(file.update(adding(accountNamed(QStringLiteral("ann")))));
        const QByteArray before = contentOf(m_path);
        // A change that fails returns its own error from update unchanged, and the bytes on disk
        // stay as they were.
        const auto failed = file.update(
            [](Accounts) -> Outcome<Accounts> { return platformError(QStringLiteral("no")); });
        QCOMPARE(failed, Outcome<void>(platformError(QStringLiteral("no"))));
        QCOMPARE(contentOf(m_path), before);
    }

    // The control for the table below: one entry as the app writes it.
    void aValidEntryIsRead() {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeFile(m_path, withOneEntry(validEntry));
        const auto accounts = LocalAccountFile(m_path).read();
        QVERIFY2(accounts, errorText(accounts).constData());
        QCOMPARE(accounts->size(), 1);
        QCOMPARE(accounts->first().account.email, QStringLiteral("a@b.c"));
    }

    void unreadableFilesAreLeftAloneOrSetAside_data() {
        QTest::addColumn<QByteArray>("content");
        // QByteArray::replace changes every occurrence, and each string replaced occurs once in
        // the valid entry, so each row breaks exactly one field.
        const auto changed = [](const char* from, const char* to) {
            return withOneEntry(QByteArray(validEntry).replace(from, to));
        };
        QTest::newRow("empty file") << QByteArray("");
        // The array and object are never closed, so the JSON fails to parse.
        QTest::newRow("not JSON") << QByteArray(R"({"version":1,"accounts":[)");
        QTest::newRow("a list at the top") << QByteArray("[]");
        QTest::newRow("newer version") << QByteArray(R"({"version":2,"accounts":[]})");
        QTest::newRow("version as text") << QByteArray(R"({"version":"1","accounts":[]})");
        QTest::newRow("no account list") << QByteArray(R"({"version":1})");
        QTest::newRow("an account not an object") << QByteArray(R"({"version":1,"accounts":[7]})");
        QTest::newRow("no email") << changed(R"("email":"a@b.c",)", "");
        QTest::newRow("email a number") << changed(R"("a@b.c")", "5");
        QTest::newRow("empty user id") << changed(R"("u1")", R"("")");
        QTest::newRow("name a number") << changed(R"("fullName":null)", R"("fullName":3)");
        // The only "false" in the entry is isPremium, which becomes the string "no".
        QTest::newRow("premium as text") << changed("false", R"("no")");
        QTest::newRow("created not a time") << changed("2025-01-01T00:00:00.000Z", "yesterday");
    }

    void unreadableFilesAreLeftAloneOrSetAside() {
        QFETCH(QByteArray, content);
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        writeFile(m_path, content);
        LocalAccountFile file(m_path);

        const auto read = file.read();
        // Each row is refused with the shared message, whether the fault is in the JSON, the
        // layout or one field.
        QVERIFY(!read);
        QVERIFY2(read.error().message.contains(QStringLiteral("local accounts could not be read")),
                 errorText(read).constData());

        // By default an update on top of an unreadable file fails and neither rewrites the file
        // nor makes a set-aside copy.
        QVERIFY(!file.update(adding(accountNamed(QStringLiteral("ann")))));
        QCOMPARE(contentOf(m_path), content);
        QVERIFY(setAsideFiles(QFileInfo(m_path).absolutePath()).isEmpty());

        // With SetAside the bad bytes move to a sibling file, and the change starts from an empty
        // list, so only ann is read back.
        const auto started = file.update(adding(accountNamed(QStringLiteral("ann"))),
                                         LocalAccountFile::WhenUnreadable::SetAside);
        QVERIFY2(started, errorText(started).constData());
        const QStringList aside = setAsideFiles(QFileInfo(m_path).absolutePath());
        QCOMPARE(aside.size(), 1);
        QVERIFY(aside.first().startsWith(QStringLiteral("local_accounts.json.unreadable-")));
        QCOMPARE(contentOf(QFileInfo(m_path).absolutePath() + u'/' + aside.first()), content);
        QCOMPARE(*file.read(), Accounts{accountNamed(QStringLiteral("ann"))});
    }

    // Two instances (here two threads with a file object each) changing at once lose nothing.
    void concurrentChangesAllSurvive() {
        constexpr int perWriter = 15;
        const auto writer = [this](QString prefix) {
            LocalAccountFile file(m_path);
            // Two writers times 15 accounts each must read back as 30; any update built from a
            // stale list would drop some.
            for (int i = 0; i < perWriter; ++i) {
                if (!file.update(adding(accountNamed(prefix + QString::number(i)))))
                    return false;
            }
            return true;
        };
        auto first = std::async(std::launch::async, writer, QStringLiteral("first"));
        auto second = std::async(std::launch::async, writer, QStringLiteral("second"));
        QVERIFY(first.get());
        QVERIFY(second.get());
        const auto accounts = LocalAccountFile(m_path).read();
        QVERIFY2(accounts, errorText(accounts).constData());
        QCOMPARE(accounts->size(), 2 * perWriter);
    }

    void aChangeWaitsForAHeldLock() {
        // Five seconds is well beyond the 300 ms the other thread holds the lock, so the update
        // should wait and then succeed.
        LocalAccountFile file(m_path, std::chrono::seconds(5));
        QVERIFY(file.update(adding(accountNamed(QStringLiteral("ann")))));
        std::promise<void> locked;
        std::thread holder([&] {
            // The lock file is the data path plus ".lock", the same lock the file object takes
            // around each change.
            QLockFile lock(m_path + QStringLiteral(".lock"));
            const bool held = lock.tryLock(0);
            // The promise makes sure the lock has been tried before the update starts; if it was
            // not held no sleep happens and the elapsed check fails.
            locked.set_value();
            if (held)
                QThread::msleep(300);
        });
        locked.get_future().wait();
        QElapsedTimer waited;
        waited.start();
        const auto changed = file.update(adding(accountNamed(QStringLiteral("bob"))));
        const qint64 elapsed = waited.elapsed();
        holder.join();
        QVERIFY2(changed, errorText(changed).constData());
        // 250 rather than 300 ms leaves room for timer and scheduling slack.
        QVERIFY2(elapsed >= 250, qPrintable(QString::number(elapsed)));
        QCOMPARE(file.read()->size(), 2);
    }

    void aLockHeldTooLongFailsTheChange() {
        // With 150 ms to wait and the lock held here for the whole test, the update must give up
        // with an error naming another instance and leave the file unchanged.
        LocalAccountFile file(m_path, std::chrono::milliseconds(150));
        QVERIFY(file.update(adding(accountNamed(QStringLiteral("ann")))));
        const QByteArray before = contentOf(m_path);
        QLockFile lock(m_path + QStringLiteral(".lock"));
        QVERIFY(lock.tryLock(0));
        const auto changed = file.update(adding(accountNamed(QStringLiteral("bob"))));
        QVERIFY(!changed);
        QVERIFY2(changed.error().message.contains(QStringLiteral("another instance")),
                 errorText(changed).constData());
        QCOMPARE(contentOf(m_path), before);
    }
};

QTEST_GUILESS_MAIN(TestLocalAccountFile)
#include "tst_local_account_file.moc"
