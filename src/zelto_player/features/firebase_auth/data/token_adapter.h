#pragma once

#include "platform/encrypted_box/box_adapter.h"
#include "platform/firebase/firebase_token.h"

// Stores the sign-in token as a map of four texts: "userId", "idToken", "refreshToken" and
// "expiry" (local time, ISO-8601).
class TokenAdapter final : public TypedBoxAdapter<FirebaseToken> {
public:
    static constexpr quint8 id = 42;

    quint8 typeId() const override { return id; }
    QByteArray write(const FirebaseToken& token) const override;
    std::optional<FirebaseToken> read(const QByteArray& bytes) const override;
};
