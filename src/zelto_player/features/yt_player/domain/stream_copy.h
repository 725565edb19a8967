#pragma once

#include "download_progress.h"

#include "common/platform_error.h"
#include "platform/youtube/youtube_byte_stream.h"

#include <QCoroTask>
#include <QIODevice>

// Reads the stream to its end into `file`, reporting the download's progress against
// `expectedBytes` (when above 0). Fails when the stream breaks, the file cannot be written,
// more than `maxBytes` arrive, or the control calls it off.
QCoro::Task<Outcome<void>> copyStream(YouTubeByteStream& stream, QIODevice& file,
                                      qint64 expectedBytes, qint64 maxBytes,
                                      const DownloadControl& control);
