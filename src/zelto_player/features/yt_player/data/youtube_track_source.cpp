#include "youtube_track_source.h"

#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

YouTubeTrackSource::YouTubeTrackSource(YTPlayerUseCase& youtube)
    : m_youtube(youtube) {}

QCoro::Task<Outcome<ResolvedTrack>> YouTubeTrackSource::resolve(ZeltoMusicMetaDataModel track) {
    const auto link = co_await m_youtube.getStreamableLink(track.playableUrl());
    if (!link)
        co_return platformError(QStringLiteral("No stream address for ") % track.title() %
                                QStringLiteral(": ") % failureMessage(link.error()));
    co_return ResolvedTrack{MediaRequest{QUrl(*link), {}}, std::move(track)};
}

QCoro::Task<Result<QString, Failures>>
YouTubeTrackSource::lyricsFor(ZeltoMusicMetaDataModel track) {
    co_return co_await m_youtube.getLyrics(track.playableUrl());
}
