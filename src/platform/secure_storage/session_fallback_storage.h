#pragma once

#include "keychain_secure_storage.h"
#include "memory_secure_storage.h"

// The keyring when it can be used, else values held in memory for this run: nothing secret is
// ever written in the clear, and a keyring that appears later is used from the next start on,
// with what it held before untouched. Until `open` has answered, operations go to the keyring.
class SessionFallbackStorage final : public SecureStorage {
public:
    explicit SessionFallbackStorage(QString keyringService);

    // Checks the keyring once; on any problem the values of this run stay in memory.
    QCoro::Task<KeyringCheck> open();
    // The problem `open` found; none before it has run.
    const KeyringCheck& keyringCheck() const { return m_check; }

    QCoro::Task<Outcome<std::optional<QString>>> read(QString key) override;
    QCoro::Task<Outcome<void>> write(QString key, QString value) override;
    QCoro::Task<Outcome<void>> remove(QString key) override;
    QCoro::Task<Outcome<bool>> containsKey(QString key) override;
    bool keepsValuesAcrossRuns() const override { return active().keepsValuesAcrossRuns(); }

private:
    SecureStorage& active() const;

    std::unique_ptr<KeychainSecureStorage> m_keyring;
    std::unique_ptr<MemorySecureStorage> m_memory;
    KeyringCheck m_check;
};
