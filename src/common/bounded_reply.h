#pragma once

#include "platform_error.h"

#include <QByteArray>
#include <QCoroTask>

class QNetworkReply;

// The most of a JSON or text answer that is read into memory.
inline constexpr qint64 kMaxJsonAnswerBytes = 8 * 1024 * 1024;

// Waits for the reply to finish and gives its body, holding at most `maxBytes` of it: once the
// announced length or the bytes received pass the cap, the reply is aborted and the result is
// an error (a fast server would otherwise fill the memory before any time-out fires). A
// transport failure is no error here; the caller reads it from the reply.
[[nodiscard]] QCoro::Task<Outcome<QByteArray>> readBoundedBody(QNetworkReply& reply,
                                                               qint64 maxBytes);

// GCC 12 takes std::expected's comparison for QCoro's debug check "handle != nullptr" on this
// task and fails to compile; this exact match is chosen instead.
inline bool
operator==(std::coroutine_handle<QCoro::detail::TaskPromise<Outcome<QByteArray>>> handle,
           std::nullptr_t) {
    return !handle;
}
