#pragma once

#include "common/platform_error.h"

#include <QCoroTask>

class GDriveImpl;
class PendingUploads;

// Works through the waiting uploads, one file after another, through the Drive gateway.
class PendingUploadRunner {
public:
    PendingUploadRunner(PendingUploads& queue, GDriveImpl& drive);

    // One pass over the queue; the number of files now in the folder. A sent file (or one the
    // folder held already) leaves the queue, as does one gone from the disk. The pass stops at
    // the first failed upload, which stays with its failure recorded for a later pass: Drive
    // that is out of reach would fail every other file as well. A pass asked for while one runs
    // does nothing.
    QCoro::Task<Outcome<int>> runOnce();

private:
    PendingUploads& m_queue;
    GDriveImpl& m_drive;
    bool m_running = false;
};
