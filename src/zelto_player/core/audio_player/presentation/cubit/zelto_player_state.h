/*
 * The player's published state is one of three alternatives: nothing shown yet, a track playing,
 * or a track paused. The last two carry the track and its colour list, and every alternative has a
 * name constant and defaulted equality, so states compare field by field.
 */
#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QColor>
#include <QList>

#include <variant>

struct ZeltoPlayerInitial {
    static constexpr const char* name = "ZeltoPlayerInitial";
    bool operator==(const ZeltoPlayerInitial&) const = default;
};

struct ZeltoPlayerPlayingState {
    static constexpr const char* name = "ZeltoPlayerPlayingState";
    ZeltoMusicMetaDataModel nowPlaying;
    QList<QColor> colors; // at most one: the cover's dominant colour
    bool operator==(const ZeltoPlayerPlayingState&) const = default;
};

struct ZeltoPlayerPausedState {
    static constexpr const char* name = "ZeltoPlayerPausedState";
    ZeltoMusicMetaDataModel nowPlaying;
    // Same fields as the playing state; only the alternative held tells paused from playing.
    QList<QColor> colors;
    bool operator==(const ZeltoPlayerPausedState&) const = default;
};

using ZeltoPlayerCubitState =
    std::variant<ZeltoPlayerInitial, ZeltoPlayerPlayingState, ZeltoPlayerPausedState>;
