/*
 * Implements the paced stream: next sleeps for the pause, then returns up to chunkBytes bytes from
 * m_offset and advances past them; past the end, chunks are empty.
 */
#include "paced_byte_stream.h"

#include <QCoroTimer>

PacedByteStream::PacedByteStream(QByteArray bytes, qsizetype chunkBytes,
                                 std::chrono::milliseconds pause)
    : m_bytes(std::move(bytes))
    , m_chunkBytes(chunkBytes)
    , m_pause(pause) {}

QCoro::Task<Outcome<YouTubeChunk>> PacedByteStream::next() {
    co_await QCoro::sleepFor(m_pause);
    YouTubeChunk chunk{m_bytes.mid(m_offset, m_chunkBytes)};
    m_offset += chunk.bytes.size();
    co_return chunk;
}
