#include "drive_upload_range.h"

#include "platform/google_oauth/authenticated_http_client.h"

#include <algorithm>
#include <limits>

qint64 driveUploadReceivedBytes(const HttpReply& reply) {
    const QByteArray range = reply.header("Range");
    const qsizetype dash = range.indexOf('-');
    if (!range.startsWith("bytes=") || dash < 0)
        return 0;
    // Only plain digits: a sign or a value at the top of the range would give a position
    // before the start or past any file.
    const QByteArray digits = range.mid(dash + 1);
    if (digits.isEmpty() ||
        !std::ranges::all_of(digits, [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    bool fits = false;
    const qint64 last = digits.toLongLong(&fits);
    return fits && last < std::numeric_limits<qint64>::max() ? last + 1 : 0;
}
