/*
 * Keeps one reference sample and predicts the next position by adding the wall-clock time elapsed,
 * but only when the reference was advancing.
 */
#include "mpris_jump_detector.h"

#include <utility>

void MprisJumpDetector::rebase(qint64 positionMs, bool advancing, qint64 nowMs) {
    m_last = Sample{positionMs, nowMs, advancing};
}

bool MprisJumpDetector::jumped(qint64 positionMs, bool advancing, qint64 nowMs) {
    const std::optional<Sample> last = std::exchange(m_last, Sample{positionMs, nowMs, advancing});
    if (!last)
        return false;
    // For example, last at 10000 ms taken at 50000, advancing: at 51000 the expected position is
    // 11000. With the default 700 ms tolerance, 11500 is not a jump and 12000 is.
    const qint64 expected = last->positionMs + (last->advancing ? nowMs - last->atMs : 0);
    return qAbs(positionMs - expected) > m_toleranceMs;
}
