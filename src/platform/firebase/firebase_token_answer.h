#pragma once

#include "firebase_token.h"

#include <QJsonObject>

#include <optional>

// The token in a successful answer of the identity services; none when a field is missing or
// the lifetime is no positive number.
namespace FirebaseTokenAnswer {
// identitytoolkit's sign-in and sign-up ("localId", "idToken", "refreshToken", "expiresIn").
std::optional<FirebaseToken> signIn(const QJsonObject& body);
// securetoken's refresh ("user_id", "id_token", "refresh_token", "expires_in").
std::optional<FirebaseToken> refresh(const QJsonObject& body);
} // namespace FirebaseTokenAnswer
