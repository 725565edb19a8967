#pragma once

#include "platform/audio_engine/mpv_audio_engine.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_player_cubit.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_side_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"
#include "zelto_player/core/notifications/zelto_snackbar.h"

#include <memory>

// The real player as the app builds it, over libmpv (by default with no sound device): engine,
// service, queue, side panel, notices and controller. Sources are added by the test.
struct PlayerStack {
    explicit PlayerStack(MpvAudioEngine::Options options = {.nullAudioOutput = true})
        : engine(options) {}

    MpvAudioEngine engine;
    ZeltoAudioPlayerUsecaseImpl audio{engine};
    ZeltoPlaylistImpl queue;
    ZeltoSidePlayerCubit side{queue};
    ZeltoSnackbar snackbar;
    ZeltoPlayerCubit player{audio, queue, side, snackbar};
};
