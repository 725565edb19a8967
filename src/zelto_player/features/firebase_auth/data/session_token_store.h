#pragma once

#include "platform/firebase/token_store.h"

// A token store that keeps the session for this run only (the base holds it): used where no
// keyring can keep the token box's key, so the session is never written to disk.
class SessionTokenStore final : public TokenStore {
public:
    std::optional<FirebaseToken> read() override { return token(); }
    [[nodiscard]] Outcome<void> write(const FirebaseToken&) override { return {}; }
    [[nodiscard]] Outcome<void> remove() override { return {}; }
};
