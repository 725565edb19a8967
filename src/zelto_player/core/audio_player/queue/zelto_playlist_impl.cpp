/*
 * Keeps the play queue's tracks alongside a vector of their hashes and an open-addressing table
 * that maps hashes to row positions, so duplicates are found without a separate set of tracks.
 * Every change to the rows is mirrored in m_hashes and then in m_slots, either by indexing one new
 * position or by rebuilding the whole table with reindex. Views learn of changes through model
 * resets, row moves or dataChanged, each followed by playlistChanged.
 */
#include "zelto_playlist_impl.h"

#include "common/logging.h"

#include <algorithm>

void ZeltoPlaylistImpl::appendNew(const ZeltoTrackList& tracks) {
    ZeltoTrackList& queue = rows();
    queue.reserve(queue.size() + tracks.size());
    for (const auto& track : tracks) {
        // Each hash is computed once and stored, so later probes and rebuilds never hash a track
        // again.
        const size_t hash = qHash(track);
        // Each kept track is indexed before the next one is checked, so duplicates inside the
        // given list are dropped too, not only tracks already queued.
        if (holds(track, hash))
            continue;
        queue.append(track);
        m_hashes.push_back(hash);
        indexPosition(queue.size() - 1);
    }
}

void ZeltoPlaylistImpl::restore(const ZeltoTrackList& tracks) {
    // The count is taken before clearing, so countChanged fires only when the size really differs:
    // replacing 5 tracks with 5 others emits only playlistChanged.
    const qsizetype countBefore = rows().size();
    beginResetModel();
    rows().clear();
    m_hashes.clear();
    m_slots.clear();
    appendNew(tracks);
    endResetModel();
    if (rows().size() != countBefore)
        Q_EMIT countChanged();
    Q_EMIT playlistChanged();
}

const ZeltoTrackList& ZeltoPlaylistImpl::createPlaylist(const ZeltoTrackList& tracks) {
    const qsizetype countBefore = rows().size();
    // A reshuffle may change every row, so views are told to read the queue anew.
    beginResetModel();
    appendNew(tracks);
    // The whole queue is reshuffled, tracks already queued included, not only the ones just
    // appended.
    if (m_shuffled)
        shuffleRows();
    endResetModel();
    const ZeltoTrackList& queue = rows();
    if (queue.size() != countBefore)
        Q_EMIT countChanged();
    Q_EMIT playlistChanged();
    return queue;
}

void ZeltoPlaylistImpl::setShuffled(bool shuffled) {
    if (shuffled == m_shuffled)
        return;
    m_shuffled = shuffled;
    // The flag is stored even when nothing is shuffled; turning shuffling off keeps the current
    // order and does not bring back the order the tracks were given in.
    if (!shuffled || rows().size() < 2)
        return;
    beginResetModel();
    shuffleRows();
    endResetModel();
    Q_EMIT playlistChanged();
}

// Fisher-Yates over the tracks and their hashes together.
void ZeltoPlaylistImpl::shuffleRows() {
    ZeltoTrackList& queue = rows();
    ZeltoMusicMetaDataModel* entries = queue.data();
    for (qsizetype i = queue.size() - 1; i > 0; --i) {
        // bounded(i + 1) yields 0..i, so a track may keep its place, as Fisher-Yates requires.
        const auto j = qsizetype(m_random.bounded(quint64(i) + 1));
        std::swap(entries[i], entries[j]);
        std::swap(m_hashes[size_t(i)], m_hashes[size_t(j)]);
    }
    // The positions stored in m_slots no longer match the swapped rows, so the table is rebuilt.
    reindex();
}

bool ZeltoPlaylistImpl::holds(const ZeltoMusicMetaDataModel& track, size_t hash) const {
    if (m_slots.empty())
        return false;
    const size_t mask = m_slots.size() - 1;
    // The probe stops at the first free slot, and the table is kept at most half full, so one
    // always exists; the cheap hash comparison runs before the full track comparison.
    for (size_t slot = hash & mask; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
        const qsizetype at = m_slots[slot];
        if (m_hashes[size_t(at)] == hash && tracks()[at] == track)
            return true;
    }
    return false;
}

void ZeltoPlaylistImpl::indexPosition(qsizetype position) {
    // Kept at most half full, so probes stay short.
    if (m_hashes.size() * 2 > m_slots.size()) {
        reindex();
        return;
    }
    const size_t mask = m_slots.size() - 1;
    size_t slot = m_hashes[size_t(position)] & mask;
    while (m_slots[slot] >= 0)
        slot = (slot + 1) & mask;
    m_slots[slot] = position;
}

void ZeltoPlaylistImpl::reindex() {
    size_t capacity = 16;
    // Doubling keeps the capacity a power of two, so `& mask` works as a modulo.
    while (capacity < m_hashes.size() * 2)
        capacity *= 2;
    m_slots.assign(capacity, -1);
    const size_t mask = capacity - 1;
    for (size_t position = 0; position < m_hashes.size(); ++position) {
        size_t slot = m_hashes[position] & mask;
        while (m_slots[slot] >= 0)
            slot = (slot + 1) & mask;
        m_slots[slot] = qsizetype(position);
    }
}

Outcome<void> ZeltoPlaylistImpl::checkPosition(qsizetype position, qsizetype limit) const {
    if (position >= 0 && position < limit)
        return {};
    return platformError(QStringLiteral("Position %1 is outside the play queue of %2 tracks.")
                             .arg(position)
                             .arg(tracks().size()));
}

Outcome<void> ZeltoPlaylistImpl::reArrangePlaylist(qsizetype a, qsizetype b) {
    if (auto valid = checkPosition(a, tracks().size()); !valid)
        return valid;
    if (auto valid = checkPosition(b, tracks().size()); !valid)
        return valid;
    // Both positions are checked before anything changes, so a bad pair leaves the queue as it
    // was; equal positions return without any signal.
    if (a == b)
        return {};
    rows().swapItemsAt(a, b);
    std::swap(m_hashes[size_t(a)], m_hashes[size_t(b)]);
    reindex();
    Q_EMIT dataChanged(index(int(a)), index(int(a)));
    Q_EMIT dataChanged(index(int(b)), index(int(b)));
    Q_EMIT playlistChanged();
    return {};
}

Outcome<void> ZeltoPlaylistImpl::moveTrack(qsizetype from, qsizetype to) {
    if (auto valid = checkPosition(from, tracks().size()); !valid)
        return valid;
    if (auto valid = checkPosition(to, tracks().size() + 1); !valid)
        return valid;
    // In a queue of 5, moving from 1 to 4 lands at 3; moving from 1 to 2 lands at 1, the row's own
    // place, and returns without touching the model.
    const qsizetype landing = to > from ? to - 1 : to;
    if (landing == from)
        return {};
    // `to` counts like the model's destination row: before the moved row is taken out.
    beginMoveRows({}, int(from), int(from), {}, int(to));
    rows().move(from, landing);
    // The hash moves with its row, so m_hashes[i] still belongs to row i when the table is
    // rebuilt.
    const size_t hash = m_hashes[size_t(from)];
    m_hashes.erase(m_hashes.begin() + from);
    m_hashes.insert(m_hashes.begin() + landing, hash);
    reindex();
    endMoveRows();
    Q_EMIT playlistChanged();
    return {};
}

bool ZeltoPlaylistImpl::moveTrack(int from, int to) {
    const auto moved = moveTrack(qsizetype(from), qsizetype(to));
    if (!moved)
        qCWarning(lcPlayback) << "queue move refused:" << moved.error().message;
    return moved.has_value();
}
