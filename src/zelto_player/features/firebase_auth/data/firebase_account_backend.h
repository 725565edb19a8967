/*
 * Declares the account backend for a Firebase project. It owns one network manager and two
 * clients, an auth client and a Firestore client, which are held by forward declaration. It always
 * offers password reset by e-mail, and its problem text is always empty.
 */
#pragma once

#include "zelto_player/core/config/app_config.h"
#include "zelto_player/features/firebase_auth/domain/account_backend.h"

#include <QNetworkAccessManager>

#include <memory>

class FirebaseAuthClient;
class FirestoreClient;

// Accounts of a Firebase project over our REST client; profiles are the Firestore documents
// "users"/<user id>.
class FirebaseAccountBackend final : public AccountBackend {
public:
    // The timeout is in milliseconds, so the default of 30000 gives each request thirty seconds.
    explicit FirebaseAccountBackend(AppConfig config, int requestTimeoutMs = 30000);
    // The destructor is defined out of line so that the unique pointers to the forward-declared
    // clients are destroyed where their types are complete.
    ~FirebaseAccountBackend() override;

    // True when the configuration names a project, or the Firebase tools' emulator variables do.
    static bool isConfigured(const AppConfig& config);

    QString description() const override;
    QString problem() const override { return {}; }
    bool canResetPasswordByEmail() const override { return true; }

    [[nodiscard]] Outcome<void> start(TokenStore& tokens) override;
    bool isSignedIn() const override;
    QCoro::Task<Outcome<QString>> signedInUserId() override;
    QCoro::Task<Outcome<QString>> signIn(QString email, QString password) override;
    QCoro::Task<Outcome<QString>> signUp(QString email, QString password) override;
    [[nodiscard]] Outcome<void> signOut() override;
    QCoro::Task<Outcome<void>> sendPasswordReset(QString email) override;
    QCoro::Task<Outcome<std::optional<ZeltoUserDetail>>> readProfile(QString userId) override;
    QCoro::Task<Outcome<ZeltoUserDetail>> createProfile(QString userId,
                                                        std::optional<QString> fullName) override;

private:
    AppConfig m_config;
    int m_requestTimeoutMs;
    // It is declared before the two clients, so it is destroyed after them.
    QNetworkAccessManager m_network;
    std::unique_ptr<FirebaseAuthClient> m_auth;
    std::unique_ptr<FirestoreClient> m_firestore;
};
