/*
 * Keeps local accounts in a file accessed through LocalAccountFile, with scrypt password hashes.
 * signUp() validates its input, awaits a password hash, and adds the account inside
 * m_file.update(), checking the address again there. signIn() verifies a password and, if the
 * stored hash uses older parameters, upgrades it through strengthenHash(). Refusals are logged and
 * returned with a message and a code string; unknown addresses are checked against a decoy hash so
 * that both kinds of failure take similar time.
 */
#include "local_account_directory.h"

#include "common/logging.h"
#include "email_address.h"
#include "password_hash_async.h"
#include "scrypt_hash_text.h"
#include "secure_random.h"

#include <algorithm>

namespace {
using Accounts = QList<StoredLocalAccount>;

// A refusal with its sentence and the code the Firebase identity service gives for the same.
struct Refusal {
    QString message;
    QString code;
};

// The log gets the internal reason, which says more than the returned message; for example, an
// unknown address and a wrong password both return wrongCredentials.
std::unexpected<PlatformError> refused(const char* why, const Refusal& refusal) {
    qCInfo(lcAccount).noquote() << QLatin1String(why);
    return std::unexpected(PlatformError{refusal.message, false, refusal.code});
}

const Refusal invalidEmail{QStringLiteral("The e-mail address is not valid."),
                           QStringLiteral("INVALID_EMAIL")};
const Refusal weakPassword{
    QStringLiteral("The password is too weak: it needs at least 6 characters."),
    QStringLiteral("WEAK_PASSWORD")};
const Refusal emailInUse{QStringLiteral("This e-mail address is already in use."),
                         QStringLiteral("EMAIL_EXISTS")};
const Refusal wrongCredentials{QStringLiteral("The e-mail address or the password is wrong."),
                               QStringLiteral("INVALID_LOGIN_CREDENTIALS")};

// Matches with sameEmailAddress, so case and surrounding spaces are ignored; the first match wins.
Accounts::const_iterator findByEmail(const Accounts& accounts, const QString& email) {
    return std::find_if(accounts.cbegin(), accounts.cend(), [&](const StoredLocalAccount& stored) {
        return sameEmailAddress(stored.account.email, email);
    });
}

Accounts::iterator findById(Accounts& accounts, const QString& userId) {
    return std::find_if(accounts.begin(), accounts.end(), [&](const StoredLocalAccount& stored) {
        return stored.account.userId == userId;
    });
}

// A well-formed hash at the current cost that no password matches: checking an unknown address
// against it takes as long as checking a real account.
QString decoyHash(ScryptParameters parameters) {
    return encodeScryptHash({parameters, QByteArray(ScryptHash::saltLength, '\0'),
                             QByteArray(ScryptHash::keyLength, '\0')});
}
} // namespace

// The decoy hash is built once, from the same parameters that new hashes use.
LocalAccountDirectory::LocalAccountDirectory(QString filePath, ScryptParameters parameters)
    : m_file(std::move(filePath))
    , m_parameters(parameters)
    , m_decoyHash(decoyHash(parameters)) {}

Outcome<void> LocalAccountDirectory::readable() const {
    // Only reports whether the file can be read; the accounts themselves are discarded.
    if (const auto accounts = m_file.read(); !accounts)
        return std::unexpected(accounts.error());
    return {};
}

