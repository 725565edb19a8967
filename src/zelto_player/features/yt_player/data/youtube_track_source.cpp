#include "youtube_track_source.h"

#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

YouTubeTrackSource::YouTubeTrackSource(YTPlayerUseCase& youtube,
                                       std::shared_ptr<LrclibTrackLyrics> lrclib)
    : m_youtube(youtube)
    , m_lrclib(std::move(lrclib)) {}

QCoro::Task<Outcome<ResolvedTrack>> YouTubeTrackSource::resolve(ZeltoMusicMetaDataModel track) {
    auto request = co_await m_youtube.getStreamRequest(track.playableUrl());
    if (!request)
        co_return platformError(QStringLiteral("No stream address for ") % track.title() %
                                QStringLiteral(": ") % failureMessage(request.error()));
    co_return ResolvedTrack{std::move(*request), std::move(track)};
}

QCoro::Task<Result<Lyrics, Failures>> YouTubeTrackSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    const Result<QString, Failures> captions = co_await m_youtube.getLyrics(track.playableUrl());
    if (captions)
        co_return Lyrics{*captions, kCaptionsOrigin};
    co_return co_await m_lrclib->lyricsFor(SongTitle::fromVideo(track.title(), track.composer()),
                                           QString(), track.duration());
}
