/*
 * Reads one LRCLIB JSON object into a record. Only a numeric id is required, and every text field
 * is trimmed.
 */
#include "lrclib_record.h"

std::optional<LrclibRecord> LrclibRecord::fromJson(const QJsonObject& json) {
    const QJsonValue id = json.value(QLatin1String("id"));
    if (!id.isDouble())
        return std::nullopt;
    const auto text = [&json](const char* key) {
        return json.value(QLatin1String(key)).toString().trimmed();
    };
    LrclibRecord record;
    record.id = id.toInteger();
    record.trackName = text("trackName");
    record.artistName = text("artistName");
    record.albumName = text("albumName");
    // A missing or non-numeric duration reads as 0.
    record.durationSeconds = json.value(QLatin1String("duration")).toDouble();
    record.instrumental = json.value(QLatin1String("instrumental")).toBool();
    record.plainLyrics = text("plainLyrics");
    record.syncedLyrics = text("syncedLyrics");
    return record;
}
