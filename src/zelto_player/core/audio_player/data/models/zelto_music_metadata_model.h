#pragma once

#include "zelto_player_enums.h"

#include "zelto_player/core/utils/ordered_json.h"

#include <QJsonObject>
#include <QMetaType>
#include <QObject>
#include <QString>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>

// The immutable track record every source produces and the player consumes. Views read it as
// a gadget (a QVariant of this type) and hand it back to the state holders.
class ZeltoMusicMetaDataModel {
    Q_GADGET
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString composer READ composer CONSTANT)
    Q_PROPERTY(qint64 size READ size CONSTANT)
    Q_PROPERTY(QString format READ format CONSTANT)
    Q_PROPERTY(QString source READ sourceText CONSTANT)
    Q_PROPERTY(qint64 durationMs READ durationMs CONSTANT)
    Q_PROPERTY(qint64 durationSeconds READ durationSeconds CONSTANT)
    Q_PROPERTY(QString playableUrl READ playableUrl CONSTANT)
    Q_PROPERTY(QString albumArtUrl READ albumArtUrl CONSTANT)
    Q_PROPERTY(qint64 rating READ rating CONSTANT)

public:
    using Duration = std::chrono::microseconds;

    ZeltoMusicMetaDataModel() = default;
    ZeltoMusicMetaDataModel(QString title, QString composer, qint64 size, QString format,
                            ZeltoMusicSource source, Duration duration, QString playableUrl,
                            QString albumArtUrl, qint64 rating);

    const QString& title() const { return m_title; }
    const QString& composer() const { return m_composer; }
    qint64 size() const { return m_size; }
    const QString& format() const { return m_format; }
    ZeltoMusicSource source() const { return m_source; }
    Duration duration() const { return m_duration; }
    const QString& playableUrl() const { return m_playableUrl; }
    const QString& albumArtUrl() const { return m_albumArtUrl; }
    qint64 rating() const { return m_rating; }
    QString sourceText() const { return sourceName(m_source); }
    qint64 durationMs() const;
    qint64 durationSeconds() const;
    // The same record with another length.
    ZeltoMusicMetaDataModel withDuration(Duration duration) const;

    // The key/value form, keys in the record's order; "duration" is whole milliseconds as text.
    OrderedJsonObject toJson() const;
    // Reads the key/value form back; nothing when a key is missing or of the wrong kind, or the
    // source is unknown.
    static std::optional<ZeltoMusicMetaDataModel> fromJson(const QJsonObject& json);

    friend bool operator==(const ZeltoMusicMetaDataModel& a, const ZeltoMusicMetaDataModel& b);

private:
    QString m_title;
    QString m_composer;
    qint64 m_size = 0;
    QString m_format;
    ZeltoMusicSource m_source = ZeltoMusicSource::local;
    Duration m_duration{0};
    QString m_playableUrl;
    QString m_albumArtUrl;
    qint64 m_rating = 0;
};

size_t qHash(const ZeltoMusicMetaDataModel& track, size_t seed = 0) noexcept;

template <> struct std::hash<ZeltoMusicMetaDataModel> {
    size_t operator()(const ZeltoMusicMetaDataModel& track) const noexcept { return qHash(track); }
};

Q_DECLARE_METATYPE(ZeltoMusicMetaDataModel)
