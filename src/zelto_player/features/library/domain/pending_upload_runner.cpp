/*
 * Works through the pending upload list in one coroutine pass. It reads every waiting entry, drops
 * those whose file is gone, uploads the rest in order through the Drive gateway, and removes each
 * one that succeeds. The callbacks in the events struct report each start, the progress, each
 * success and each failure. A running flag makes an overlapping pass return 0 at once.
 */
#include "pending_upload_runner.h"

#include "common/logging.h"
#include "platform/google_oauth/authenticated_http_client.h"
#include "zelto_player/features/cloud/data/g_drive_impl.h"

#include <QFileInfo>
#include <QScopeGuard>

PendingUploadRunner::PendingUploadRunner(PendingUploads& queue, GDriveImpl& drive,
                                         PendingUploadEvents events)
    : m_queue(queue)
    , m_drive(drive)
    , m_events(std::move(events)) {}

QCoro::Task<Outcome<int>> PendingUploadRunner::runOnce() {
    // The flag is set before the first co_await, so a second call made while this pass waits sees
    // it and returns.
    if (m_running)
        co_return 0;
    m_running = true;
    // The guard clears the flag on every co_return, error paths included.
    const auto done = qScopeGuard([this] { m_running = false; });
    const Outcome<QList<PendingUpload>> pending = m_queue.all();
    if (!pending)
        co_return std::unexpected(pending.error());
    int sent = 0;
    for (const PendingUpload& upload : *pending) {
        if (!QFileInfo::exists(upload.path)) {
            if (const Outcome<void> removed = m_queue.remove(upload.path); !removed)
                co_return std::unexpected(removed.error());
            continue;
        }
        DriveUploadRequest request{upload.path,  upload.name,   upload.mimeType,
                                   upload.title, upload.artist, std::nullopt};
        if (upload.durationMs > 0)
            request.duration = std::chrono::milliseconds(upload.durationMs);
        if (m_events.started)
            m_events.started(upload);
        const Outcome<DriveUploadResult> uploaded =
            co_await m_drive.uploadAudioFile(request, m_events.progress);
        if (!uploaded) {
            if (m_events.failed)
                m_events.failed(upload, uploaded.error());
            qCWarning(lcDrive) << "An upload failed and waits for the next pass:"
                               << uploaded.error().message;
            const Outcome<void> recorded =
                m_queue.recordFailure(upload.path, uploaded.error().message);
            if (!recorded)
                co_return std::unexpected(recorded.error());
            // After the failure is recorded, the pass gives the upload error instead of a count
            // and leaves the later entries untouched.
            co_return std::unexpected(uploaded.error());
        }
        if (const Outcome<void> removed = m_queue.remove(upload.path); !removed)
            co_return std::unexpected(removed.error());
        if (m_events.sent)
            m_events.sent(upload, *uploaded);
        ++sent;
    }
    co_return sent;
}
