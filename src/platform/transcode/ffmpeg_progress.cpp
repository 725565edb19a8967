/*
 * Follows ffmpeg's key=value progress output as it arrives in chunks. feed cuts whole lines off a
 * buffer and keeps the unfinished tail for the next chunk. readLine takes the output position and
 * the end flag from those lines, and fractionOf turns them into a share of a duration.
 */
#include "ffmpeg_progress.h"

#include <algorithm>

void FfmpegProgress::feed(QByteArrayView text) {
    m_partialLine.append(text);
    qsizetype start = 0;
    for (qsizetype end = m_partialLine.indexOf('\n'); end >= 0;
         end = m_partialLine.indexOf('\n', start)) {
        readLine(QByteArrayView(m_partialLine).sliced(start, end - start).trimmed());
        start = end + 1;
    }
    m_partialLine.remove(0, start);
}

void FfmpegProgress::readLine(QByteArrayView line) {
    const qsizetype equals = line.indexOf('=');
    if (equals < 0)
        return;
    const QByteArrayView key = line.first(equals);
    const QByteArrayView value = line.sliced(equals + 1);
    if (key == "out_time_us") {
        // "N/A" until the first packet is written.
        bool isNumber = false;
        const qint64 microseconds = value.toLongLong(&isNumber);
        if (isNumber && microseconds >= 0)
            m_position = std::chrono::microseconds(microseconds);
    } else if (key == "progress") {
        m_ended = value == "end";
    }
}

std::optional<double> FfmpegProgress::fractionOf(std::chrono::microseconds duration) const {
    if (m_ended)
        return 1.0;
    if (!m_position || duration.count() <= 0)
        return std::nullopt;
    // E.g. 30 000 000 µs out of 120 000 000 gives 0.25; a position past the duration stays at 1.
    return std::clamp(double(m_position->count()) / double(duration.count()), 0.0, 1.0);
}
