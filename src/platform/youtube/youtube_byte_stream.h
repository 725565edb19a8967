#pragma once

#include "common/platform_error.h"

#include <QByteArray>
#include <QCoroTask>

// One pull from a byte stream: the next bytes, or the end when they are empty. (A struct of
// its own: a bare QByteArray inside std::expected inside a QCoro task trips g++ 12.)
struct YouTubeChunk {
    QByteArray bytes;
    bool isEnd() const { return bytes.isEmpty(); }
};

// The bytes of one stream, pulled by the reader chunk by chunk. Single reader: await each
// next() before asking again.
class YouTubeByteStream {
public:
    virtual ~YouTubeByteStream() = default;

    // The next chunk, the end once the whole stream has been delivered, or the error that
    // broke it off.
    virtual QCoro::Task<Outcome<YouTubeChunk>> next() = 0;
};
