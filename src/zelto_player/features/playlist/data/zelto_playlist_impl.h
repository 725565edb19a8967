#pragma once

#include "zelto_player/features/playlist/domain/zelto_playlist.h"

#include <QObject>
#include <QSet>
#include <QVariantList>

// The play queue. Membership is kept in a hash beside the list, so adding skips duplicates in
// time linear in the tracks given.
class ZeltoPlaylistImpl : public QObject, public ZeltoPlaylist {
    Q_OBJECT
    Q_PROPERTY(QVariantList tracks READ tracks NOTIFY playlistChanged)

public:
    using QObject::QObject;

    const ZeltoTrackList& getPlaylist() const override { return m_playlist; }
    const ZeltoTrackList& createPlaylist(const ZeltoTrackList& tracks) override;
    Outcome<void> reArrangePlaylist(qsizetype a, qsizetype b) override;
    // `to` counts in the list before the row is taken out (0..size): a row dropped below its old
    // place reports one more than where it lands.
    Outcome<void> moveTrack(qsizetype from, qsizetype to) override;

    QVariantList tracks() const;
    Q_INVOKABLE bool moveTrack(int from, int to);
    Q_INVOKABLE bool reArrange(int a, int b);

Q_SIGNALS:
    void playlistChanged();

private:
    Outcome<void> checkPosition(qsizetype position, qsizetype limit) const;

    ZeltoTrackList m_playlist;
    QSet<ZeltoMusicMetaDataModel> m_members;
};
