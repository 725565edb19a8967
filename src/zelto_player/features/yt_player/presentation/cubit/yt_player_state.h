/*
 * Defines the YouTube search states as one variant: initial, loading, success with the found
 * tracks, and failure with a cause. Each state carries a static name and compares by its own
 * fields through defaulted equality.
 */
#pragma once

#include "zelto_player/core/audio_player/data/models/zelto_music_metadata_model.h"

#include <QList>
#include <QString>

#include <variant>

// The YouTube controller's states.
struct YtPlayerState {
    // The base has no fields, so a derived type's defaulted == compares only what it adds; the two
    // field-less states always equal themselves.
    bool operator==(const YtPlayerState&) const = default;
};

struct YtPlayerInitial : YtPlayerState {
    static constexpr const char* name = "YtPlayerInitial";
    bool operator==(const YtPlayerInitial&) const = default;
};

struct YtPlayerSearchLoadingState : YtPlayerState {
    static constexpr const char* name = "YtPlayerSearchLoadingState";
    bool operator==(const YtPlayerSearchLoadingState&) const = default;
};

struct YtPlayerSearchSuccessState : YtPlayerState {
    static constexpr const char* name = "YtPlayerSearchSuccessState";
    QList<ZeltoMusicMetaDataModel> results;
    bool operator==(const YtPlayerSearchSuccessState&) const = default;
};

struct YtPlayerSearchFailureState : YtPlayerState {
    static constexpr const char* name = "YtPlayerSearchFailureState";
    QString cause; // why the search could not run; empty when it found nothing
    bool operator==(const YtPlayerSearchFailureState&) const = default;
};

using YtPlayerStates = std::variant<YtPlayerInitial, YtPlayerSearchLoadingState,
                                    YtPlayerSearchSuccessState, YtPlayerSearchFailureState>;
