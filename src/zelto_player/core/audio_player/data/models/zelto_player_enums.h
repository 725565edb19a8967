#pragma once

#include <QString>

#include <optional>

// The playback enums; each value prints as "<Enum>.<value>".
enum class ZeltoMusicSource { local, youtube, gDrive };
enum class ZeltoPlayerState { stopped, playing, paused, completed, unknown };
enum class ZeltoAudioOnComplete { loop, shuffle, stop };

QString toString(ZeltoMusicSource value);
QString toString(ZeltoPlayerState value);
QString toString(ZeltoAudioOnComplete value);

// The bare value name ("gDrive"), as the track's key/value form writes it.
QString sourceName(ZeltoMusicSource value);
// The value a name of sourceName stands for; nothing for any other text.
std::optional<ZeltoMusicSource> sourceFromName(const QString& name);
