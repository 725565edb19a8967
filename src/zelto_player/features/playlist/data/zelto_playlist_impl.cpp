/*
 * Keeps the play queue together with a parallel list of track hashes and an open-addressing table
 * of positions, used to skip tracks already queued. createPlaylist appends only new tracks and
 * then shuffles the whole queue. Swaps and moves keep m_hashes in step with m_playlist and rebuild
 * the table with reindex. m_slots has a power-of-two size, holds a position or -1 in each slot,
 * and is probed linearly from hash & mask.
 */
#include "zelto_playlist_impl.h"

#include "common/logging.h"

#include <algorithm>

const ZeltoTrackList& ZeltoPlaylistImpl::createPlaylist(const ZeltoTrackList& tracks) {
    m_playlist.reserve(m_playlist.size() + tracks.size());
    for (const auto& track : tracks) {
        const size_t hash = qHash(track);
        if (holds(track, hash))
            continue;
        m_playlist.append(track);
        m_hashes.push_back(hash);
        indexPosition(m_playlist.size() - 1);
    }
    // Fisher-Yates over the tracks and their hashes together.
    ZeltoMusicMetaDataModel* entries = m_playlist.data();
    for (qsizetype i = m_playlist.size() - 1; i > 0; --i) {
        const auto j = qsizetype(m_random.bounded(quint64(i) + 1));
        std::swap(entries[i], entries[j]);
        std::swap(m_hashes[size_t(i)], m_hashes[size_t(j)]);
    }
    // The shuffle moved positions, so the table is rebuilt from the new order.
    reindex();
    Q_EMIT playlistChanged();
    return m_playlist;
}

bool ZeltoPlaylistImpl::holds(const ZeltoMusicMetaDataModel& track, size_t hash) const {
    if (m_slots.empty())
        return false;
    const size_t mask = m_slots.size() - 1;
    // A -1 slot ends the probe: a track not found before it is not in the table.
    for (size_t slot = hash & mask; m_slots[slot] >= 0; slot = (slot + 1) & mask) {
        const qsizetype at = m_slots[slot];
        if (m_hashes[size_t(at)] == hash && m_playlist[at] == track)
            return true;
    }
    return false;
}

void ZeltoPlaylistImpl::indexPosition(qsizetype position) {
    // Kept at most half full, so probes stay short.
    if (size_t(m_playlist.size()) * 2 > m_slots.size()) {
        // reindex also places the new position, since its hash is already in m_hashes: the first
        // track meets an empty table, 1 * 2 > 0, and gets a table of 16.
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
    // Capacity is the smallest power of two from 16 that is at least twice the track count: 20
    // tracks give 64.
    while (capacity < size_t(m_playlist.size()) * 2)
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
                             .arg(m_playlist.size()));
}

Outcome<void> ZeltoPlaylistImpl::reArrangePlaylist(qsizetype a, qsizetype b) {
    if (auto valid = checkPosition(a, m_playlist.size()); !valid)
        return valid;
    if (auto valid = checkPosition(b, m_playlist.size()); !valid)
        return valid;
    if (a == b)
        return {};
    m_playlist.swapItemsAt(a, b);
    std::swap(m_hashes[size_t(a)], m_hashes[size_t(b)]);
    reindex();
    Q_EMIT playlistChanged();
    return {};
}

Outcome<void> ZeltoPlaylistImpl::moveTrack(qsizetype from, qsizetype to) {
    if (auto valid = checkPosition(from, m_playlist.size()); !valid)
        return valid;
    if (auto valid = checkPosition(to, m_playlist.size() + 1); !valid)
        return valid;
    // to is a gap counted before removal, from 0 to size: moving 1 to 4 lands at 3, and moving 2
    // to 3 lands at 2, where the track already is.
    const qsizetype landing = to > from ? to - 1 : to;
    if (landing == from)
        return {};
    m_playlist.move(from, landing);
    const size_t hash = m_hashes[size_t(from)];
    m_hashes.erase(m_hashes.begin() + from);
    m_hashes.insert(m_hashes.begin() + landing, hash);
    reindex();
    Q_EMIT playlistChanged();
    return {};
}

QVariantList ZeltoPlaylistImpl::tracks() const {
    QVariantList list;
    list.reserve(m_playlist.size());
    for (const auto& track : m_playlist)
        list.append(QVariant::fromValue(track));
    return list;
}

bool ZeltoPlaylistImpl::moveTrack(int from, int to) {
    const auto moved = moveTrack(qsizetype(from), qsizetype(to));
    if (!moved)
        qCWarning(lcPlayback) << "queue move refused:" << moved.error().message;
    return moved.has_value();
}

bool ZeltoPlaylistImpl::reArrange(int a, int b) {
    const auto swapped = reArrangePlaylist(a, b);
    if (!swapped)
        qCWarning(lcPlayback) << "queue swap refused:" << swapped.error().message;
    return swapped.has_value();
}
