#pragma once

#include <QtGlobal>

#include <optional>

// Tells a jump of the play position (a seek, wherever it came from) from its steady advance:
// each position is compared with where the last one would be by now.
class MprisJumpDetector {
public:
    explicit MprisJumpDetector(qint64 toleranceMs = 700)
        : m_toleranceMs(toleranceMs) {}

    // Takes `positionMs` at `nowMs` as the new reference, with no verdict (a new track, a pause).
    void rebase(qint64 positionMs, bool advancing, qint64 nowMs);
    // Whether `positionMs` at `nowMs` is further from the expected position than the tolerance;
    // the position becomes the new reference. The first position after a reset is no jump.
    bool jumped(qint64 positionMs, bool advancing, qint64 nowMs);
    void reset() { m_last.reset(); }

private:
    struct Sample {
        qint64 positionMs;
        qint64 atMs;
        bool advancing;
    };

    qint64 m_toleranceMs;
    std::optional<Sample> m_last;
};
