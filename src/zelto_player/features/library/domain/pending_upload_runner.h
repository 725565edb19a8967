#pragma once

#include "common/platform_error.h"
#include "zelto_player/features/cloud/data/drive_uploader.h"
#include "zelto_player/features/library/data/pending_uploads.h"

#include <QCoroTask>

#include <functional>

class GDriveImpl;

// What a pass tells its watcher as it goes, each optional.
struct PendingUploadEvents {
    std::function<void(const PendingUpload&)> started;
    // Bytes of the current file that Drive holds, of its size.
    DriveUploader::Progress progress;
    std::function<void(const PendingUpload&, const DriveUploadResult&)> sent;
    std::function<void(const PendingUpload&, const PlatformError&)> failed;
};

// Works through the waiting uploads, one file after another, through the Drive gateway.
class PendingUploadRunner {
public:
    PendingUploadRunner(PendingUploads& queue, GDriveImpl& drive, PendingUploadEvents events = {});

    // One pass over the queue; the number of files now in the folder. A sent file (or one the
    // folder held already) leaves the queue, as does one gone from the disk. The pass stops at
    // the first failed upload, which stays with its failure recorded for a later pass: Drive
    // that is out of reach would fail every other file as well. A pass asked for while one runs
    // does nothing.
    QCoro::Task<Outcome<int>> runOnce();

private:
    PendingUploads& m_queue;
    GDriveImpl& m_drive;
    PendingUploadEvents m_events;
    bool m_running = false;
};
