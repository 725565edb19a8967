#pragma once

#include <QString>

// Addresses are compared as a person would: surrounding spaces and letter case do not count.
bool sameEmailAddress(const QString& a, const QString& b);
// Something before and after one "@", and no spaces inside (after trimming).
bool looksLikeEmailAddress(const QString& address);
