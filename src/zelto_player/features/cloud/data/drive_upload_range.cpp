#include "drive_upload_range.h"

#include "platform/google_oauth/authenticated_http_client.h"

qint64 driveUploadReceivedBytes(const HttpReply& reply) {
    const QByteArray range = reply.header("Range");
    const qsizetype dash = range.indexOf('-');
    if (!range.startsWith("bytes=") || dash < 0)
        return 0;
    bool isNumber = false;
    const qint64 last = range.mid(dash + 1).toLongLong(&isNumber);
    return isNumber ? last + 1 : 0;
}
