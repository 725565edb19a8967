/*
 * Builds, compares, hashes and converts the track record. Equality and the hash both take every
 * field, so two records that differ only in rating or album art count as different tracks to any
 * hash set, map or indexOf. toJson and fromJson form a round trip in which the length travels as
 * whole milliseconds in a string, so the sub-millisecond part of the microsecond duration is lost
 * on the way back. withDuration copies the record and replaces only its length, so the original
 * value is never changed.
 */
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

// Exact field-by-field equality: a record rebuilt from its key/value form equals the original only
// when its duration was a whole number of milliseconds.
bool operator==(const ZeltoMusicMetaDataModel& a, const ZeltoMusicMetaDataModel& b) {
    return a.m_title == b.m_title && a.m_composer == b.m_composer && a.m_size == b.m_size &&
           a.m_format == b.m_format && a.m_duration == b.m_duration &&
           a.m_playableUrl == b.m_playableUrl && a.m_albumArtUrl == b.m_albumArtUrl &&
           a.m_rating == b.m_rating && a.m_source == b.m_source;
}

// Hashes the same fields that operator== compares, so equal records hash alike, as QHash and the
// std::hash specialisation need; the duration enters as its microsecond count and the source as
// its int value.
size_t qHash(const ZeltoMusicMetaDataModel& track, size_t seed) noexcept {
    return qHashMulti(seed, track.title(), track.composer(), track.size(), track.format(),
                      track.duration().count(), track.playableUrl(), track.albumArtUrl(),
                      track.rating(), static_cast<int>(track.source()));
}

// duration_cast truncates toward zero: 1,999 µs gives 1 ms.
qint64 ZeltoMusicMetaDataModel::durationMs() const {
    return std::chrono::duration_cast<std::chrono::milliseconds>(m_duration).count();
}

ZeltoMusicMetaDataModel ZeltoMusicMetaDataModel::withDuration(Duration duration) const {
    ZeltoMusicMetaDataModel changed = *this;
    changed.m_duration = duration;
    return changed;
}

// Truncates as well: 59,999,999 µs gives 59 seconds, not 60.
qint64 ZeltoMusicMetaDataModel::durationSeconds() const {
    return std::chrono::duration_cast<std::chrono::seconds>(m_duration).count();
}

// The duration goes out as the decimal text of durationMs(), so 1,500,700 µs is written as "1500",
// and fromJson reads that back as 1,500,000 µs. The source is written under its bare name from
// sourceName.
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

std::optional<ZeltoMusicMetaDataModel> ZeltoMusicMetaDataModel::fromJson(const QJsonObject& json) {
    const auto at = [&json](QLatin1String key) { return json.value(key); };
    const QJsonValue title = at(QLatin1String("title"));
    const QJsonValue composer = at(QLatin1String("composer"));
    const QJsonValue format = at(QLatin1String("format"));
    const QJsonValue playableUrl = at(QLatin1String("playableUrl"));
    const QJsonValue albumArtUrl = at(QLatin1String("albumArtUrl"));
    const QJsonValue size = at(QLatin1String("size"));
    const QJsonValue rating = at(QLatin1String("rating"));
    // Rejects the object rather than filling in defaults: every text field must be a JSON string,
    // and size and rating must be JSON numbers.
    if (!title.isString() || !composer.isString() || !format.isString() ||
        !playableUrl.isString() || !albumArtUrl.isString() || !size.isDouble() ||
        !rating.isDouble())
        return std::nullopt;
    bool numeric = false;
    // A missing or non-string duration becomes empty text, which toLongLong cannot parse, so the
    // record is rejected; "12.5" fails the same way, while "-5" parses and is refused by the check
    // below.
    const qint64 durationMs = at(QLatin1String("duration")).toString().toLongLong(&numeric);
    if (!numeric || durationMs < 0)
        return std::nullopt;
    // Any text other than a name sourceName writes, a missing key included, yields nothing and
    // rejects the record.
    const std::optional<ZeltoMusicSource> source =
        sourceFromName(at(QLatin1String("source")).toString());
    if (!source)
        return std::nullopt;
    // The millisecond count converts exactly into the microsecond Duration.
    return ZeltoMusicMetaDataModel(title.toString(), composer.toString(), size.toInteger(),
                                   format.toString(), *source,
                                   std::chrono::milliseconds(durationMs), playableUrl.toString(),
                                   albumArtUrl.toString(), rating.toInteger());
}
