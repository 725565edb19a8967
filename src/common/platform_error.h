#pragma once

#include <QString>

#include <expected>

// An error of a platform component (storage, network, file system) that reaches the caller
// instead of a failure record. The text is a clear sentence fit to log or show.
struct PlatformError {
    QString message;
    // The service could not be reached at all (no answer), as opposed to an answer refusing.
    bool unreachable = false;
    // The service's own name for a refusal, as identity services give it ("EMAIL_EXISTS"); empty
    // when it gave none.
    QString code;
    bool operator==(const PlatformError&) const = default;
};

template <typename T> using Outcome = std::expected<T, PlatformError>;

inline std::unexpected<PlatformError> platformError(QString message) {
    return std::unexpected(PlatformError{std::move(message)});
}

inline std::unexpected<PlatformError> unreachableError(QString message) {
    return std::unexpected(PlatformError{std::move(message), true});
}
