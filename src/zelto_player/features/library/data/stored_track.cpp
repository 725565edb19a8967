/*
 * Converts between a track and the three columns of its library row. The record is the track's
 * compact JSON, and reading it back logs a warning when the text is unusable.
 */
#include "stored_track.h"

#include "common/logging.h"

#include <QJsonDocument>

StoredTrack storedTrack(const ZeltoMusicMetaDataModel& track) {
    return {track.sourceText(), track.playableUrl(),
            QString::fromUtf8(track.toJson().toCompactJson())};
}

std::optional<ZeltoMusicMetaDataModel> trackFromRecord(const QString& record) {
    const QJsonDocument document = QJsonDocument::fromJson(record.toUtf8());
    auto track = ZeltoMusicMetaDataModel::fromJson(document.object());
    if (!track)
        qCWarning(lcLibrary) << "left out a stored track that cannot be read";
    return track;
}
