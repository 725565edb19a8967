#include "drive_folder_id.h"

#include <QCoroSignal>

QCoro::Task<std::optional<QString>> DriveFolderId::get(Lookup lookup) {
    if (m_id)
        co_return m_id;
    if (m_looking)
        co_return co_await qCoro(this, &DriveFolderId::lookedUp);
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
