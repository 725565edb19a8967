#pragma once

#include <QString>

// The signed-in account as the identity service reports it.
struct FirebaseUser {
    QString id;
    QString email;
    bool operator==(const FirebaseUser&) const = default;
};
