#pragma once

#include "firebase_auth_state.h"
#include "zelto_player/core/cubit/cubit.h"

#include <QCoroTask>

#include <functional>

class ZeltoFirebaseAuth;
class ZeltoSnackbar;

// The account's state holder: who is signed in, and sign-in, sign-up and sign-out on behalf of
// the screens. Actions run in the background; `busy` is true while any of them is under way.
class FirebaseAuthCubit : public Cubit<FirebaseAuthState> {
    Q_OBJECT
    Q_PROPERTY(QString userFullName READ userFullName NOTIFY stateChanged)
    Q_PROPERTY(bool signedIn READ signedIn NOTIFY stateChanged)
    Q_PROPERTY(Status status READ status NOTIFY stateChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    // What kind of account this is, in one line for the sign-in screen.
    Q_PROPERTY(QString accountsNote READ accountsNote CONSTANT)
    // Why accounts cannot be used right now; empty when they can.
    Q_PROPERTY(QString accountsProblem READ accountsProblem NOTIFY accountsProblemChanged)

public:
    // FirebaseAuthInitial, UserPreLoggedInState, FirebaseAuthSuccessState.
    enum class Status { SignedOut, SignedInAtStart, SignedInNow };
    Q_ENUM(Status)

    // pausePlayback pauses the player if it plays; it runs on every sign-out.
    FirebaseAuthCubit(ZeltoFirebaseAuth& auth, ZeltoSnackbar& snackbar,
                      std::function<void()> pausePlayback, QObject* parent = nullptr);

    QString userFullName() const;
    bool signedIn() const;
    Status status() const { return statusOf<Status>(); }
    bool busy() const { return m_running > 0; }
    QString accountsNote() const;
    QString accountsProblem() const;

    Q_INVOKABLE void call();
    Q_INVOKABLE void login(const QString& email, const QString& password);
    Q_INVOKABLE void registerUser(const QString& fullName, const QString& email,
                                  const QString& password);
    Q_INVOKABLE void logOut();
    // Sends the password-reset e-mail where the accounts allow it, else says why not.
    Q_INVOKABLE void forgotPassword(const QString& typedEmail);

Q_SIGNALS:
    void busyChanged();
    // An account was created for this address: the sign-in form takes it.
    void registered(const QString& email);
    void accountsProblemChanged();

private:
    // Runs the account work to its end; `done` gets its answer only while this holder exists,
    // and `busy` covers the wait.
    template <typename T, typename Done> void whileBusy(QCoro::Task<T> work, Done done) {
        setRunning(1);
        QCoro::connect(std::move(work), this, [this, done = std::move(done)](const T& answer) {
            done(answer);
            setRunning(-1);
        });
    }
    void setRunning(int delta);
    void noteAccountsProblem();

    ZeltoFirebaseAuth& m_auth;
    ZeltoSnackbar& m_snackbar;
    std::function<void()> m_pausePlayback;
    int m_running = 0;
    QString m_lastProblem;
};
