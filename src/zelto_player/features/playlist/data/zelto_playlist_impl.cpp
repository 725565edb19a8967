#include "zelto_playlist_impl.h"

#include "zelto_player/core/utils/logging.h"

#include <QRandomGenerator>

#include <algorithm>

const ZeltoTrackList& ZeltoPlaylistImpl::createPlaylist(const ZeltoTrackList& tracks) {
    for (const auto& track : tracks) {
        if (m_members.contains(track))
            continue;
        m_members.insert(track);
        m_playlist.append(track);
    }
    // The global generator is seeded by the system, never by us.
    std::shuffle(m_playlist.begin(), m_playlist.end(), *QRandomGenerator::global());
    Q_EMIT playlistChanged();
    return m_playlist;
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
    Q_EMIT playlistChanged();
    return {};
}

Outcome<void> ZeltoPlaylistImpl::moveTrack(qsizetype from, qsizetype to) {
    if (auto valid = checkPosition(from, m_playlist.size()); !valid)
        return valid;
    if (auto valid = checkPosition(to, m_playlist.size() + 1); !valid)
        return valid;
    const qsizetype landing = to > from ? to - 1 : to;
    if (landing == from)
        return {};
    m_playlist.move(from, landing);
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
