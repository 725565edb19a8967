#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

// One lyrics record of LRCLIB, as /api/get and /api/search answer it.
struct LrclibRecord {
    qint64 id = 0;
    QString trackName;
    QString artistName;
    QString albumName;
    double durationSeconds = 0;
    bool instrumental = false;
    QString plainLyrics;  // empty when the record has none
    QString syncedLyrics; // LRC; empty when the record has none
    bool operator==(const LrclibRecord&) const = default;

    bool hasLyrics() const {
        return !instrumental && (!plainLyrics.isEmpty() || !syncedLyrics.isEmpty());
    }

    // Nothing when the object has no numeric id; absent or null fields stay empty.
    static std::optional<LrclibRecord> fromJson(const QJsonObject& json);
};
