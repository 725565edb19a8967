/*
 * Tests LocalAccountDirectory, which keeps e-mail and password accounts in one JSON file and
 * checks passwords against scrypt hashes. init() wipes the temporary directory before every test,
 * so each test starts with no file at app/local_accounts.json. directory() builds a fresh instance
 * over that path with cheap scrypt parameters, so tests can check that one instance sees what
 * another wrote. The tests cover address normalisation, validation before writing, one sign-in
 * error for every failure, log contents, files in the version 1 format, re-hashing at a higher
 * cost, a corrupt file and two instances writing at once.
 */
#include "platform/local_accounts/local_account_directory.h"
#include "support/qcoro_test.h"
#include "support/test_env.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

namespace {
// N = 1024, r = 8, p = 1, written into hashes as ln=10; this keeps hashing quick in every test but
// the last.
constexpr ScryptParameters cheap{1024, 8, 1};
const QString password = QStringLiteral("open sesame 42");
// Sign-in must give this same message for a wrong password and for an unknown address.
const QString wrongCredentials = QStringLiteral("The e-mail address or the password is wrong.");
const QString emailInUse = QStringLiteral("This e-mail address is already in use.");

// A file that cannot be opened reads as "<unreadable>", so a missing file never passes as empty
// content.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A success becomes "<succeeded>", so a comparison against an expected error fails with a readable
// value.
QString messageOf(const Outcome<LocalAccount>& outcome) {
    return outcome ? QStringLiteral("<succeeded>") : outcome.error().message;
}

// Every message logged while it lives, whatever its category or level.
class LogRecorder {
public:
    // Clears messages left by earlier recorders, then installs record and keeps the previous
    // handler to restore. While the recorder lives, messages are stored, not passed on.
    LogRecorder() {
        s_messages.clear();
        m_previous = qInstallMessageHandler(&LogRecorder::record);
    }
    ~LogRecorder() { qInstallMessageHandler(m_previous); }
    static QString all() { return s_messages.join(u'\n'); }

private:
    static void record(QtMsgType, const QMessageLogContext&, const QString& message) {
        s_messages.append(message);
    }
    // Static because a Qt message handler is a plain function with no object to write to.
    static inline QStringList s_messages;
    QtMessageHandler m_previous = nullptr;
};
} // namespace

