#pragma once

#include "platform/local_accounts/local_account_directory.h"
#include "zelto_player/features/firebase_auth/domain/account_backend.h"

// Accounts kept on this computer, in one file of the app's data folder; no network. The
// session is remembered in the token store like a Firebase one, so a restart stays signed in.
class LocalAccountBackend final : public AccountBackend {
public:
    explicit LocalAccountBackend(QString accountsFile,
                                 ScryptParameters hashCost = defaultScryptParameters());

    // <app data>/accounts.json
    static QString defaultAccountsFile();

    QString description() const override;
    QString problem() const override;
    bool canResetPasswordByEmail() const override { return false; }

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
    [[nodiscard]] Outcome<QString> keepSession(const LocalAccount& account);

    QString m_accountsFile;
    LocalAccountDirectory m_directory;
    TokenStore* m_tokens = nullptr;
};
