/*
 * Implements accounts that are kept in a local file. The directory checks the e-mail and password.
 * A successful sign-in or sign-up then stores a token that carries the account's user id and one
 * random session text, and that expires a hundred years later. start must come first, and only
 * once: sign-in, sign-up and sign-out refuse before it, and a second start is refused. A profile
 * is just the account's full name. Reading it gives nothing while no name is set, and creating it
 * writes the name.
 */
#include "local_account_backend.h"

#include "platform/firebase/token_store.h"
#include "platform/local_accounts/secure_random.h"

#include <QStandardPaths>

namespace {
// A local session needs no renewal; the random text only marks it as one of ours.
std::optional<QString> randomSessionText() {
    // 32 random bytes become 44 base64 characters. When the random source fails, nothing is
    // returned rather than a weaker session.
    const auto bytes = secureRandomBytes(32);
    if (!bytes)
        return std::nullopt;
    return QString::fromLatin1(bytes->toBase64());
}
} // namespace

// The path is copied for problem's message before the directory takes it by move. This relies on
// m_accountsFile being declared before m_directory; otherwise the copy would read a moved-from
// string.
LocalAccountBackend::LocalAccountBackend(QString accountsFile, ScryptParameters hashCost)
    : m_accountsFile(accountsFile)
    , m_directory(std::move(accountsFile), hashCost) {}

QString LocalAccountBackend::defaultAccountsFile() {
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) +
           QStringLiteral("/accounts.json");
}

QString LocalAccountBackend::description() const {
    return QStringLiteral("accounts are kept on this computer");
}

// The directory's own sentence, with the reason, is logged where the read fails.
QString LocalAccountBackend::problem() const {
    if (m_directory.readable())
        return {};
    return QStringLiteral("the local accounts could not be read from ") + m_accountsFile +
           QStringLiteral(". the file is kept as it is; registering sets it aside.");
}

Outcome<void> LocalAccountBackend::start(TokenStore& tokens) {
    // The token store is set only once, so a second start cannot swap it while a session is held.
    if (m_tokens)
        return platformError(QStringLiteral("The account service is already initialised."));
    m_tokens = &tokens;
    return {};
}

bool LocalAccountBackend::isSignedIn() const {
    // Gives false both before start and after the token has been cleared.
    return m_tokens && m_tokens->hasToken();
}

QCoro::Task<Outcome<QString>> LocalAccountBackend::signedInUserId() {
    if (!isSignedIn())
        co_return platformError(QStringLiteral("Nobody is signed in."));
    // isSignedIn has just confirmed a token, so token() has a value here.
    const QString userId = m_tokens->token()->userId;
    const auto account = m_directory.account(userId);
    if (!account)
        co_return std::unexpected(account.error());
    // The account may have gone from the file since the session began.
    if (!account->has_value()) {
        (void)m_tokens->clear();
        co_return platformError(QStringLiteral("The signed-in account no longer exists."));
    }
    co_return userId;
}

Outcome<QString> LocalAccountBackend::keepSession(const LocalAccount& account) {
    const auto session = randomSessionText();
    if (!session)
        return platformError(QStringLiteral("No random session could be made."));
    // The same random text fills both token fields. An expiry of now plus 100 years keeps the
    // session from expiring in practice.
    m_tokens->setToken(
        {account.userId, *session, *session, QDateTime::currentDateTime().addYears(100)});
    return account.userId;
}

QCoro::Task<Outcome<QString>> LocalAccountBackend::signIn(QString email, QString password) {
    if (!m_tokens)
        co_return std::unexpected(accountsNotInitialized());
    const auto account = co_await m_directory.signIn(std::move(email), std::move(password));
    if (!account)
        co_return std::unexpected(account.error());
    // Any error from the directory, such as a wrong password, is passed on unchanged.
    co_return keepSession(*account);
}

QCoro::Task<Outcome<QString>> LocalAccountBackend::signUp(QString email, QString password) {
    if (!m_tokens)
        co_return std::unexpected(accountsNotInitialized());
    const auto account =
        co_await m_directory.signUp(std::move(email), std::move(password), std::nullopt);
    if (!account)
        co_return std::unexpected(account.error());
    co_return keepSession(*account);
}

Outcome<void> LocalAccountBackend::signOut() {
    if (!m_tokens)
        return std::unexpected(accountsNotInitialized());
    return m_tokens->clear();
}

QCoro::Task<Outcome<void>> LocalAccountBackend::sendPasswordReset(QString) {
    // Always refused, in line with canResetPasswordByEmail giving false.
    co_return platformError(
        QStringLiteral("A password of an account on this computer cannot be reset by e-mail."));
}

// An account without a name has no profile yet: the first sign-in or the sign-up writes it.
QCoro::Task<Outcome<std::optional<ZeltoUserDetail>>>
LocalAccountBackend::readProfile(QString userId) {
    const auto account = m_directory.account(userId);
    if (!account)
        co_return std::unexpected(account.error());
    if (!account->has_value())
        co_return platformError(QStringLiteral("There is no account of that id on this computer."));
    if (!(*account)->fullName)
        co_return std::optional<ZeltoUserDetail>();
    // Only the name is known locally, so the other two fields stay empty.
    co_return std::optional(ZeltoUserDetail{*(*account)->fullName, std::nullopt, std::nullopt});
}

QCoro::Task<Outcome<ZeltoUserDetail>>
LocalAccountBackend::createProfile(QString userId, std::optional<QString> fullName) {
    // An absent name is written as absent, and the detail that comes back then has an empty name.
    if (auto written = m_directory.setFullName(userId, fullName); !written)
        co_return std::unexpected(written.error());
    co_return ZeltoUserDetail{fullName.value_or(QString()), std::nullopt, std::nullopt};
}
