/*
 * Serves YouTube tracks to the player. resolve asks the use case for a stream request at play
 * time. lyricsFor tries the video's captions before an LRCLIB lookup.
 */
#include "youtube_track_source.h"

#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

YouTubeTrackSource::YouTubeTrackSource(YTPlayerUseCase& youtube,
                                       std::shared_ptr<LrclibTrackLyrics> lrclib)
    : m_youtube(youtube)
    , m_lrclib(std::move(lrclib)) {}

QCoro::Task<Outcome<ResolvedTrack>> YouTubeTrackSource::resolve(ZeltoMusicMetaDataModel track) {
    auto request = co_await m_youtube.getStreamRequest(track.playableUrl());
    // The gateway's reason (a video that is gone, private, age-restricted...) is the user's;
    // its general sentence adds nothing to the player's own.
    if (!request) {
        const QString reason = failureMessage(request.error());
        // An empty reason stands for the general failure, so the player shows its own sentence
        // instead.
        co_return platformError(reason == YTStreamLinkLoadFailure{}.message ? QString() : reason);
    }
    co_return ResolvedTrack{std::move(*request), std::move(track)};
}

QCoro::Task<Result<Lyrics, Failures>> YouTubeTrackSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    const Result<QString, Failures> captions = co_await m_youtube.getLyrics(track.playableUrl());
    if (captions)
        co_return Lyrics{*captions, kCaptionsOrigin};
    // Any caption failure falls through to LRCLIB, with artist and title derived from the video's
    // title and channel, and its result is returned as is.
    co_return co_await m_lrclib->lyricsFor(SongTitle::fromVideo(track.title(), track.composer()),
                                           QString(), track.duration());
}
