#pragma once

#include "youtube_byte_stream.h"
#include "youtube_records.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QUrl>

#include <coroutine>
#include <memory>
#include <optional>

class QNetworkAccessManager;

// Reads a stream over HTTP as a series of Range requests of a fixed length (YouTube throttles
// one long request), handing out the bytes as they arrive. The next range is asked for as soon
// as the current one has answered, so the transfer does not pause between ranges. A server that
// ignores the range and answers 200 is read whole.
class HttpRangeByteStream : public YouTubeByteStream {
public:
    // Every range request carries `headers`.
    HttpRangeByteStream(QNetworkAccessManager& network, QUrl url, qint64 rangeBytes,
                        HttpHeaders headers = {});
    ~HttpRangeByteStream() override;

    QCoro::Task<Outcome<YouTubeChunk>> next() override;

private:
    struct ReplyDeleter {
        void operator()(QNetworkReply* reply) const;
    };

    // Suspends next() until the current reply has news (bytes or its end).
    struct Wakeup {
        HttpRangeByteStream& stream;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting) noexcept { stream.m_waiting = waiting; }
        void await_resume() const noexcept {}
    };

    using Reply = std::unique_ptr<QNetworkReply, ReplyDeleter>;

    Reply requestRange(qint64 from);
    void startRange(Reply reply, qint64 from);
    void wake();
    // Checks the answer's status and Content-Range once its headers are in.
    [[nodiscard]] Outcome<void> acceptHeaders();
    // Called when the current reply has finished: moves on to the next range or ends.
    [[nodiscard]] Outcome<void> finishRange();
    std::unexpected<PlatformError> fail(QString message);

    QNetworkAccessManager& m_network;
    QUrl m_url;
    qint64 m_rangeBytes;
    HttpHeaders m_headers;
    qint64 m_offset = 0;     // bytes handed out so far
    qint64 m_rangeStart = 0; // offset at which the current reply began
    qint64 m_total = -1;     // the stream's full length, once a server has told it
    bool m_headersChecked = false;
    bool m_wholeBody = false; // the server ignored the range and sends everything at once
    bool m_ended = false;
    std::optional<PlatformError> m_error; // once broken, every later next() reports it
    QByteArray m_buffer;                  // the last chunk handed out
    Reply m_reply;
    Reply m_nextReply; // the following range, already asked for
    std::coroutine_handle<> m_waiting;
};
