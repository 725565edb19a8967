#pragma once

#include "platform/youtube/youtube_byte_stream.h"

#include <chrono>

// Hands out the given bytes in small chunks with a pause before each, as a network stream
// arrives, so a kill can land while the file is half written.
class PacedByteStream final : public YouTubeByteStream {
public:
    PacedByteStream(QByteArray bytes, qsizetype chunkBytes, std::chrono::milliseconds pause);

    QCoro::Task<Outcome<YouTubeChunk>> next() override;

private:
    QByteArray m_bytes;
    qsizetype m_chunkBytes;
    std::chrono::milliseconds m_pause;
    qsizetype m_offset = 0;
};
