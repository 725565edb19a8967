#pragma once

#include "platform/encrypted_box/encrypted_box_store.h"
#include "platform/firebase/token_store.h"

#include <QCoroTask>

#include <memory>

class SecureStorage;

// The auth client's token store: one entry, "auth_token", in the encrypted box "~@~", whose
// 32-byte key lives in the secure storage under "encryptionKey" (base64url, padded).
class HiveStore final : public TokenStore {
public:
    // A per-user private directory: <app local data>/zelto_music.
    static QString defaultBoxDirectory();

    // Creates the key on the first run, opens the box and loads the stored token.
    static QCoro::Task<Outcome<HiveStore>> create(SecureStorage& storage, QString boxDirectory);

    std::optional<FirebaseToken> read() override;
    [[nodiscard]] Outcome<void> write(const FirebaseToken& token) override;
    [[nodiscard]] Outcome<void> remove() override;

private:
    HiveStore(std::unique_ptr<EncryptedBoxStore> store, EncryptedBox* box);

    std::unique_ptr<EncryptedBoxStore> m_store;
    EncryptedBox* m_box;
};
