#pragma once

#include "firebase_user.h"
#include "id_token_source.h"
#include "token_store.h"

#include <QNetworkAccessManager>
#include <QUrl>

// Where and how the identity services are reached. The API key travels in a header, never in
// an address, so it cannot end up in a logged URL.
struct FirebaseAuthEndpoints {
    QUrl identityToolkitBase;
    QUrl secureTokenBase;
    QString apiKey;
    int timeoutMs = 30000;
};

// E-mail/password accounts over the identitytoolkit v1 and securetoken v1 REST APIs. Every new
// token goes to the token store; a refresh the service rejects signs the user out.
class FirebaseAuthClient final : public IdTokenSource {
public:
    FirebaseAuthClient(QNetworkAccessManager& network, FirebaseAuthEndpoints endpoints,
                       TokenStore& store);

    bool isSignedIn() const { return m_store.hasToken(); }

    QCoro::Task<Outcome<FirebaseUser>> signIn(QString email, QString password);
    QCoro::Task<Outcome<FirebaseUser>> signUp(QString email, QString password);
    // The signed-in account as the service knows it now (renews the token when needed).
    QCoro::Task<Outcome<FirebaseUser>> getUser();
    QCoro::Task<Outcome<QString>> idToken() override;
    // Asks the service to send its password-reset e-mail to the address.
    QCoro::Task<Outcome<void>> sendPasswordResetEmail(QString email);
    // Forgets the token; fails only when the stored copy could not be removed.
    [[nodiscard]] Outcome<void> signOut();

private:
    QCoro::Task<Outcome<FirebaseUser>> signInWith(QString method, QString email, QString password);
    QCoro::Task<Outcome<void>> refresh();
    QNetworkRequest request(const QUrl& base, const QString& path,
                            const QByteArray& contentType) const;

    QNetworkAccessManager& m_network;
    FirebaseAuthEndpoints m_endpoints;
    TokenStore& m_store;
};
