#pragma once

#include <QtGlobal>

struct HttpReply;

// The bytes Drive holds of a resumable upload, from a 308 answer's "Range: bytes=0-N"; 0
// without the header.
qint64 driveUploadReceivedBytes(const HttpReply& reply);
