#include "firebase_auth_cubit.h"

#include "zelto_player/core/utils/logging.h"
#include "zelto_player/core/widgets/zelto_snackbar.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

namespace {
const QString signInFailedText = QStringLiteral("invalid login credentials!");
const QString signUpFailedText = QStringLiteral("unable to register. try again later");
const QString signUpDoneText = QStringLiteral("created account successfully. you can login");
} // namespace

FirebaseAuthCubit::FirebaseAuthCubit(ZeltoFirebaseAuth& auth, ZeltoSnackbar& snackbar,
                                     std::function<void()> pauseOrResume, QObject* parent)
    : Cubit(FirebaseAuthInitial{}, parent)
    , m_auth(auth)
    , m_snackbar(snackbar)
    , m_pauseOrResume(std::move(pauseOrResume)) {}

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

void FirebaseAuthCubit::setRunning(int delta) {
    const bool wasBusy = busy();
    m_running += delta;
    if (wasBusy != busy())
        Q_EMIT busyChanged();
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
    if (m_pauseOrResume)
        m_pauseOrResume();
    if (loggedOut)
        emitState(FirebaseAuthInitial{});
    setRunning(-1);
}