QCoro::Task<Outcome<LocalAccount>> LocalAccountDirectory::signUp(QString email, QString password,
                                                                 std::optional<QString> fullName) {
    // Trimmed first, so the stored address and every comparison use the trimmed form.
    email = email.trimmed();
    if (!looksLikeEmailAddress(email))
        co_return refused("Local sign-up refused: the e-mail address is not valid.", invalidEmail);
    // password.size() counts UTF-16 code units, so the minimum length is measured in those units.
    if (password.size() < minimumPasswordLength)
        co_return refused("Local sign-up refused: the password is too short.", weakPassword);
    // Answered before a hash's time is spent; checked again under the lock below.
    if (const auto accounts = m_file.read();
        accounts && findByEmail(*accounts, email) != accounts->cend())
        co_return refused("Local sign-up refused: the e-mail address is already registered.",
                          emailInUse);

    // The password is moved into the hashing task because nothing after this needs it.
    const auto hash = co_await hashPasswordAsync(std::move(password), m_parameters);
    if (!hash)
        co_return std::unexpected(hash.error());
    const auto userId = randomUserId();
    if (!userId)
        co_return platformError(QStringLiteral("No id could be made for the new local account."));
    const LocalAccount account{*userId, email, std::move(fullName), false,
                               QDateTime::currentDateTimeUtc()};
    // Set inside the update callback so that a duplicate can be told apart from a file failure,
    // since update() returns both as errors.
    bool registeredMeanwhile = false;
    const auto added = m_file.update(
        [&](Accounts accounts) -> Outcome<Accounts> {
            // Another instance may have registered the address while the hash was computed.
            if (findByEmail(accounts, email) != accounts.cend()) {
                registeredMeanwhile = true;
                return platformError(emailInUse.message);
            }
            accounts.append({account, *hash});
            return accounts;
        },
        LocalAccountFile::WhenUnreadable::SetAside);
    // Checked before added, which also holds an error in this case; only this path returns the
    // emailInUse code.
    if (registeredMeanwhile)
        co_return refused("Local sign-up refused: the e-mail address was registered meanwhile.",
                          emailInUse);
    if (!added) {
        qCWarning(lcAccount).noquote() << added.error().message;
        co_return std::unexpected(added.error());
    }
    qCInfo(lcAccount) << "A local account was created.";
    co_return account;
}

QCoro::Task<Outcome<LocalAccount>> LocalAccountDirectory::signIn(QString email, QString password) {
    const auto accounts = m_file.read();
    if (!accounts) {
        qCWarning(lcAccount).noquote() << accounts.error().message;
        co_return std::unexpected(accounts.error());
    }
    const auto found = findByEmail(*accounts, email);
    if (found == accounts->cend()) {
        // The result is ignored; this check only spends the same time as a real one before
        // refusing.
        co_await verifyPasswordAsync(std::move(password), m_decoyHash);
        co_return refused("Local sign-in refused: no account has this e-mail address.",
                          wrongCredentials);
    }
    // Copied out of the list before the awaits below.
    const StoredLocalAccount stored = *found;
    // The password is not moved here because strengthenHash() may still need it.
    if (!co_await verifyPasswordAsync(password, stored.passwordHash))
        co_return refused("Local sign-in refused: the password does not match.", wrongCredentials);
    // The upgrade is awaited before returning, and a failure in it is only logged; the sign-in
    // succeeds either way.
    if (needsRehash(stored.passwordHash, m_parameters))
        co_await strengthenHash(stored.account.userId, stored.passwordHash, std::move(password));
    co_return stored.account;
}

// Stored hashes follow raised parameters at the next sign-in, the only time the password is known.
QCoro::Task<void> LocalAccountDirectory::strengthenHash(QString userId, QString oldHash,
                                                        QString password) {
    const auto keptOldCost = [](const PlatformError& error) {
        qCWarning(lcAccount).noquote()
            << QStringLiteral("The password hash of a local account stays at its old cost: %1")
                   .arg(error.message);
    };
    const auto hash = co_await hashPasswordAsync(std::move(password), m_parameters);
    if (!hash) {
        keptOldCost(hash.error());
        co_return;
    }
    // An account that has gone missing simply leaves the list unchanged.
    const auto replaced = m_file.update([&](Accounts accounts) -> Outcome<Accounts> {
        const auto account = findById(accounts, userId);
        // A hash changed meanwhile is newer than ours.
        if (account != accounts.end() && account->passwordHash == oldHash)
            account->passwordHash = *hash;
        return accounts;
    });
    // On failure the old hash stays, and it still verifies, so logging is all that happens.
    if (!replaced)
        keptOldCost(replaced.error());
}

// Three outcomes: an error when the file cannot be read, an empty optional for an unknown id, or
// the account.
Outcome<std::optional<LocalAccount>> LocalAccountDirectory::account(const QString& userId) const {
    auto accounts = m_file.read();
    if (!accounts)
        return std::unexpected(accounts.error());
    const auto found = findById(*accounts, userId);
    if (found == accounts->end())
        return std::nullopt;
    return found->account;
}

Outcome<void> LocalAccountDirectory::setFullName(const QString& userId,
                                                 std::optional<QString> fullName) {
    // Sets the name, or clears it with nullopt; an unknown id is an error returned through
    // update().
    return m_file.update([&](Accounts accounts) -> Outcome<Accounts> {
        const auto found = findById(accounts, userId);
        if (found == accounts.end())
            return platformError(QStringLiteral("No local account has the id \"%1\".").arg(userId));
        found->account.fullName = std::move(fullName);
        return accounts;
    });
}
