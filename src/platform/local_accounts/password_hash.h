#pragma once

#include "common/platform_error.h"
#include "scrypt_parameters.h"

#include <QString>

// Passwords are kept only as salted scrypt hashes in the text form of scrypt_hash_text.h.
// One hash costs a noticeable fraction of a second by design: see password_hash_async.h.

// A new random salt and the derived key, encoded with the parameters.
[[nodiscard]] Outcome<QString>
hashPassword(const QString& password, ScryptParameters parameters = defaultScryptParameters());
// Recomputes with the salt and parameters read from the text and compares in constant time.
// False for any text that is not a valid hash of ours.
bool verifyPassword(const QString& password, const QString& encoded);
// True when the stored hash is cheaper than the current parameters in any respect (or unreadable),
// so it should be replaced after the next successful sign-in.
bool needsRehash(const QString& encoded, ScryptParameters current);
