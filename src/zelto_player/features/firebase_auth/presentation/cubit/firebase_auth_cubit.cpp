#include "firebase_auth_cubit.h"

#include "common/logging.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

namespace {
const QString signInFailedText = QStringLiteral("invalid login credentials!");
const QString signUpFailedText = QStringLiteral("unable to register. try again later");
const QString signUpDoneText = QStringLiteral("created account successfully. you can login");
const QString resetNeedsEmailText =
    QStringLiteral("type your email above, then tap \"forgot password?\" again");
const QString resetSentText = QStringLiteral("a password reset email was sent to ");
const QString resetFailedText =
    QStringLiteral("the password reset email could not be sent. check the address and try again");
const QString resetNotOfferedText =
    QStringLiteral("a password of an account on this computer cannot be reset by email");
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
            if constexpr (requires { s.user; })
                return s.user.fullName;
            else
                return {};
        },
        state());
}

bool FirebaseAuthCubit::signedIn() const {
    return !is<FirebaseAuthInitial>();
}

// The accounts' problem can appear or go with any action (a file read, or set aside).
void FirebaseAuthCubit::setRunning(int delta) {
    const bool wasBusy = busy();
    m_running += delta;
    if (wasBusy != busy())
        Q_EMIT busyChanged();
    if (const QString problem = accountsProblem(); problem != m_lastProblem) {
        m_lastProblem = problem;
        Q_EMIT accountsProblemChanged();
    }
}

// Each action's task finishes on its own after the call returns.
void FirebaseAuthCubit::call() {
    runCall();
}

void FirebaseAuthCubit::login(const QString& email, const QString& password) {
    runLogin(email, password);
}

void FirebaseAuthCubit::registerUser(const QString& fullName, const QString& email,
                                     const QString& password) {
    runRegister(fullName, email, password);
}

void FirebaseAuthCubit::logOut() {
    runLogOut();
}

void FirebaseAuthCubit::forgotPassword(const QString& email) {
    runForgotPassword(email.trimmed());
}

QCoro::Task<> FirebaseAuthCubit::runCall() {
    setRunning(1);
    const auto signedIn = m_auth.isSignedIn();
    if (!signedIn) {
        qCWarning(lcAccount).noquote() << signedIn.error().message;
    } else if (!*signedIn) {
        emitState(FirebaseAuthInitial{});
    } else if (const auto user = co_await m_auth.currentUser(); user) {
        emitState(UserPreLoggedInState{*user});
    } else {
        qCWarning(lcAccount).noquote() << user.error().message;
    }
    setRunning(-1);
}

QCoro::Task<> FirebaseAuthCubit::runLogin(QString email, QString password) {
    setRunning(1);
    const auto user = co_await m_auth.login(std::move(email), std::move(password));
    if (user) {
        emitState(FirebaseAuthSuccessState{*user});
    } else {
        m_snackbar.failure(signInFailedText);
        emitState(FirebaseAuthInitial{});
    }
    setRunning(-1);
}

QCoro::Task<> FirebaseAuthCubit::runRegister(QString fullName, QString email, QString password) {
    setRunning(1);
    const auto created =
        co_await m_auth.signup(std::move(email), std::move(password), std::move(fullName));
    if (created)
        m_snackbar.success(signUpDoneText);
    else
        m_snackbar.failure(signUpFailedText);
    setRunning(-1);
}

QCoro::Task<> FirebaseAuthCubit::runLogOut() {
    setRunning(1);
    const auto loggedOut = co_await m_auth.logOut();
    if (m_pausePlayback)
        m_pausePlayback();
    if (loggedOut)
        emitState(FirebaseAuthInitial{});
    setRunning(-1);
}

QCoro::Task<> FirebaseAuthCubit::runForgotPassword(QString email) {
    if (!m_auth.canResetPasswordByEmail()) {
        m_snackbar.info(resetNotOfferedText);
        co_return;
    }
    if (email.isEmpty()) {
        m_snackbar.info(resetNeedsEmailText);
        co_return;
    }
    setRunning(1);
    const auto sent = co_await m_auth.sendPasswordReset(email);
    if (sent) {
        m_snackbar.success(resetSentText + email);
    } else {
        qCWarning(lcAccount).noquote() << sent.error().message;
        m_snackbar.failure(resetFailedText);
    }
    setRunning(-1);
}
