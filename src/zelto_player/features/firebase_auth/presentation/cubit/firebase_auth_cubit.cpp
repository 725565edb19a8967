#include "firebase_auth_cubit.h"

#include "common/logging.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

// Compile-time checks that pair each Status value with its state type; the build fails if a
// pairing stops holding.
static_assert(
    statusNames<FirebaseAuthState, FirebaseAuthCubit::Status::SignedOut, FirebaseAuthInitial>);
static_assert(statusNames<FirebaseAuthState, FirebaseAuthCubit::Status::SignedInAtStart,
                          UserPreLoggedInState>);
static_assert(statusNames<FirebaseAuthState, FirebaseAuthCubit::Status::SignedInNow,
                          FirebaseAuthSuccessState>);

namespace {
const QString signInFailedText = QStringLiteral("invalid login credentials!");
const QString signUpFailedText = QStringLiteral("unable to register. try again later");
const QString emailInUseText =
    QStringLiteral("unable to register: this email already has an account. you can login with it");
const QString invalidEmailText =
    QStringLiteral("unable to register: this email address is not valid");
const QString weakPasswordText =
    QStringLiteral("unable to register: the password needs at least 6 characters");
const QString signUpDoneText = QStringLiteral("created account successfully. you can login");
const QString resetNeedsEmailText =
    QStringLiteral("type your email above, then tap \"forgot password?\" again");
const QString resetSentText = QStringLiteral("a password reset email was sent to ");
const QString resetFailedText =
    QStringLiteral("the password reset email could not be sent. check the address and try again");
const QString resetNotOfferedText =
    QStringLiteral("a password of an account on this computer cannot be reset by email");

// Only a failure that may pass is worth trying again; the others say what to change.
QString signUpFailureText(const FirebaseFailures& failure) {
    // A failure that is not a sign-up failure, or a sign-up refused as Unavailable, falls through
    // to the generic "try again" text.
    const auto* signup = std::get_if<FirebaseSignupFailure>(&failure);
    switch (signup ? signup->reason : SignupRefusal::Unavailable) {
    case SignupRefusal::EmailInUse:
        return emailInUseText;
    case SignupRefusal::InvalidEmail:
        return invalidEmailText;
    case SignupRefusal::WeakPassword:
        return weakPasswordText;
    case SignupRefusal::Unavailable:
        break;
    }
    return signUpFailedText;
}
} // namespace

FirebaseAuthCubit::FirebaseAuthCubit(ZeltoFirebaseAuth& auth, ZeltoSnackbar& snackbar,
                                     std::function<void()> pausePlayback, QObject* parent)
    : Cubit(FirebaseAuthInitial{}, parent)
    , m_auth(auth)
    , m_snackbar(snackbar)
    , m_pausePlayback(std::move(pausePlayback))
    , m_lastProblem(auth.problem()) {}

QString FirebaseAuthCubit::accountsNote() const {
    return m_auth.description();
}

QString FirebaseAuthCubit::accountsProblem() const {
    return m_auth.problem();
}

QString FirebaseAuthCubit::userFullName() const {
    return std::visit(
        [](const auto& s) -> QString {
            // A state that carries a user gives that user's name, and any other state gives an
            // empty string.
            if constexpr (requires { s.user; })
                return s.user.fullName;
            else
                return {};
        },
        state());
}

bool FirebaseAuthCubit::signedIn() const {
    // Any state other than the initial one counts as signed in.
    return !is<FirebaseAuthInitial>();
}

void FirebaseAuthCubit::setRunning(int delta) {
    const bool wasBusy = busy();
    m_running += delta;
    // busyChanged fires only when busy() gives a different answer after the count changes.
    if (wasBusy != busy())
        Q_EMIT busyChanged();
    noteAccountsProblem();
}

// The accounts' problem can appear or go with any action (a file read, or set aside).
void FirebaseAuthCubit::noteAccountsProblem() {
    if (const QString problem = accountsProblem(); problem != m_lastProblem) {
        m_lastProblem = problem;
        Q_EMIT accountsProblemChanged();
    }
}

void FirebaseAuthCubit::call() {
    const auto signedIn = m_auth.isSignedIn();
    // An uninitialised service is only logged and leaves the state as it is. A plain "not signed
    // in" answer resets the state to the initial one.
    if (!signedIn || !*signedIn) {
        if (!signedIn)
            qCWarning(lcAccount).noquote() << signedIn.error().message;
        else
            emitState(FirebaseAuthInitial{});
        noteAccountsProblem();
        return;
    }
    whileBusy(m_auth.currentUser(), [this](const Outcome<ZeltoUserDetail>& user) {
        // Only a successful read of the user changes the state. A failure is logged, and the
        // screen stays as it was.
        if (user)
            emitState(UserPreLoggedInState{*user});
        else
            qCWarning(lcAccount).noquote() << user.error().message;
    });
}

void FirebaseAuthCubit::login(const QString& email, const QString& password) {
    whileBusy(m_auth.login(email, password), [this](const auto& user) {
        if (user) {
            emitState(FirebaseAuthSuccessState{*user});
        } else {
            // Every login failure shows the same credentials text, whatever the cause, and returns
            // to the initial state.
            m_snackbar.failure(signInFailedText);
            emitState(FirebaseAuthInitial{});
        }
    });
}

void FirebaseAuthCubit::registerUser(const QString& fullName, const QString& email,
                                     const QString& password) {
    whileBusy(m_auth.signup(email, password, fullName), [this, email](const auto& created) {
        if (created) {
            m_snackbar.success(signUpDoneText);
            // A sign-up does not change the state; the registered signal passes the e-mail on.
            Q_EMIT registered(email);
        } else {
            m_snackbar.failure(signUpFailureText(created.error()));
        }
    });
}

void FirebaseAuthCubit::logOut() {
    whileBusy(m_auth.logOut(), [this](const auto& loggedOut) {
        // Playback is paused whether or not the sign-out worked. A failed sign-out leaves the
        // state unchanged.
        if (m_pausePlayback)
            m_pausePlayback();
        if (loggedOut)
            emitState(FirebaseAuthInitial{});
    });
}

void FirebaseAuthCubit::forgotPassword(const QString& typedEmail) {
    // This is checked before the e-mail, so a backend without e-mail reset never asks the user for
    // an address.
    if (!m_auth.canResetPasswordByEmail()) {
        m_snackbar.info(resetNotOfferedText);
        return;
    }
    // Surrounding spaces are trimmed, so an address made only of spaces counts as empty.
    const QString email = typedEmail.trimmed();
    if (email.isEmpty()) {
        m_snackbar.info(resetNeedsEmailText);
        return;
    }
    whileBusy(m_auth.sendPasswordReset(email), [this, email](const auto& sent) {
        if (sent) {
            // The message names the trimmed address that the reset was sent to.
            m_snackbar.success(resetSentText + email);
        } else {
            qCWarning(lcAccount).noquote() << sent.error().message;
            m_snackbar.failure(resetFailedText);
        }
    });
}
