#pragma once

#include "platform/secure_storage/keyring_check.h"

#include <QString>

// The lasting message of a run without a usable keyring: what is missing, what to do about it and
// what works meanwhile; empty when the keyring is fine.
QString keyringNotice(const KeyringCheck& check);
