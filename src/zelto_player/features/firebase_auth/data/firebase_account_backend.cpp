/*
 * Handles account sign-in and user profiles on Firebase. start builds the auth client first and
 * then the Firestore client, which is handed that auth client. Every later call checks that start
 * ran and otherwise returns the not-initialised error. Sign-in, sign-up and current-user calls
 * reduce the Firebase user to its id. A profile is a document of the users collection keyed by
 * user id, and its fullName is read back through detailFrom.
 */
#include "firebase_account_backend.h"

#include "platform/firebase/firebase_auth_client.h"
#include "platform/firebase/firestore_client.h"
#include "platform/firebase/firestore_value.h"

namespace {
const QString usersCollection = QStringLiteral("users");

// An emulator counts as in use whenever its environment variable holds any non-empty value.
bool usesEmulator(const char* variable) {
    return !qEnvironmentVariableIsEmpty(variable);
}

// Awaits the user task and passes its error on unchanged; on success only the id is kept.
QCoro::Task<Outcome<QString>> idOf(QCoro::Task<Outcome<FirebaseUser>> user) {
    const auto found = co_await std::move(user);
    if (!found)
        co_return std::unexpected(found.error());
    co_return found->id;
}

// A null or missing name reads as empty, so a user without a written name can still sign in.
Outcome<ZeltoUserDetail> detailFrom(const QVariantMap& fields) {
    const QVariant name = fields.value(QStringLiteral("fullName"));
    if (isFirestoreNull(name))
        return ZeltoUserDetail{};
    // A non-null value that is not text is an error rather than being converted, e.g. a number
    // stored as fullName fails the read.
    if (name.metaType() != QMetaType::fromType<QString>())
        return platformError(QStringLiteral("The profile's \"fullName\" is not a text."));
    return ZeltoUserDetail{name.toString(), std::nullopt, std::nullopt};
}
} // namespace

FirebaseAccountBackend::FirebaseAccountBackend(AppConfig config, int requestTimeoutMs)
    : m_config(std::move(config))
    , m_requestTimeoutMs(requestTimeoutMs) {}

FirebaseAccountBackend::~FirebaseAccountBackend() = default;

bool FirebaseAccountBackend::isConfigured(const AppConfig& config) {
    // This needs both the API key and the project id, or else the auth emulator variable; the
    // Firestore emulator variable alone is not enough.
    return (!config.firebaseApiKey.isEmpty() && !config.firebaseProjectId.isEmpty()) ||
           usesEmulator("FIREBASE_AUTH_EMULATOR_HOST");
}

QString FirebaseAccountBackend::description() const {
    if (m_config.firebaseProjectId.isEmpty())
        return QStringLiteral("accounts of the firebase auth emulator");
    return QStringLiteral("accounts of the firebase project ") + m_config.firebaseProjectId;
}

Outcome<void> FirebaseAccountBackend::start(TokenStore& tokens) {
    // A second start is refused, so the clients already built, including the Firestore client
    // built over the auth client, are never replaced.
    if (m_auth)
        return platformError(QStringLiteral("The account service is already initialised."));
    m_auth = std::make_unique<FirebaseAuthClient>(
        m_network,
        FirebaseAuthEndpoints{m_config.identityToolkitBase, m_config.secureTokenBase,
                              m_config.firebaseApiKey, m_requestTimeoutMs},
        tokens);
    // As with the Firebase tools, an emulator is recognised by its environment variable.
    const auto credentials = usesEmulator("FIRESTORE_EMULATOR_HOST")
                                 ? FirestoreClient::Credentials::EmulatorOwner
                                 : FirestoreClient::Credentials::UserIdToken;
    // This is built after m_auth because it is handed the auth client along with the chosen
    // credentials mode.
    m_firestore = std::make_unique<FirestoreClient>(m_network, m_config.firestoreBase,
                                                    m_config.firebaseProjectId, *m_auth,
                                                    credentials, m_requestTimeoutMs);
    return {};
}

bool FirebaseAccountBackend::isSignedIn() const {
    return m_auth && m_auth->isSignedIn();
}

QCoro::Task<Outcome<QString>> FirebaseAccountBackend::signedInUserId() {
    if (!m_auth)
        co_return std::unexpected(accountsNotInitialized());
    co_return co_await idOf(m_auth->getUser());
}

QCoro::Task<Outcome<QString>> FirebaseAccountBackend::signIn(QString email, QString password) {
    if (!m_auth)
        co_return std::unexpected(accountsNotInitialized());
    co_return co_await idOf(m_auth->signIn(std::move(email), std::move(password)));
}

QCoro::Task<Outcome<QString>> FirebaseAccountBackend::signUp(QString email, QString password) {
    if (!m_auth)
        co_return std::unexpected(accountsNotInitialized());
    co_return co_await idOf(m_auth->signUp(std::move(email), std::move(password)));
}

Outcome<void> FirebaseAccountBackend::signOut() {
    if (!m_auth)
        return std::unexpected(accountsNotInitialized());
    return m_auth->signOut();
}

QCoro::Task<Outcome<void>> FirebaseAccountBackend::sendPasswordReset(QString email) {
    if (!m_auth)
        co_return std::unexpected(accountsNotInitialized());
    co_return co_await m_auth->sendPasswordResetEmail(std::move(email));
}

QCoro::Task<Outcome<std::optional<ZeltoUserDetail>>>
FirebaseAccountBackend::readProfile(QString userId) {
    if (!m_firestore)
        co_return std::unexpected(accountsNotInitialized());
    const auto existing = co_await m_firestore->getDocument(usersCollection, userId);
    if (!existing)
        co_return std::unexpected(existing.error());
    // A missing document is no error: it yields an empty optional, so the caller can tell a new
    // user from a failed read.
    if (!existing->has_value())
        co_return std::optional<ZeltoUserDetail>();
    const auto detail = detailFrom((*existing)->fields);
    if (!detail)
        co_return std::unexpected(detail.error());
    co_return std::optional(*detail);
}

QCoro::Task<Outcome<ZeltoUserDetail>>
FirebaseAccountBackend::createProfile(QString userId, std::optional<QString> fullName) {
    if (!m_firestore)
        co_return std::unexpected(accountsNotInitialized());
    // A new profile always starts with is_premium false; an absent name is written as a Firestore
    // null, which detailFrom reads back as an empty detail.
    const QVariantMap fields{
        {QStringLiteral("fullName"), fullName ? QVariant(*fullName) : firestoreNull()},
        {QStringLiteral("is_premium"), false}};
    const auto created = co_await m_firestore->createDocument(usersCollection, userId, fields);
    if (!created)
        co_return std::unexpected(created.error());
    // The result is parsed from the document the service returned, not from the local field map.
    co_return detailFrom(created->fields);
}
