#pragma once

#include <QtGlobal>

// The cost of one scrypt hash: n (a power of two) sets memory and time, r the block size,
// p the parallel lanes. They are stored with each hash, so raising them later keeps old hashes
// valid.
struct ScryptParameters {
    quint64 n = 0;
    quint32 r = 0;
    quint32 p = 0;
    bool operator==(const ScryptParameters&) const = default;
};

// Tuned so one hash takes 100-300 ms on a small two-core machine: n = 2^16 (64 MiB) takes
// about 190 ms there, 2^15 under 100 ms.
constexpr ScryptParameters defaultScryptParameters() {
    return {quint64(1) << 16, 8, 1};
}

// The memory scrypt needs for these parameters, in bytes.
constexpr quint64 scryptMemoryBytes(ScryptParameters parameters) {
    return 128 * quint64(parameters.r) * (parameters.n + 2 + parameters.p);
}

// False for values no hash of ours uses and that would cost absurd time or memory (a damaged or
// hostile stored text): n not a power of two or above 2^20, r*p above 64, more than about 1 GiB.
constexpr bool withinScryptLimits(ScryptParameters parameters) {
    const bool nIsPowerOfTwo = parameters.n >= 2 && (parameters.n & (parameters.n - 1)) == 0;
    return nIsPowerOfTwo && parameters.n <= (quint64(1) << 20) && parameters.r >= 1 &&
           parameters.p >= 1 && quint64(parameters.r) * parameters.p <= 64 &&
           scryptMemoryBytes(parameters) <= (quint64(1) << 30) + (quint64(1) << 20);
}
