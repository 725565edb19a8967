#pragma once

#include "hive_store.h"
#include "zelto_player/core/config/app_config.h"
#include "zelto_player/features/firebase_auth/domain/usecases/zelto_firebase_auth.h"

#include <QNetworkAccessManager>

#include <memory>

class FirebaseAuthClient;
class FirestoreClient;
class SecureStorage;

// The account over our Firebase REST client: the token store is the encrypted box, profiles
// are the Firestore documents "users"/<user id>.
class ZeltoFirebaseAuthImpl final : public ZeltoFirebaseAuth {
public:
    ZeltoFirebaseAuthImpl(AppConfig config, SecureStorage& storage,
                          QString boxDirectory = HiveStore::defaultBoxDirectory(),
                          int requestTimeoutMs = 30000);
    ~ZeltoFirebaseAuthImpl() override;

    QCoro::Task<Outcome<void>> initialize() override;
    Outcome<bool> isSignedIn() const override;
    QCoro::Task<Outcome<ZeltoUserDetail>> currentUser() override;
    QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>> login(QString email,
                                                                 QString password) override;
    QCoro::Task<Result<bool, FirebaseFailures>> signup(QString email, QString password,
                                                       QString fullName) override;
    QCoro::Task<Result<bool, FirebaseFailures>> logOut() override;
    QCoro::Task<Result<ZeltoUserDetail, FirebaseFailures>>
    getOrcreateUserDetail(QString userId, std::optional<QString> fullName) override;

private:
    QCoro::Task<Outcome<ZeltoUserDetail>> profileOf(QString userId,
                                                    std::optional<QString> fullName);

    AppConfig m_config;
    SecureStorage& m_storage;
    QString m_boxDirectory;
    int m_requestTimeoutMs;
    QNetworkAccessManager m_network;
    std::unique_ptr<HiveStore> m_tokenStore;
    std::unique_ptr<FirebaseAuthClient> m_auth;
    std::unique_ptr<FirestoreClient> m_firestore;
    bool m_initializing = false;
};
