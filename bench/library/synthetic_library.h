#pragma once

#include "common/platform_error.h"

class LibraryDatabase;

// Stores `count` tracks of made-up music (titles, artists and albums of a few words, some with
// accents; file locations as a music folder holds them) without any file behind them, as a
// large library's database would hold them.
[[nodiscard]] Outcome<void> fillSyntheticLibrary(LibraryDatabase& database, int count);
