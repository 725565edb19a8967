/*
 * The library screen's state; only the initial one exists so far.
 */
#pragma once

#include <variant>

struct LibraryInitial {
    static constexpr const char* name = "LibraryInitial";
    bool operator==(const LibraryInitial&) const = default;
};

using LibraryState = std::variant<LibraryInitial>;
