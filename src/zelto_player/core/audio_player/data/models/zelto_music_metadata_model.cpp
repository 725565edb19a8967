#include "zelto_music_metadata_model.h"

#include <QHashFunctions>

#include <chrono>

ZeltoMusicMetaDataModel::ZeltoMusicMetaDataModel(QString title, QString composer, qint64 size,
                                                 QString format, ZeltoMusicSource source,
                                                 Duration duration, QString playableUrl,
                                                 QString albumArtUrl, qint64 rating)
    : m_title(std::move(title))
    , m_composer(std::move(composer))
    , m_size(size)
    , m_format(std::move(format))
    , m_source(source)
    , m_duration(duration)
    , m_playableUrl(std::move(playableUrl))
    , m_albumArtUrl(std::move(albumArtUrl))
    , m_rating(rating) {}

bool operator==(const ZeltoMusicMetaDataModel& a, const ZeltoMusicMetaDataModel& b) {
    return a.m_title == b.m_title && a.m_composer == b.m_composer && a.m_size == b.m_size &&
           a.m_format == b.m_format && a.m_duration == b.m_duration &&
           a.m_playableUrl == b.m_playableUrl && a.m_albumArtUrl == b.m_albumArtUrl &&
           a.m_rating == b.m_rating && a.m_source == b.m_source;
}

size_t qHash(const ZeltoMusicMetaDataModel& track, size_t seed) noexcept {
    return qHashMulti(seed, track.title(), track.composer(), track.size(), track.format(),
                      track.duration().count(), track.playableUrl(), track.albumArtUrl(),
                      track.rating(), static_cast<int>(track.source()));
}

qint64 ZeltoMusicMetaDataModel::durationMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_duration).count();
}

qint64 ZeltoMusicMetaDataModel::durationSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(m_duration).count();
}

OrderedJsonObject ZeltoMusicMetaDataModel::toJson() const {
    return OrderedJsonObject()
        .add(QLatin1String("title"), m_title)
        .add(QLatin1String("composer"), m_composer)
        .add(QLatin1String("size"), m_size)
        .add(QLatin1String("format"), m_format)
        .add(QLatin1String("duration"), QString::number(durationMs()))
        .add(QLatin1String("playableUrl"), m_playableUrl)
        .add(QLatin1String("albumArtUrl"), m_albumArtUrl)
        .add(QLatin1String("rating"), m_rating)
        .add(QLatin1String("source"), sourceName(m_source));
}
