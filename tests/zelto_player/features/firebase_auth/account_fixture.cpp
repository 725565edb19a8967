/*
 * Builds the shared environment for the account tests and hands out auth services over it. The
 * constructor reads the Auth emulator host from the environment, starts the loopback Firestore and
 * exports its address, and records a problem text instead when either step cannot be done.
 * Services come over either the Firebase backend or the local accounts file, and both kinds share
 * one keyring service and one box directory. startRun initialises a service and returns null if
 * that fails. The destructor removes the encryption key that the runs left in the keyring.
 */
#include "account_fixture.h"

#include "support/qcoro_test.h"
#include "support/test_env.h"
#include "zelto_player/features/firebase_auth/data/firebase_account_backend.h"
#include "zelto_player/features/firebase_auth/data/local_account_backend.h"

#include <QFile>
#include <QTcpServer>
#include <QUuid>

AccountFixture::AccountFixture()
    : m_authHost(qEnvironmentVariable("FIREBASE_AUTH_EMULATOR_HOST"))
    , m_storage(TestEnv::uniqueStorageService(QStringLiteral("account")))
    , m_firestore(QStringLiteral("demo-zelto")) {
    // The checks run in order, so the loopback Firestore is never started when the Auth host is
    // missing. The process-wide variable is set only once that server is listening.
    if (m_authHost.isEmpty())
        m_problem = QStringLiteral("FIREBASE_AUTH_EMULATOR_HOST is not set: start the Firebase "
                                   "Auth emulator and point this variable at it.");
    else if (!m_firestore.start())
        m_problem = QStringLiteral("The loopback Firestore could not listen on 127.0.0.1.");
    else
        qputenv("FIRESTORE_EMULATOR_HOST", m_firestore.hostAndPort().toLatin1());
}

AccountFixture::~AccountFixture() {
    // The keyring is not part of the temporary directory, so the key is removed here. The box
    // files go away with m_root.
    awaitTask(m_storage.remove(QStringLiteral("encryptionKey")));
}

AppConfig AccountFixture::config() const {
    AppConfig config;
    config.firebaseApiKey = QStringLiteral("demo-key");
    config.firebaseProjectId = QStringLiteral("demo-zelto");
    // The emulator overrides are applied last, on top of the demo key and project id.
    config.applyEmulatorOverrides();
    return config;
}

AppConfig AccountFixture::offlineConfig() const {
    // The probe listens on a free local port only long enough to learn its number. When the
    // function returns, the probe is destroyed and the port closes, so all three base URLs point
    // at a port that refuses connections.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const QUrl closed(QStringLiteral("http://127.0.0.1:%1").arg(probe.serverPort()));
    AppConfig offline = config();
    offline.identityToolkitBase = closed;
    offline.secureTokenBase = closed;
    offline.firestoreBase = closed;
    return offline;
}

QByteArray AccountFixture::boxBytes() const {
    QFile file(boxFile());
    // A missing or unreadable box file gives an empty array, not an error.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::unique_ptr<ZeltoFirebaseAuthImpl> AccountFixture::firebaseService(const AppConfig& config) {
    return std::make_unique<ZeltoFirebaseAuthImpl>(
        std::make_unique<FirebaseAccountBackend>(config, 10000), m_storage, boxDirectory());
}

std::unique_ptr<ZeltoFirebaseAuthImpl> AccountFixture::localService() {
    return std::make_unique<ZeltoFirebaseAuthImpl>(
        std::make_unique<LocalAccountBackend>(accountsFile(), ScryptParameters{1024, 8, 1}),
        m_storage, boxDirectory());
}

std::unique_ptr<ZeltoFirebaseAuthImpl>
AccountFixture::startRun(std::unique_ptr<ZeltoFirebaseAuthImpl> service) {
    // initialize() is awaited to completion here. On failure the warning carries the error text,
    // and the service is destroyed when this function returns null.
    const auto started = awaitTask(service->initialize());
    if (!started) {
        qWarning("initialize failed: %s", errorText(started).constData());
        return nullptr;
    }
    return service;
}

QString AccountFixture::uniqueEmail() {
    // Id128 gives 32 hex digits with no braces or dashes, and the first 12 of them make each
    // address new. Accounts made by earlier tests on the same emulator or accounts file therefore
    // never collide.
    return QStringLiteral("account-%1@zelto.test")
        .arg(QUuid::createUuid().toString(QUuid::Id128).left(12));
}
