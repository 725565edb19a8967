#pragma once

#include "zelto_player/features/firebase_auth/domain/zelto_user_detail.h"

#include <variant>

// Nobody signed in, or not settled yet: the sign-in screen is shown.
struct FirebaseAuthInitial {
    static constexpr const char* name = "FirebaseAuthInitial";
    bool operator==(const FirebaseAuthInitial&) const = default;
};

// A user was already signed in when the application started.
struct UserPreLoggedInState {
    static constexpr const char* name = "UserPreLoggedInState";
    ZeltoUserDetail user;
    bool operator==(const UserPreLoggedInState&) const = default;
};

// The user has just signed in on the sign-in screen.
struct FirebaseAuthSuccessState {
    static constexpr const char* name = "FirebaseAuthSuccessState";
    ZeltoUserDetail user;
    bool operator==(const FirebaseAuthSuccessState&) const = default;
};

using FirebaseAuthState =
    std::variant<FirebaseAuthInitial, UserPreLoggedInState, FirebaseAuthSuccessState>;
