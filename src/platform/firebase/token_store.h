#pragma once

#include "common/platform_error.h"
#include "firebase_token.h"

#include <optional>

// Where the auth client keeps its token between runs. The base holds the current token; a
// subclass persists it. A present token means a signed-in user.
class TokenStore {
public:
    virtual ~TokenStore() = default;

    const std::optional<FirebaseToken>& token() const { return m_token; }
    bool hasToken() const { return m_token.has_value(); }

    // Keeps the token as current and persists it; a failed write is logged, the session goes on.
    void setToken(FirebaseToken token);
    // Forgets the current token and removes the persisted one; fails when it stays on disk.
    [[nodiscard]] Outcome<void> clear();

    virtual std::optional<FirebaseToken> read() = 0;
    [[nodiscard]] virtual Outcome<void> write(const FirebaseToken& token) = 0;
    [[nodiscard]] virtual Outcome<void> remove() = 0;

protected:
    // Takes the persisted token as current; subclasses call it once they are ready to read.
    void loadCurrentToken() { m_token = read(); }

private:
    std::optional<FirebaseToken> m_token;
};
