#pragma once

#include <QString>

#include <optional>

// The playback enums; each value prints as "<Enum>.<value>".
enum class ZeltoMusicSource { local, youtube, gDrive };
enum class ZeltoPlayerState { stopped, playing, paused, completed, unknown };
// loop repeats the track; shuffle and repeatAll go on through the queue and round again;
// inOrder goes on to the queue's end; stop ends with the track. New values go last, so stored
// numbers keep their meaning.
enum class ZeltoAudioOnComplete { loop, shuffle, stop, inOrder, repeatAll };

QString toString(ZeltoMusicSource value);
QString toString(ZeltoPlayerState value);
QString toString(ZeltoAudioOnComplete value);

// The bare value name ("gDrive"), as the track's key/value form writes it.
QString sourceName(ZeltoMusicSource value);
// The value a name of sourceName stands for; nothing for any other text.
std::optional<ZeltoMusicSource> sourceFromName(const QString& name);
// The bare value name ("repeatAll").
QString onCompleteName(ZeltoAudioOnComplete value);
