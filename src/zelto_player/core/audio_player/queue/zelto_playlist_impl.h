#pragma once

#include "zelto_playlist.h"

#include <QRandomGenerator>

#include <vector>

// The play queue, as rows for the up-next list. Beside the rows it keeps each entry's hash and
// an open-addressing index from hash to position, so adding skips duplicates in time linear in
// the tracks given, without copying tracks into a hash set.
class ZeltoPlaylistImpl : public TrackListModel, public ZeltoPlaylist {
    Q_OBJECT

public:
    using TrackListModel::TrackListModel;

    const ZeltoTrackList& getPlaylist() const override { return tracks(); }
    const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) override;
    [[nodiscard]] Outcome<void> reArrangePlaylist(qsizetype a, qsizetype b) override;
    // `to` counts in the list before the row is taken out (0..size): a row dropped below its old
    // place reports one more than where it lands.
    [[nodiscard]] Outcome<void> moveTrack(qsizetype from, qsizetype to) override;

    // Shuffled (the default), every createPlaylist reshuffles the whole queue, and turning it on
    // reshuffles it at once; otherwise tracks keep the order they were given in.
    void setShuffled(bool shuffled);

    // Replaces the queue with the tracks in their order, duplicates left out (a restored session).
    void restore(const ZeltoTrackList& tracks);

    // The up-next drag; a refused move is logged and leaves the queue as it was.
    Q_INVOKABLE bool moveTrack(int from, int to);

Q_SIGNALS:
    // Any change of the entries or their order.
    void playlistChanged();

private:
    // Rows change only through the queue's operations, which keep the hash index in step.
    using TrackListModel::setTracks;

    // Appends the tracks not held yet, keeping the hash index in step.
    void appendNew(const ZeltoTrackList& tracks);
    [[nodiscard]] Outcome<void> checkPosition(qsizetype position, qsizetype limit) const;
    bool holds(const ZeltoMusicMetaDataModel& track, size_t hash) const;
    void indexPosition(qsizetype position);
    // Shuffles the rows and their hashes together; the caller tells the views.
    void shuffleRows();
    // Positions change after a shuffle or a move: the index is rebuilt from the stored hashes.
    void reindex();

    std::vector<size_t> m_hashes;   // m_hashes[i] is the hash of row i
    std::vector<qsizetype> m_slots; // positions, -1 for a free slot; a power of two long
    // Seeded from the system's entropy, never by us; a generator of our own needs no lock.
    QRandomGenerator m_random = QRandomGenerator::securelySeeded();
    bool m_shuffled = true;
};
