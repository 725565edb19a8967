#include "youtube_track_source.h"

#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

YouTubeTrackSource::YouTubeTrackSource(YTPlayerUseCase& youtube)
    : m_youtube(youtube) {}

QCoro::Task<Outcome<ResolvedTrack>> YouTubeTrackSource::resolve(ZeltoMusicMetaDataModel track) {
    auto request = co_await m_youtube.getStreamRequest(track.playableUrl());
    if (!request)
        co_return platformError(QStringLiteral("No stream address for ") % track.title() %
                                QStringLiteral(": ") % failureMessage(request.error()));
    co_return ResolvedTrack{std::move(*request), std::move(track)};
}

QCoro::Task<Result<QString, Failures>>
YouTubeTrackSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    co_return co_await m_youtube.getLyrics(track.playableUrl());
}
