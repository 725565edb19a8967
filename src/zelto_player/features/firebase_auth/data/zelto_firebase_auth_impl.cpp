#include "zelto_firebase_auth_impl.h"

#include "platform/firebase/firebase_auth_client.h"
#include "platform/firebase/firestore_client.h"
#include "platform/firebase/firestore_value.h"
#include "zelto_player/core/utils/logging.h"

namespace {
const QString usersCollection = QStringLiteral("users");

PlatformError notInitialized() {
    return {QStringLiteral("The account service has not been initialised.")};
}

template <typename Failure> std::unexpected<FirebaseFailures> failWith(const QString& why) {
    qCWarning(lcAccount).noquote() << why;
    return std::unexpected(FirebaseFailures(Failure{}));
}

// A null or missing name reads as empty, so a user without a written name can still sign in.
Outcome<ZeltoUserDetail> detailFrom(const QVariantMap& fields) {
    const QVariant name = fields.value(QStringLiteral("fullName"));
    if (isFirestoreNull(name))
        return ZeltoUserDetail{};
    if (name.metaType() != QMetaType::fromType<QString>())
        return platformError(QStringLiteral("The profile's \"fullName\" is not a text."));
    return ZeltoUserDetail{name.toString(), std::nullopt, std::nullopt};
}
} // namespace

ZeltoFirebaseAuthImpl::ZeltoFirebaseAuthImpl(AppConfig config, SecureStorage& storage,
                                             QString boxDirectory, int requestTimeoutMs)
    : m_config(std::move(config))
    , m_storage(storage)
    , m_boxDirectory(std::move(boxDirectory))
    , m_requestTimeoutMs(requestTimeoutMs) {}

ZeltoFirebaseAuthImpl::~ZeltoFirebaseAuthImpl() = default;

QCoro::Task<Outcome<void>> ZeltoFirebaseAuthImpl::initialize() {
    if (m_auth || m_initializing)
        co_return platformError(QStringLiteral("The account service is already initialised."));
    m_initializing = true;
    auto store = co_await HiveStore::create(m_storage, m_boxDirectory);
    m_initializing = false;
    if (!store)
        co_return std::unexpected(store.error());
    m_tokenStore = std::make_unique<HiveStore>(std::move(*store));
    m_auth = std::make_unique<FirebaseAuthClient>(
        m_network,
        FirebaseAuthEndpoints{m_config.identityToolkitBase, m_config.secureTokenBase,
                              m_config.firebaseApiKey, m_requestTimeoutMs},
        *m_tokenStore);
    // As with the Firebase tools, an emulator is recognised by its environment variable.
    const auto credentials = qEnvironmentVariableIsSet("FIRESTORE_EMULATOR_HOST")
                                 ? FirestoreClient::Credentials::EmulatorOwner
                                 : FirestoreClient::Credentials::UserIdToken;
    m_firestore = std::make_unique<FirestoreClient>(m_network, m_config.firestoreBase,
                                                    m_config.firebaseProjectId, *m_auth,
                                                    credentials, m_requestTimeoutMs);
    co_return Outcome<void>();
}

Outcome<bool> ZeltoFirebaseAuthImpl::isSignedIn() const {
    if (!m_auth)
        return std::unexpected(notInitialized());
    return m_auth->isSignedIn();
}

QCoro::Task<Outcome<ZeltoUserDetail>> ZeltoFirebaseAuthImpl::currentUser() {
    if (!m_auth)
        co_return std::unexpected(notInitialized());
    const auto user = co_await m_auth->getUser();
    if (!user)
        co_return std::unexpected(user.error());
    co_return co_await profileOf(user->id, std::nullopt);
}

QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
ZeltoFirebaseAuthImpl::login(QString email, QString password) {
    if (!m_auth)
        co_return failWith<FirebaseSigninFailure>(notInitialized().message);
    const auto user = co_await m_auth->signIn(std::move(email), std::move(password));
    if (!user)
        co_return failWith<FirebaseSigninFailure>(user.error().message);
    co_return co_await getOrcreateUserDetail(user->id, std::nullopt);
}

QCoro::Task<Result<bool, FirebaseFailures>>
ZeltoFirebaseAuthImpl::signup(QString email, QString password, QString fullName) {
    if (!m_auth)
        co_return failWith<FirebaseSignupFailure>(notInitialized().message);
    const auto user = co_await m_auth->signUp(std::move(email), std::move(password));
    if (!user)
        co_return failWith<FirebaseSignupFailure>(user.error().message);
    // The profile is written in the background; the account exists already.
    getOrcreateUserDetail(user->id, std::move(fullName));
    co_return true;
}

QCoro::Task<Result<bool, FirebaseFailures>> ZeltoFirebaseAuthImpl::logOut() {
    if (!m_auth)
        co_return failWith<FirebaseLogOutFailure>(notInitialized().message);
    if (auto signedOut = m_auth->signOut(); !signedOut)
        co_return failWith<FirebaseLogOutFailure>(signedOut.error().message);
    co_return true;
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
    if (!m_firestore)
        co_return std::unexpected(notInitialized());
    const auto existing = co_await m_firestore->getDocument(usersCollection, userId);
    if (!existing)
        co_return std::unexpected(existing.error());
    if (existing->has_value())
        co_return detailFrom((*existing)->fields);
    const QVariantMap fields{
        {QStringLiteral("fullName"), fullName ? QVariant(*fullName) : firestoreNull()},
        {QStringLiteral("is_premium"), false}};
    const auto created = co_await m_firestore->createDocument(usersCollection, userId, fields);
    if (!created)
        co_return std::unexpected(created.error());
    co_return detailFrom(created->fields);
}