class TestLocalAccountDirectory : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;

    LocalAccountDirectory directory(ScryptParameters parameters = cheap) const {
        return LocalAccountDirectory(m_path, parameters);
    }

    // Fails with qFatal rather than QVERIFY, because QVERIFY can only return from a void function
    // and this helper must return an account.
    LocalAccount signedUp(LocalAccountDirectory& accounts, const QString& email,
                          std::optional<QString> fullName = std::nullopt) {
        auto account = awaitTask(accounts.signUp(email, password, std::move(fullName)));
        if (!account)
            qFatal("sign-up failed: %s", errorText(account).constData());
        return *account;
    }

    void copyFixture() {
        // init() removed the app directory, so it is recreated before the copy.
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        QVERIFY(QFile::copy(
            TestEnv::sourceDir() +
                QStringLiteral("/tests/platform/local_accounts/fixtures/accounts_v1.json"),
            m_path));
        // Gives the owner write permission on the copy, so the directory can rewrite it whatever
        // mode the source file had.
        QVERIFY(QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    }

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // Deletes the temporary directory itself too, so signing up must then create the missing
        // directories on its own.
        QDir(m_dir.path()).removeRecursively();
        m_path = m_dir.filePath(QStringLiteral("app/local_accounts.json"));
    }

    void signUpThenSignIn() {
        auto accounts = directory();
        const LocalAccount created =
            signedUp(accounts, QStringLiteral("  Ann.Lee@Example.org "), QStringLiteral("Ann Lee"));
        QCOMPARE(created.email, QStringLiteral("Ann.Lee@Example.org"));
        QCOMPARE(created.fullName, std::optional(QStringLiteral("Ann Lee")));
        QCOMPARE(created.isPremium, false);
        QCOMPARE(created.userId.size(), 28);
        // created must not be later than now.
        QVERIFY(QDateTime::currentDateTimeUtc().secsTo(created.created) <= 0);

        // Another instance signs in with the address typed differently.
        auto later = directory();
        const auto signedIn =
            awaitTask(later.signIn(QStringLiteral("ann.lee@EXAMPLE.ORG  "), password));
        QVERIFY2(signedIn, errorText(signedIn).constData());
        QCOMPARE(*signedIn, created);
        // account() returns an outcome holding an optional: the account for a known id, nullopt
        // for an unknown one.
        QCOMPARE(*later.account(created.userId), std::optional(created));
        QCOMPARE(*later.account(QStringLiteral("nobody")), std::nullopt);
        // The file holds only a hash, never the password's text.
        QVERIFY(!contentOf(m_path).contains(password.toUtf8()));
    }

    void idsAreDistinct() {
        auto accounts = directory();
        QCOMPARE_NE(signedUp(accounts, QStringLiteral("a@example.org")).userId,
                    signedUp(accounts, QStringLiteral("b@example.org")).userId);
    }

    void invalidSignUpsAreRefusedBeforeAnythingIsWritten_data() {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        const QString invalidEmail = QStringLiteral("The e-mail address is not valid.");
        const QString weak =
            QStringLiteral("The password is too weak: it needs at least 6 characters.");
        QTest::newRow("empty address") << QString() << password << invalidEmail;
        QTest::newRow("only spaces") << QStringLiteral("   ") << password << invalidEmail;
        QTest::newRow("no @") << QStringLiteral("ann.example.org") << password << invalidEmail;
        QTest::newRow("nothing before @")
            << QStringLiteral("@example.org") << password << invalidEmail;
        QTest::newRow("nothing after @") << QStringLiteral("ann@") << password << invalidEmail;
        QTest::newRow("space inside")
            << QStringLiteral("ann lee@example.org") << password << invalidEmail;
        // One character below the minimum; sixCharactersAreEnough covers exactly 6.
        QTest::newRow("5 characters")
            << QStringLiteral("ann@example.org") << QStringLiteral("12345") << weak;
        QTest::newRow("empty password") << QStringLiteral("ann@example.org") << QString() << weak;
    }

    void invalidSignUpsAreRefusedBeforeAnythingIsWritten() {
        QFETCH(QString, email);
        QFETCH(QString, password);
        QFETCH(QString, message);
        auto accounts = directory();
        QCOMPARE(messageOf(awaitTask(accounts.signUp(email, password, std::nullopt))), message);
        // No file means validation ran before the directory touched the disk.
        QVERIFY(!QFileInfo::exists(m_path));
    }

    void sixCharactersAreEnough() {
        auto accounts = directory();
        QVERIFY(awaitTask(accounts.signUp(QStringLiteral("ann@example.org"),
                                          QStringLiteral("123456"), std::nullopt)));
    }

    void aRegisteredAddressIsRefusedInAnyCase() {
        auto accounts = directory();
        signedUp(accounts, QStringLiteral("Ann@Example.org"));
        QCOMPARE(
            messageOf(awaitTask(accounts.signUp(QStringLiteral(" ann@example.ORG "),
                                                QStringLiteral("another pass"), std::nullopt))),
            emailInUse);
        QVERIFY(!contentOf(m_path).contains("another pass"));
        // The refused sign-up left a single account record and none of its password.
        QCOMPARE(contentOf(m_path).count("\"userId\""), 1);
    }

    void wrongPasswordAndUnknownAddressGiveOneAnswer() {
        auto accounts = directory();
        signedUp(accounts, QStringLiteral("ann@example.org"));
        const QByteArray before = contentOf(m_path);
        // The wrong password differs from the right one by one character.
        QCOMPARE(messageOf(awaitTask(accounts.signIn(QStringLiteral("ann@example.org"),
                                                     QStringLiteral("open sesame 43")))),
                 wrongCredentials);
        QCOMPARE(messageOf(awaitTask(accounts.signIn(QStringLiteral("bob@example.org"), password))),
                 wrongCredentials);
        QCOMPARE(messageOf(awaitTask(accounts.signIn(QString(), QString()))), wrongCredentials);
        // Unchanged bytes show that failed sign-ins write nothing.
        QCOMPARE(contentOf(m_path), before);
    }

    void passwordsAndHashesNeverReachTheLog() {
        LogRecorder log;
        auto accounts = directory();
        signedUp(accounts, QStringLiteral("ann@example.org"));
        // A repeated sign-up, a success, a wrong password and an unknown address, so each path
        // that may log runs once.
        awaitTask(accounts.signUp(QStringLiteral("ann@example.org"), password, std::nullopt));
        awaitTask(accounts.signIn(QStringLiteral("ann@example.org"), password));
        awaitTask(accounts.signIn(QStringLiteral("ann@example.org"), QStringLiteral("wrong pass")));
        awaitTask(accounts.signIn(QStringLiteral("bob@example.org"), password));
        const QString logged = LogRecorder::all();
        // The reasons are logged even though the caller gets one message for both.
        QVERIFY2(logged.contains(QStringLiteral("does not match")), qPrintable(logged));
        QVERIFY2(logged.contains(QStringLiteral("no account has this e-mail")), qPrintable(logged));
        QVERIFY(!logged.contains(password));
        QVERIFY(!logged.contains(QStringLiteral("wrong pass")));
        // "scrypt" begins every stored hash, so its absence shows no hash was logged.
        QVERIFY(!logged.contains(QStringLiteral("scrypt")));
    }

    void theFullNameCanBeChangedAndCleared() {
        auto accounts = directory();
        const LocalAccount ann = signedUp(accounts, QStringLiteral("ann@example.org"));
        QCOMPARE(ann.fullName, std::nullopt);
        QVERIFY(accounts.setFullName(ann.userId, QStringLiteral("Ann")));
        QCOMPARE((*accounts.account(ann.userId))->fullName, std::optional(QStringLiteral("Ann")));
        QVERIFY(accounts.setFullName(ann.userId, std::nullopt));
        QCOMPARE((*accounts.account(ann.userId))->fullName, std::nullopt);
        // An unknown id is reported as false and changes nothing.
        QVERIFY(!accounts.setFullName(QStringLiteral("nobody"), QStringLiteral("X")));
    }

    void accountsWrittenByAnEarlierVersionSignIn() {
        copyFixture();
        auto accounts = directory();
        QVERIFY(accounts.readable());
        const auto first = awaitTask(accounts.signIn(QStringLiteral("fixture.user@example.org"),
                                                     QStringLiteral("fixture-pass 1")));
        QVERIFY2(first, errorText(first).constData());
        QCOMPARE(first->userId, QStringLiteral("D2PNisEk3gLSExQQxQv57bu6aGez"));
        QCOMPARE(first->fullName, std::optional(QStringLiteral("Fixture User")));
        const auto second = awaitTask(accounts.signIn(QStringLiteral("nameless@example.org"),
                                                      QStringLiteral("fixture-pass 2")));
        QVERIFY2(second, errorText(second).constData());
        QCOMPARE(second->fullName, std::nullopt);
    }

    // A sign-in with raised parameters rewrites that account's hash at the new cost.
    void aSignInStrengthensAnOldHash() {
        copyFixture();
        // N = 2048, one step above the fixture's hashes.
        auto stronger = directory({2048, 8, 1});
        QVERIFY(awaitTask(stronger.signIn(QStringLiteral("Fixture.User@Example.org"),
                                          QStringLiteral("fixture-pass 1"))));
        const QByteArray content = contentOf(m_path);
        // The signed-in account's hash now carries ln=11, since 2048 = 2^11.
        QCOMPARE(content.count("scrypt$ln=11,r=8,p=1$"), 1);
        // The fixture's other account keeps its ln=10 hash byte for byte, so only the account that
        // signed in was rewritten.
        QCOMPARE(content.count("scrypt$ln=10,r=8,p=1$tRJDfKsXa8u5SX/JyWtlEA$"), 1);
        auto older = directory();
        // A cheaper instance still verifies the ln=11 hash, so checking follows the parameters
        // stored in each hash.
        QVERIFY(awaitTask(older.signIn(QStringLiteral("fixture.user@example.org"),
                                       QStringLiteral("fixture-pass 1"))));
    }

    void aCorruptFileIsKeptUntilAnAccountIsCreated() {
        QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
        // Cut off in the middle of an object, so the JSON cannot be parsed.
        const QByteArray corrupt = R"({"version":1,"accounts":[{"email":)";
        {
            QFile file(m_path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(corrupt);
        }
        auto accounts = directory();
        const auto readable = accounts.readable();
        QVERIFY(!readable);
        QVERIFY2(
            readable.error().message.contains(QStringLiteral("local accounts could not be read")),
            errorText(readable).constData());
        // Sign-in reports the read error itself, not the wrong-credentials message.
        QCOMPARE(messageOf(awaitTask(accounts.signIn(QStringLiteral("a@example.org"), password))),
                 readable.error().message);
        QVERIFY(!accounts.account(QStringLiteral("x")));
        QVERIFY(!accounts.setFullName(QStringLiteral("x"), QStringLiteral("y")));
        // Nothing up to here has changed the file.
        QCOMPARE(contentOf(m_path), corrupt);

        // Creating an account is what replaces the unreadable file.
        const LocalAccount ann = signedUp(accounts, QStringLiteral("ann@example.org"));
        QVERIFY(accounts.readable());
        // The old file is moved beside the new one under a name with the .unreadable- prefix;
        // exactly one such copy must exist, holding the original bytes.
        const QStringList aside =
            QDir(QFileInfo(m_path).absolutePath())
                .entryList({QStringLiteral("local_accounts.json.unreadable-*")});
        QCOMPARE(aside.size(), 1);
        QCOMPARE(contentOf(QFileInfo(m_path).absolutePath() + u'/' + aside.first()), corrupt);
        QCOMPARE(*accounts.account(ann.userId), std::optional(ann));
    }

    // Two instances signing up at once: each re-reads the file under the lock, so neither
    // account is lost, and one address can only be taken once.
    void twoInstancesSigningUpAtOnce() {
        auto first = directory();
        auto second = directory();
        // Both start and reach their hash before either writes.
        auto ann = first.signUp(QStringLiteral("ann@example.org"), password, std::nullopt);
        auto bob = second.signUp(QStringLiteral("bob@example.org"), password, std::nullopt);
        QVERIFY(awaitTask(std::move(ann)));
        QVERIFY(awaitTask(std::move(bob)));
        auto third = directory();
        // A third instance reads the file afresh and finds both accounts, so neither write
        // replaced the other.
        QVERIFY(awaitTask(third.signIn(QStringLiteral("ann@example.org"), password)));
        QVERIFY(awaitTask(third.signIn(QStringLiteral("bob@example.org"), password)));

        auto cal = first.signUp(QStringLiteral("cal@example.org"), password, std::nullopt);
        auto calAgain = second.signUp(QStringLiteral("CAL@example.org"), password, std::nullopt);
        const auto calResult = awaitTask(std::move(cal));
        const auto calAgainResult = awaitTask(std::move(calAgain));
        // Exactly one of the two sign-ups for the same address in different case succeeds; the
        // other gets emailInUse.
        QCOMPARE(int(calResult.has_value()) + int(calAgainResult.has_value()), 1);
        QCOMPARE(calResult ? messageOf(calAgainResult) : messageOf(calResult), emailInUse);
        // ann, bob and cal make three records.
        QCOMPARE(contentOf(m_path).count("\"userId\""), 3);
    }

    // The one run at full cost: a default directory signs up and in.
    void theDefaultCostWorksEndToEnd() {
        // Built without parameters, so it uses the default cost.
        LocalAccountDirectory accounts(m_path);
        signedUp(accounts, QStringLiteral("ann@example.org"));
        // ln=16, i.e. N = 65536, where the cheap parameters give ln=10.
        QVERIFY(contentOf(m_path).contains("scrypt$ln=16,r=8,p=1$"));
        QVERIFY(awaitTask(accounts.signIn(QStringLiteral("ann@example.org"), password)));
    }
};

// Runs the tests under a QCoreApplication, whose event loop the awaited tasks use.
QTEST_GUILESS_MAIN(TestLocalAccountDirectory)
#include "tst_local_account_directory.moc"
