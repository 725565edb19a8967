#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <chrono>
#include <optional>

// Reads the "key=value" lines that ffmpeg writes with "-progress": how far into the output it
// has come, and whether it has finished. The text may arrive cut at any byte.
class FfmpegProgress {
public:
    void feed(QByteArrayView text);

    // The output time reached ("out_time_us"); nothing before ffmpeg has told one.
    std::optional<std::chrono::microseconds> position() const { return m_position; }
    // ffmpeg wrote its last block ("progress=end").
    bool ended() const { return m_ended; }
    // The share of `duration` reached, from 0 to 1; nothing when either is unknown.
    std::optional<double> fractionOf(std::chrono::microseconds duration) const;

private:
    void readLine(QByteArrayView line);

    QByteArray m_partialLine;
    std::optional<std::chrono::microseconds> m_position;
    bool m_ended = false;
};
