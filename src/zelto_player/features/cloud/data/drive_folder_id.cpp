#include "drive_folder_id.h"

#include <QCoroSignal>

QCoro::Task<std::optional<QString>> DriveFolderId::get(Lookup lookup) {
    // Copies, not the member: GCC 12 moves from a member named in co_return.
    if (m_id) {
        const std::optional<QString> kept = m_id;
        co_return kept;
    }
    if (m_looking) {
        const std::optional<QString> found = co_await qCoro(this, &DriveFolderId::lookedUp);
        co_return found;
    }
    m_looking = true;
    const quint64 generation = m_generation;
    const std::optional<QString> found = co_await lookup();
    m_looking = false;
    // A forget() meanwhile means the answer may belong to a grant that is gone.
    if (generation == m_generation)
        m_id = found;
    Q_EMIT lookedUp(found);
    co_return found;
}

void DriveFolderId::forget() {
    m_id.reset();
    ++m_generation;
}
