#pragma once

#include "../../tests/app/running_app.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

#include <QQuickItem>

// Makes a local account and signs in with it through the sign-in form, as a user does. Empty
// once the signed-in layout is up, else what went wrong.
inline QString signInAsNewUser(RunningApp& app) {
    const QString email = QStringLiteral("bench@example.test");
    const QString password = QStringLiteral("bench-password");
    if (!awaitTask(app.container().firebaseAuth().signup(email, password, QStringLiteral("B"))) ||
        !awaitTask(app.container().firebaseAuth().logOut()))
        return QStringLiteral("the bench account could not be made");
    QQuickItem* panel = app.shown(QStringLiteral("loginPanel"));
    app.shown(QStringLiteral("field:email"), panel)->setProperty("text", email);
    app.shown(QStringLiteral("field:password"), panel)->setProperty("text", password);
    app.ui().click(app.shown(QStringLiteral("loginSubmit"), panel));
    if (!app.shown(QStringLiteral("landingPage")))
        return QStringLiteral("the sign-in did not reach the signed-in layout");
    return {};
}

// The app as started, signed in as a new user: empty when both went well, else what went wrong.
inline QString startedAndSignedIn(RunningApp& app) {
    if (!app.problem().isEmpty())
        return QStringLiteral("the app did not start: ") + app.problem();
    return signInAsNewUser(app);
}
