#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/firebase_auth/domain/zelto_user_detail.h"

#include <QCoroTask>

#include <optional>

class TokenStore;

// What any account operation gives before the account service has been initialised.
inline PlatformError accountsNotInitialized() {
    return {QStringLiteral("The account service has not been initialised.")};
}

// Where accounts and profiles are kept: a Firebase project, or this computer. The account
// service speaks to exactly one, chosen at start-up; both remember the session in the same
// token store, so a restart stays signed in either way.
class AccountBackend {
public:
    virtual ~AccountBackend() = default;

    // One short line for the sign-in screen that tells the user what kind of account this is.
    virtual QString description() const = 0;
    // Why accounts cannot be used right now (for example an unreadable accounts file); empty
    // when they can.
    virtual QString problem() const = 0;
    virtual bool canResetPasswordByEmail() const = 0;

    // Called once, with the token store that outlives the backend's use of it.
    [[nodiscard]] virtual Outcome<void> start(TokenStore& tokens) = 0;
    virtual bool isSignedIn() const = 0;
    // The signed-in user's id, checked with the account's keeper (the session may have ended).
    virtual QCoro::Task<Outcome<QString>> signedInUserId() = 0;
    // Each gives the user's id and keeps the new session in the token store.
    virtual QCoro::Task<Outcome<QString>> signIn(QString email, QString password) = 0;
    virtual QCoro::Task<Outcome<QString>> signUp(QString email, QString password) = 0;
    [[nodiscard]] virtual Outcome<void> signOut() = 0;
    virtual QCoro::Task<Outcome<void>> sendPasswordReset(QString email) = 0;

    // The user's profile, or nothing when none has been written yet.
    virtual QCoro::Task<Outcome<std::optional<ZeltoUserDetail>>> readProfile(QString userId) = 0;
    // Writes the profile (a null name when none is given) and gives it back as stored.
    virtual QCoro::Task<Outcome<ZeltoUserDetail>>
    createProfile(QString userId, std::optional<QString> fullName) = 0;
};
