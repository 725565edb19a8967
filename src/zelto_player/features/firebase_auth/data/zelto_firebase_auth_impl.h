#pragma once

#include "hive_store.h"
#include "zelto_player/features/firebase_auth/domain/account_backend.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

#include <memory>

class SecureStorage;

// The account service over one account backend; the session is remembered in the encrypted
// token box whichever backend keeps the accounts. Where the secure storage keeps nothing across
// runs, the box is left alone and the session lasts for this run only.
class ZeltoFirebaseAuthImpl final : public ZeltoFirebaseAuth {
public:
    ZeltoFirebaseAuthImpl(std::unique_ptr<AccountBackend> backend, SecureStorage& storage,
                          QString boxDirectory = HiveStore::defaultBoxDirectory());
    ~ZeltoFirebaseAuthImpl() override;

    QCoro::Task<Outcome<void>> initialize() override;
    [[nodiscard]] Outcome<bool> isSignedIn() const override;
    QCoro::Task<Outcome<ZeltoUserDetail>> currentUser() override;
    QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>> login(QString email,
                                                                 QString password) override;
    QCoro::Task<Result<bool, FirebaseFailures>> signup(QString email, QString password,
                                                       QString fullName) override;
    QCoro::Task<Result<bool, FirebaseFailures>> logOut() override;
    QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
    getOrcreateUserDetail(QString userId, std::optional<QString> fullName) override;

    QString description() const override { return m_backend->description(); }
    QString problem() const override { return m_backend->problem(); }
    bool canResetPasswordByEmail() const override { return m_backend->canResetPasswordByEmail(); }
    QCoro::Task<Outcome<void>> sendPasswordReset(QString email) override;

private:
    bool isReady() const { return m_tokenStore != nullptr; }
    QCoro::Task<Outcome<ZeltoUserDetail>> profileOf(QString userId,
                                                    std::optional<QString> fullName);

    SecureStorage& m_storage;
    QString m_boxDirectory;
    // Declared before the backend, which keeps a reference to it.
    std::unique_ptr<TokenStore> m_tokenStore;
    std::unique_ptr<AccountBackend> m_backend;
    bool m_initializing = false;
};
