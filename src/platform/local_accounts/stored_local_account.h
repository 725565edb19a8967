#pragma once

#include "local_account.h"

// One entry of the accounts file: the account and its password hash text.
struct StoredLocalAccount {
    LocalAccount account;
    QString passwordHash;
    bool operator==(const StoredLocalAccount&) const = default;
};
