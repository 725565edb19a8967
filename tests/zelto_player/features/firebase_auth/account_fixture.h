#pragma once

#include "platform/secure_storage/keychain_secure_storage.h"
#include "support/firestore/loopback_firestore.h"
#include "zelto_player/core/config/app_config.h"
#include "zelto_player/features/firebase_auth/data/zelto_firebase_auth_impl.h"

#include <QTemporaryDir>

#include <memory>

// What the account tests share: the Firebase Auth emulator (FIREBASE_AUTH_EMULATOR_HOST), a
// loopback Firestore announced through FIRESTORE_EMULATOR_HOST, a keyring service of their own
// and a private box directory. Services started from it are "runs" over the same box and keyring.
class AccountFixture {
public:
    AccountFixture();
    ~AccountFixture();

    // Empty when ready, else why not.
    QString problem() const { return m_problem; }

    AppConfig config() const;
    // A config whose identity services are unreachable (no network).
    AppConfig offlineConfig() const;
    QString boxDirectory() const { return m_root.path() + QStringLiteral("/zelto_music"); }
    QString boxFile() const { return boxDirectory() + QStringLiteral("/~@~.box"); }
    QByteArray boxBytes() const;
    SecureStorage& storage() { return m_storage; }
    LoopbackFirestore& firestore() { return m_firestore; }

    // Accounts on this computer: the file beside the box.
    QString accountsFile() const { return m_root.path() + QStringLiteral("/accounts.json"); }

    // A service over the Firebase project of `config`, not yet initialised.
    std::unique_ptr<ZeltoFirebaseAuthImpl> firebaseService(const AppConfig& config);
    // A service over the accounts file, with a cheap hash so that tests stay quick.
    std::unique_ptr<ZeltoFirebaseAuthImpl> localService();

    // A new, initialised service over the same box and keyring; null (and a warning) on failure.
    std::unique_ptr<ZeltoFirebaseAuthImpl> startRun(std::unique_ptr<ZeltoFirebaseAuthImpl> service);
    std::unique_ptr<ZeltoFirebaseAuthImpl> startRun(const AppConfig& config) {
        return startRun(firebaseService(config));
    }
    std::unique_ptr<ZeltoFirebaseAuthImpl> startRun() { return startRun(config()); }
    std::unique_ptr<ZeltoFirebaseAuthImpl> startLocalRun() { return startRun(localService()); }

    static QString uniqueEmail();
    static QString password() { return QStringLiteral("secret-123"); }

private:
    QString m_problem;
    QString m_authHost;
    QTemporaryDir m_root;
    KeychainSecureStorage m_storage;
    LoopbackFirestore m_firestore;
};
