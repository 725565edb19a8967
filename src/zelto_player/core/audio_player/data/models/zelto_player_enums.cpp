/*
 * Turns the playback enums into text. sourceName and onCompleteName give the bare value names, and
 * the toString overloads prefix them with the enum's name, as in "ZeltoPlayerState.paused".
 * sourceFromName inverts sourceName by trying each listed source in turn, so the names that are
 * written and the names that are read back both come from the one switch.
 */
#include "zelto_player_enums.h"

QString sourceName(ZeltoMusicSource value) {
    switch (value) {
    case ZeltoMusicSource::local:
        return QStringLiteral("local");
    case ZeltoMusicSource::youtube:
        return QStringLiteral("youtube");
    case ZeltoMusicSource::gDrive:
        return QStringLiteral("gDrive");
    }
    // Reached only for a value outside the listed cases, which then prints as an empty name.
    return {};
}

std::optional<ZeltoMusicSource> sourceFromName(const QString& name) {
    // A new ZeltoMusicSource has to be added both to this list and to sourceName's switch, or
    // records of that source never read back.
    for (const ZeltoMusicSource value :
         {ZeltoMusicSource::local, ZeltoMusicSource::youtube, ZeltoMusicSource::gDrive})
        if (sourceName(value) == name)
            return value;
    // The comparison is exact and case-sensitive: "GDrive" or "YouTube" give nothing.
    return std::nullopt;
}

QString toString(ZeltoMusicSource value) {
    return QStringLiteral("ZeltoMusicSource.") + sourceName(value);
}

QString toString(ZeltoPlayerState value) {
    const auto name = [value] {
        switch (value) {
        case ZeltoPlayerState::stopped:
            return QStringLiteral("stopped");
        case ZeltoPlayerState::playing:
            return QStringLiteral("playing");
        case ZeltoPlayerState::paused:
            return QStringLiteral("paused");
        case ZeltoPlayerState::completed:
            return QStringLiteral("completed");
        case ZeltoPlayerState::unknown:
            return QStringLiteral("unknown");
        }
        return QString();
    }();
    return QStringLiteral("ZeltoPlayerState.") + name;
}

QString onCompleteName(ZeltoAudioOnComplete value) {
    switch (value) {
    case ZeltoAudioOnComplete::loop:
        return QStringLiteral("loop");
    case ZeltoAudioOnComplete::shuffle:
        return QStringLiteral("shuffle");
    case ZeltoAudioOnComplete::stop:
        return QStringLiteral("stop");
    case ZeltoAudioOnComplete::inOrder:
        return QStringLiteral("inOrder");
    case ZeltoAudioOnComplete::repeatAll:
        return QStringLiteral("repeatAll");
    }
    return {};
}

QString toString(ZeltoAudioOnComplete value) {
    return QStringLiteral("ZeltoAudioOnComplete.") + onCompleteName(value);
}
