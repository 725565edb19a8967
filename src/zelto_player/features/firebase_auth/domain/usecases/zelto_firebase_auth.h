#pragma once

#include "common/platform_error.h"
#include "zelto_player/core/error/failures.h"
#include "zelto_player/features/firebase_auth/domain/zelto_user_detail.h"

#include <QCoroTask>

#include <optional>

// The account: e-mail/password sign-up, sign-in and sign-out, and one profile per user, kept by
// the account backend chosen at start-up.
// initialize must complete before anything else; until then every operation fails.
class ZeltoFirebaseAuth {
public:
    virtual ~ZeltoFirebaseAuth() = default;

    virtual QCoro::Task<Outcome<void>> initialize() = 0;
    [[nodiscard]] virtual Outcome<bool> isSignedIn() const = 0;
    virtual QCoro::Task<Outcome<ZeltoUserDetail>> currentUser() = 0;
    virtual QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>> login(QString email,
                                                                         QString password) = 0;
    virtual QCoro::Task<Result<bool, FirebaseFailures>> signup(QString email, QString password,
                                                               QString fullName) = 0;
    virtual QCoro::Task<Result<bool, FirebaseFailures>> logOut() = 0;
    virtual QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
    getOrcreateUserDetail(QString userId, std::optional<QString> fullName = std::nullopt) = 0;

    // What kind of account this is, in one short line for the sign-in screen.
    virtual QString description() const = 0;
    // Why accounts cannot be used right now; empty when they can.
    virtual QString problem() const = 0;
    virtual bool canResetPasswordByEmail() const = 0;
    virtual QCoro::Task<Outcome<void>> sendPasswordReset(QString email) = 0;
};
