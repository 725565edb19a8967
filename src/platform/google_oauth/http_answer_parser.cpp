/*
 * Parses an HTTP/1.x answer incrementally as its bytes arrive. feed appends to a buffer and
 * repeats step until the answer is complete or more bytes are needed. step moves a stage machine
 * from the status line through the headers to a body framed by Content-Length, chunked coding or
 * connection close, and then through any trailers. The head and the body are each bounded, and a
 * malformed or oversized answer is an error. finishAtClose completes a close-framed body when the
 * connection ends, and keepsConnection then tells whether the connection can carry another
 * request.
 */
#include "http_answer_parser.h"

#include <algorithm>

namespace {
// The status line, the headers and the trailers together; Google's heads are a few KiB.
constexpr qsizetype kHeadLimit = 64 * 1024;
// A chunk-size line: a hexadecimal number and perhaps extensions.
constexpr qsizetype kChunkLineLimit = 1024;

std::unexpected<PlatformError> malformed() {
    return platformError(QStringLiteral("Google sent an answer that could not be read."));
}

std::unexpected<PlatformError> oversized() {
    return platformError(QStringLiteral("Google sent a larger answer than expected."));
}

// Whether a comma-separated header value such as "keep-alive, close" holds the token.
bool hasToken(const QByteArray& list, QByteArrayView token) {
    // Items are trimmed and compared without case, so "keep-alive, Close" holds "close".
    for (const QByteArray& item : list.split(','))
        if (item.trimmed().compare(token, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool isDigits(QByteArrayView text) {
    return !text.isEmpty() &&
           std::ranges::all_of(text, [](char c) { return c >= '0' && c <= '9'; });
}

bool isHexDigits(QByteArrayView text) {
    return !text.isEmpty() && std::ranges::all_of(text, [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    });
}
} // namespace

HttpAnswerParser::HttpAnswerParser(qsizetype bodyLimit)
    : m_bodyLimit(bodyLimit) {}

Outcome<bool> HttpAnswerParser::feed(QByteArrayView bytes) {
    m_input.append(bytes);
    for (;;) {
        // step returns true when it consumed something and can go on, and false when it needs more
        // input. feed therefore returns true once the answer is Done and false to ask for more
        // bytes.
        const Outcome<bool> progressed = step();
        if (!progressed)
            return std::unexpected(progressed.error());
        if (m_stage == Stage::Done)
            return true;
        if (!*progressed)
            return false;
    }
}

bool HttpAnswerParser::finishAtClose() {
    // Only a close-framed body ends with the connection. A length or chunked body that is cut
    // short stays unfinished, and false reports a truncated answer.
    if (m_stage == Stage::Body && m_framing == Framing::UntilClose)
        m_stage = Stage::Done;
    return m_stage == Stage::Done;
}

bool HttpAnswerParser::keepsConnection() const {
    // Bytes beyond the finished answer, or a body framed by the close, rule out reuse.
    if (m_stage != Stage::Done || m_framing == Framing::UntilClose || !m_input.isEmpty())
        return false;
    const QByteArray connection = m_reply.header("Connection");
    if (hasToken(connection, "close"))
        return false;
    // HTTP/1.0 closes unless the peer says otherwise.
    return !m_http10 || hasToken(connection, "keep-alive");
}

std::optional<QByteArray> HttpAnswerParser::takeLine() {
    const qsizetype end = m_input.indexOf('\n');
    if (end < 0)
        return std::nullopt;
    // A bare LF ends a line as well as CRLF; a trailing CR is dropped below.
    QByteArray line = m_input.left(end);
    m_input.remove(0, end + 1);
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

Outcome<bool> HttpAnswerParser::step() {
    switch (m_stage) {
    case Stage::StatusLine:
    case Stage::Headers:
    case Stage::Trailers: {
        const qsizetype before = m_input.size();
        const std::optional<QByteArray> line = takeLine();
        m_headBytes += before - m_input.size();
        // The pending partial line counts too, so a line that never ends fails once the head
        // passes 64 KiB instead of the buffer growing without bound.
        if (m_headBytes + (line ? 0 : m_input.size()) > kHeadLimit)
            return oversized();
        if (!line)
            return false;
        if (m_stage == Stage::StatusLine) {
            if (const Outcome<void> read = readStatusLine(*line); !read)
                return std::unexpected(read.error());
        } else if (m_stage == Stage::Trailers) {
            // Trailer fields carry nothing the answer's reader needs.
            if (line->isEmpty())
                m_stage = Stage::Done;
        } else if (line->isEmpty()) {
            if (const Outcome<void> started = startBody(); !started)
                return std::unexpected(started.error());
        } else if (const Outcome<void> read = readHeader(*line); !read) {
            return std::unexpected(read.error());
        }
        return true;
    }
    case Stage::ChunkSize:
    case Stage::ChunkEnd: {
        const std::optional<QByteArray> line = takeLine();
        // A chunk-size line still without its LF after more than 1024 buffered bytes is malformed.
        if (!line && m_input.size() > kChunkLineLimit)
            return malformed();
        if (!line)
            return false;
        if (m_stage == Stage::ChunkEnd) {
            if (!line->isEmpty())
                return malformed();
            m_stage = Stage::ChunkSize;
            return true;
        }
        const qsizetype extensions = line->indexOf(';');
        // "1A;name=x" gives the size "1A", that is 26 bytes of chunk data.
        const QByteArray size = (extensions < 0 ? *line : line->left(extensions)).trimmed();
        // Fifteen hexadecimal digits at most, so the size fits in a qint64.
        if (!isHexDigits(size) || size.size() > 15)
            return malformed();
        const qint64 length = size.toLongLong(nullptr, 16);
        if (length == 0) {
            m_stage = Stage::Trailers;
            return true;
        }
        // The limit covers the whole decoded body, so many small chunks can exceed it just as one
        // large chunk can.
        if (m_reply.body.size() + length > m_bodyLimit)
            return oversized();
        m_remaining = length;
        m_stage = Stage::ChunkData;
        return true;
    }
    case Stage::Body:
        if (m_framing == Framing::UntilClose) {
            if (m_reply.body.size() + m_input.size() > m_bodyLimit)
                return oversized();
            // Everything buffered is body until the connection closes; returning false waits for
            // more bytes or for finishAtClose.
            m_reply.body += std::exchange(m_input, {});
            return false;
        }
        [[fallthrough]];
    case Stage::ChunkData: {
        // This code is shared by Content-Length bodies and chunk data, with m_remaining counting
        // what is still due. With length 5 and "hel" buffered, it takes 3, leaves 2 and waits.
        const qint64 length = std::min<qint64>(m_remaining, m_input.size());
        m_reply.body += m_input.left(length);
        m_input.remove(0, length);
        m_remaining -= length;
        if (m_remaining > 0)
            return false;
        m_stage = m_stage == Stage::Body ? Stage::Done : Stage::ChunkEnd;
        return true;
    }
    case Stage::Done:
        return false;
    }
    return false;
}

Outcome<void> HttpAnswerParser::readStatusLine(const QByteArray& line) {
    // "HTTP/1.1 308 Resume Incomplete": the reason phrase may be empty or absent.
    if (!line.startsWith("HTTP/1.") || line.size() < 12 || line[8] != ' ' ||
        !isDigits(QByteArrayView(line).sliced(9, 3)) || (line.size() > 12 && line[12] != ' '))
        return malformed();
    // Any minor version other than 0 is treated as persistent by keepsConnection.
    m_http10 = line[7] == '0';
    m_reply = HttpReply{line.mid(9, 3).toInt(), {}, {}};
    m_stage = Stage::Headers;
    return {};
}

Outcome<void> HttpAnswerParser::readHeader(const QByteArray& line) {
    const qsizetype colon = line.indexOf(':');
    const QByteArray name = line.left(colon);
    // A line without a colon, with the colon first, or with whitespace in the name is rejected.
    if (colon <= 0 || name.contains(' ') || name.contains('\t'))
        return malformed();
    m_reply.headers.append({name, line.mid(colon + 1).trimmed()});
    return {};
}

Outcome<void> HttpAnswerParser::startBody() {
    // An interim answer (100 Continue, 103 Early Hints) precedes the real one.
    if (m_reply.status < 200) {
        // The interim answer's headers stay in m_reply until the next status line replaces it.
        m_stage = Stage::StatusLine;
        return {};
    }
    m_framing = Framing::Length;
    // These statuses never carry a body, whatever their headers say.
    if (m_reply.status == 204 || m_reply.status == 304) {
        m_stage = Stage::Done;
        return {};
    }
    const QByteArray codings = m_reply.header("Transfer-Encoding");
    if (!codings.isEmpty()) {
        // Chunked must come last; any other coding runs to the close (RFC 9112, 6.3).
        const bool chunked =
            codings.split(',').last().trimmed().compare("chunked", Qt::CaseInsensitive) == 0;
        // "gzip, chunked" is chunked, while "chunked, gzip" or plain "gzip" runs until close.
        // Content-Length is not looked at in either case.
        m_framing = chunked ? Framing::Chunked : Framing::UntilClose;
        m_stage = chunked ? Stage::ChunkSize : Stage::Body;
        return {};
    }
    std::optional<qint64> length;
    // Every Content-Length header is checked. Each must be at most 18 digits so it fits in qint64,
    // and repeats must agree, so two headers of "10" are accepted.
    for (const auto& [name, value] : std::as_const(m_reply.headers)) {
        if (name.compare("Content-Length", Qt::CaseInsensitive) != 0)
            continue;
        // Differing lengths leave the body's end unknown.
        if (!isDigits(value) || value.size() > 18 || (length && *length != value.toLongLong()))
            return malformed();
        length = value.toLongLong();
    }
    if (!length) {
        m_framing = Framing::UntilClose;
        m_stage = Stage::Body;
        return {};
    }
    if (*length > m_bodyLimit)
        return oversized();
    m_remaining = *length;
    m_stage = *length == 0 ? Stage::Done : Stage::Body;
    return {};
}
