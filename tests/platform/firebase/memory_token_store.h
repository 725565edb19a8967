/*
 * Keeps the saved token in an optional member and counts writes and removes, so tests can tell
 * whether the client touched storage.
 */
#pragma once

#include "platform/firebase/token_store.h"

// A token store in memory that counts what the client asks of it.
class MemoryTokenStore final : public TokenStore {
public:
    explicit MemoryTokenStore(std::optional<FirebaseToken> saved = std::nullopt)
        : m_saved(std::move(saved)) {
        // Called once the token is set; tests construct the store with a token and expect token()
        // to return it.
        loadCurrentToken();
    }

    std::optional<FirebaseToken> read() override { return m_saved; }
    Outcome<void> write(const FirebaseToken& token) override {
        ++writes;
        m_saved = token;
        return {};
    }
    Outcome<void> remove() override {
        ++removes;
        m_saved.reset();
        return {};
    }
    const std::optional<FirebaseToken>& saved() const { return m_saved; }

    // These counters only rise, and read() is not counted.
    int writes = 0;
    int removes = 0;

private:
    std::optional<FirebaseToken> m_saved;
};
