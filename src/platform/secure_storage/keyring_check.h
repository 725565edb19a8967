#pragma once

#include <QString>

// Whether the keyring can keep values across runs, checked once at start-up.
enum class KeyringProblem {
    None,
    // No Secret Service (or other keyring) answers on this desktop.
    Missing,
    // The keyring is locked and stayed so: the user refused or dismissed the unlock prompt.
    Locked,
    // The keyring answered with some other error.
    Failing,
};

struct KeyringCheck {
    KeyringProblem problem = KeyringProblem::None;
    // The keyring's own words, for the log and the message; empty when there is no problem.
    QString detail;
};
