/*
 * The side panel's state is one of five alternatives: nothing yet, the queue or no queue, or a
 * track's lyrics or their failure. Each has a name constant and defaulted equality.
 */
#pragma once

#include "zelto_player/core/audio_player/domain/lyrics_source.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist.h"

#include <QString>

#include <variant>

struct ZeltoSidePlayerInitial {
    static constexpr const char* name = "ZeltoSidePlayerInitial";
    bool operator==(const ZeltoSidePlayerInitial&) const = default;
};

// Carries the queue's own list, so two of these are always equal.
struct ZeltoPlayListLoadSuccessState {
    static constexpr const char* name = "ZeltoPlayListLoadSuccessState";
    // Points at the list the playlist owns, not at a copy, so it is only as valid as that list.
    const ZeltoTrackList* playlist = nullptr;
    bool operator==(const ZeltoPlayListLoadSuccessState&) const = default;
};

struct ZeltoPlayListLoadFailureState {
    static constexpr const char* name = "ZeltoPlayListLoadFailureState";
    bool operator==(const ZeltoPlayListLoadFailureState&) const = default;
};

struct ZeltoYTLyricsLoadSuccessState {
    static constexpr const char* name = "ZeltoYTLyricsLoadSuccessState";
    Lyrics lyrics;
    ZeltoMusicMetaDataModel track;
    bool operator==(const ZeltoYTLyricsLoadSuccessState&) const = default;
};

struct ZeltoYTLyricsLoadFailureState {
    static constexpr const char* name = "ZeltoYTLyricsLoadFailureState";
    // Kept so the panel can still say which track has no lyrics.
    ZeltoMusicMetaDataModel track;
    bool operator==(const ZeltoYTLyricsLoadFailureState&) const = default;
};

using ZeltoSidePlayerState =
    std::variant<ZeltoSidePlayerInitial, ZeltoPlayListLoadSuccessState,
                 ZeltoPlayListLoadFailureState, ZeltoYTLyricsLoadSuccessState,
                 ZeltoYTLyricsLoadFailureState>;
