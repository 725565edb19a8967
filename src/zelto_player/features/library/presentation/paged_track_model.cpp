/*
 * Shows a list of track ids as rows and reads their records through the reader one page of
 * pageSize ids at a time. Pages are kept in a QCache by page number, up to 16 of them, and setIds
 * drops them all. data and recordAt share this cache, while records reads the whole list at once.
 */
#include "paged_track_model.h"

PagedTrackModel::PagedTrackModel(Reader reader, QObject* parent)
    : QAbstractListModel(parent)
    , m_reader(std::move(reader)) {}

int PagedTrackModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : count();
}

const ZeltoMusicMetaDataModel* PagedTrackModel::recordAt(int row) const {
    if (row < 0 || row >= count())
        return nullptr;
    // For example, row 130 falls on page 2, which holds ids 128 to 191, or fewer on the last page.
    const int pageNumber = row / pageSize;
    Records* page = m_pages.object(pageNumber);
    if (!page) {
        const auto first = m_ids.cbegin() + qsizetype(pageNumber) * pageSize;
        const auto last = std::min(first + pageSize, m_ids.cend());
        // The cache owns the page and may delete older pages when it is full, which is why a
        // returned pointer holds only until the next read.
        page = new Records(m_reader(std::vector<qint64>(first, last)));
        m_pages.insert(pageNumber, page);
    }
    // Looking the record up by id leaves null for a row whose track the reader no longer knows.
    const auto found = page->constFind(m_ids[size_t(row)]);
    return found == page->cend() ? nullptr : &*found;
}

QVariant PagedTrackModel::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ZeltoMusicMetaDataModel* record = recordAt(index.row());
    return record ? TrackListModel::roleValue(*record, role) : QVariant();
}

QHash<int, QByteArray> PagedTrackModel::roleNames() const {
    return TrackListModel::trackRoleNames();
}

void PagedTrackModel::setIds(std::vector<qint64> ids) {
    // countChanged is emitted only when the number of rows differs; the reset covers every other
    // change.
    const bool countMoves = ids.size() != m_ids.size();
    beginResetModel();
    m_ids = std::move(ids);
    m_pages.clear();
    endResetModel();
    if (countMoves)
        Q_EMIT countChanged();
}

ZeltoTrackList PagedTrackModel::records() const {
    const Records byId = m_reader(m_ids);
    ZeltoTrackList ordered;
    ordered.reserve(byId.size());
    // The records are put back in row order, and ids the reader dropped are skipped.
    for (const qint64 id : m_ids)
        if (const auto found = byId.constFind(id); found != byId.cend())
            ordered << *found;
    return ordered;
}
