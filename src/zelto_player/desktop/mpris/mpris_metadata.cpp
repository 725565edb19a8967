/*
 * Builds MPRIS metadata for a track. It includes an object path hashed from source and address,
 * the length, the title, the composer as the artist, an optional art address, and, for local
 * tracks, the album read from the file's tags.
 */
#include "mpris_metadata.h"

#include "platform/audio_tags/audio_tags.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

QDBusObjectPath MprisMetadata::trackId(const ZeltoMusicMetaDataModel& track) {
    // The newline keeps source and address apart, so two different pairs cannot join into the same
    // key. The hex SHA-1 uses only characters an object path allows.
    const QByteArray key = (track.sourceText() + u'\n' + track.playableUrl()).toUtf8();
    return QDBusObjectPath(
        QStringLiteral("/org/zeltomusic/track/") +
        QString::fromLatin1(QCryptographicHash::hash(key, QCryptographicHash::Sha1).toHex()));
}

QDBusObjectPath MprisMetadata::noTrack() {
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

QVariantMap MprisMetadata::of(const ZeltoMusicMetaDataModel& track, const QString& artUrl) {
    QVariantMap map{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(track))},
        {QStringLiteral("mpris:length"), qlonglong(track.duration().count())},
        {QStringLiteral("xesam:title"), track.title()},
    };
    if (!track.composer().isEmpty())
        map.insert(QStringLiteral("xesam:artist"), QStringList{track.composer()});
    if (!artUrl.isEmpty())
        map.insert(QStringLiteral("mpris:artUrl"), artUrl);
    if (track.source() == ZeltoMusicSource::local) {
        const QUrl given(track.playableUrl());
        const Outcome<AudioTags> tags =
            readAudioTags(given.isLocalFile() ? given.toLocalFile() : track.playableUrl());
        if (tags && !tags->album.isEmpty())
            map.insert(QStringLiteral("xesam:album"), tags->album);
    }
    return map;
}
