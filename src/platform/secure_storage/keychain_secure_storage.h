#pragma once

#include "keyring_check.h"
#include "secure_storage.h"

#include <QObject>
#include <QPointer>
#include <QQueue>

namespace QKeychain {
class Job;
}

// SecureStorage over QtKeychain (Secret Service, Credential Manager, Keychain). Never falls
// back to a plaintext file: without a keyring every operation fails with a clear error.
class KeychainSecureStorage final : public QObject, public SecureStorage {
    Q_OBJECT

public:
    explicit KeychainSecureStorage(QString service, QObject* parent = nullptr);

    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<void>> write(QString key, QString value) override;
    QCoro::Task<Outcome<void>> remove(QString key) override;
    QCoro::Task<Outcome<bool>> containsKey(QString key) override;
    bool keepsValuesAcrossRuns() const override { return true; }

    // Whether values can be read and written: a locked keyring asks the user to unlock it here.
    QCoro::Task<KeyringCheck> check();

private:
    // Queues the job behind the ones issued before it and waits until it has finished.
    QCoro::Task<void> run(QKeychain::Job* job);
    void startNext();

    QString m_service;
    QQueue<QPointer<QKeychain::Job>> m_pending;
    bool m_running = false;
};
