/*
 * Implements the account service on top of one backend. initialize picks the token store and hands
 * it to the backend: the encrypted box when the secure storage keeps values across runs, otherwise
 * a store for this run only. Only after that does isReady hold, and before it every call fails.
 * login, signup and logOut turn backend errors into the failure variants and log the reason.
 * profileOf reads a user's profile, or writes a first one when none exists.
 */
#include "zelto_firebase_auth_impl.h"

#include "common/logging.h"
#include "platform/secure_storage/secure_storage.h"
#include "session_token_store.h"

namespace {
// The reason goes only to the log. The returned failure carries just its type, plus the refusal
// for a sign-up.
template <typename Failure>
std::unexpected<FirebaseFailures> failWith(const QString& why, Failure failure = {}) {
    qCWarning(lcAccount).noquote() << why;
    return std::unexpected(FirebaseFailures(std::move(failure)));
}

// Both backends name their refusals with the identity service's codes.
SignupRefusal signupRefusalOf(const PlatformError& error) {
    // MISSING_EMAIL counts as an invalid e-mail and MISSING_PASSWORD as a weak password; any other
    // code gives Unavailable.
    if (error.code == QLatin1String("EMAIL_EXISTS"))
        return SignupRefusal::EmailInUse;
    if (error.code == QLatin1String("INVALID_EMAIL") ||
        error.code == QLatin1String("MISSING_EMAIL"))
        return SignupRefusal::InvalidEmail;
    if (error.code == QLatin1String("WEAK_PASSWORD") ||
        error.code == QLatin1String("MISSING_PASSWORD"))
        return SignupRefusal::WeakPassword;
    return SignupRefusal::Unavailable;
}
} // namespace

ZeltoFirebaseAuthImpl::ZeltoFirebaseAuthImpl(std::unique_ptr<AccountBackend> backend,
                                             SecureStorage& storage, QString boxDirectory)
    : m_storage(storage)
    , m_boxDirectory(std::move(boxDirectory))
    , m_backend(std::move(backend)) {}

ZeltoFirebaseAuthImpl::~ZeltoFirebaseAuthImpl() = default;

QCoro::Task<Outcome<void>> ZeltoFirebaseAuthImpl::initialize() {
    // isReady blocks a call after a successful start. m_initializing blocks a second call that
    // arrives while the first is still waiting for the box.
    if (isReady() || m_initializing)
        co_return platformError(QStringLiteral("The account service is already initialised."));
    std::unique_ptr<TokenStore> tokenStore;
    if (m_storage.keepsValuesAcrossRuns()) {
        m_initializing = true;
        auto box = co_await HiveStore::create(m_storage, m_boxDirectory);
        // The flag is cleared whether opening the box worked or failed, so a failed attempt can be
        // retried.
        m_initializing = false;
        if (!box)
            co_return std::unexpected(box.error());
        tokenStore = std::make_unique<HiveStore>(std::move(*box));
    } else {
        // A box key held only in memory could not open the box next time, and the box may hold
        // the session of a run that had a keyring: the box is left alone.
        tokenStore = std::make_unique<SessionTokenStore>();
    }
    // The store is kept only if the backend accepts it. On failure it is destroyed here and
    // isReady stays false.
    if (auto started = m_backend->start(*tokenStore); !started)
        co_return std::unexpected(started.error());
    m_tokenStore = std::move(tokenStore);
    co_return Outcome<void>();
}

Outcome<bool> ZeltoFirebaseAuthImpl::isSignedIn() const {
    if (!isReady())
        return std::unexpected(accountsNotInitialized());
    return m_backend->isSignedIn();
}

QCoro::Task<Outcome<ZeltoUserDetail>> ZeltoFirebaseAuthImpl::currentUser() {
    if (!isReady())
        co_return std::unexpected(accountsNotInitialized());
    const auto userId = co_await m_backend->signedInUserId();
    if (!userId)
        co_return std::unexpected(userId.error());
    // A signed-in user without a profile gets a first one here with a null name.
    co_return co_await profileOf(*userId, std::nullopt);
}

QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
ZeltoFirebaseAuthImpl::login(QString email, QString password) {
    if (!isReady())
        co_return failWith<FirebaseSigninFailure>(accountsNotInitialized().message);
    const auto userId = co_await m_backend->signIn(std::move(email), std::move(password));
    if (!userId)
        co_return failWith<FirebaseSigninFailure>(userId.error().message);
    // The backend's message is logged, and the caller gets only a sign-in failure.
    co_return co_await getOrcreateUserDetail(*userId, std::nullopt);
}

QCoro::Task<Result<bool, FirebaseFailures>>
ZeltoFirebaseAuthImpl::signup(QString email, QString password, QString fullName) {
    if (!isReady())
        co_return failWith<FirebaseSignupFailure>(accountsNotInitialized().message);
    const auto userId = co_await m_backend->signUp(std::move(email), std::move(password));
    if (!userId)
        co_return failWith(userId.error().message,
                           FirebaseSignupFailure{signupRefusalOf(userId.error())});
    // The profile is written in the background; the account exists already.
    getOrcreateUserDetail(*userId, std::move(fullName));
    co_return true;
}

QCoro::Task<Result<bool, FirebaseFailures>> ZeltoFirebaseAuthImpl::logOut() {
    if (!isReady())
        co_return failWith<FirebaseLogOutFailure>(accountsNotInitialized().message);
    if (auto signedOut = m_backend->signOut(); !signedOut)
        co_return failWith<FirebaseLogOutFailure>(signedOut.error().message);
    co_return true;
}

QCoro::Task<Outcome<void>> ZeltoFirebaseAuthImpl::sendPasswordReset(QString email) {
    if (!isReady())
        co_return std::unexpected(accountsNotInitialized());
    co_return co_await m_backend->sendPasswordReset(std::move(email));
}

QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
ZeltoFirebaseAuthImpl::getOrcreateUserDetail(QString userId, std::optional<QString> fullName) {
    auto detail = co_await profileOf(std::move(userId), std::move(fullName));
    if (!detail)
        co_return failWith<GetUserDataFailure>(detail.error().message);
    co_return std::move(*detail);
}

QCoro::Task<Outcome<ZeltoUserDetail>>
ZeltoFirebaseAuthImpl::profileOf(QString userId, std::optional<QString> fullName) {
    if (!isReady())
        co_return std::unexpected(accountsNotInitialized());
    const auto existing = co_await m_backend->readProfile(userId);
    if (!existing)
        co_return std::unexpected(existing.error());
    // An existing profile is returned as it is, and any given name is ignored.
    if (existing->has_value())
        co_return **existing;
    co_return co_await m_backend->createProfile(std::move(userId), std::move(fullName));
}
