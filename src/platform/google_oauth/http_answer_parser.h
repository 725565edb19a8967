#pragma once

#include "authenticated_http_client.h"

#include "common/platform_error.h"

#include <QByteArray>
#include <QByteArrayView>

#include <optional>

// Reads one HTTP/1.1 answer as its bytes arrive: the status line, the headers and the body,
// framed by Content-Length, by chunked transfer coding or by the end of the connection
// (RFC 9112). Interim 1xx answers are skipped. The head and the body have upper bounds, so
// a peer cannot make it hold more than a small answer.
class HttpAnswerParser {
public:
    explicit HttpAnswerParser(qsizetype bodyLimit);

    // Takes the next bytes; true once the whole answer is in. A malformed or oversized answer
    // is an error, after which the connection is of no further use.
    [[nodiscard]] Outcome<bool> feed(QByteArrayView bytes);
    // The peer closed the connection: true when that ends the answer (a body that runs to the
    // close), false when the answer was cut short.
    bool finishAtClose();

    HttpReply reply() const { return m_reply; }
    // The connection may carry the next request: the peer did not ask to close it, the body
    // did not run to the close, and nothing followed the answer.
    bool keepsConnection() const;

private:
    enum class Stage { StatusLine, Headers, Body, ChunkSize, ChunkData, ChunkEnd, Trailers, Done };
    enum class Framing { Length, Chunked, UntilClose };

    // The next line without its CR LF; empty optional while it has not fully arrived.
    std::optional<QByteArray> takeLine();
    [[nodiscard]] Outcome<void> readStatusLine(const QByteArray& line);
    [[nodiscard]] Outcome<void> readHeader(const QByteArray& line);
    // After the blank line that ends the headers: how the body is framed.
    [[nodiscard]] Outcome<void> startBody();
    [[nodiscard]] Outcome<bool> step();

    qsizetype m_bodyLimit;
    QByteArray m_input;
    qsizetype m_headBytes = 0;
    Stage m_stage = Stage::StatusLine;
    Framing m_framing = Framing::Length;
    bool m_http10 = false;
    qint64 m_remaining = 0; // of the body (Length) or of the current chunk
    HttpReply m_reply;
};
