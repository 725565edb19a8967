#pragma once

#include "common/media_request.h"
#include "common/platform_error.h"

#include <QCoroTask>
#include <QString>

class QNetworkAccessManager;

// Fetches a Drive file's media into `path`, streamed to disk, and keeps it only when the answer
// is complete and of the listed size and MD5; a cut or refused download leaves nothing there.
[[nodiscard]] QCoro::Task<Outcome<void>> downloadDriveMedia(QNetworkAccessManager& network,
                                                            MediaRequest media, QString path,
                                                            qint64 size, QString md5Checksum);
