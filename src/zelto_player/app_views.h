#pragma once

#include <QUrl>

// Where the app's QML views live: for the start-up, which loads the root and has the account
// gate's page compiled ahead, and for the gate itself.
namespace AppViews {

inline QUrl root() {
    return QUrl(QStringLiteral("qrc:/ZeltoMusic/qml/Main.qml"));
}

// The sign-in screen, or the signed-in layout.
inline QUrl accountPage(bool signedIn) {
    return QUrl(signedIn
                    ? QStringLiteral("qrc:/ZeltoMusic/qml/LandingPage.qml")
                    : QStringLiteral("qrc:/ZeltoMusic/features/firebase_auth/presentation/pages/"
                                     "LoginPage.qml"));
}

} // namespace AppViews
