/*
 * Implements YTPlayerUseCase from public tables that a test fills. search answers from searches,
 * stream links come from refusals and links, lyrics come from lyrics, and getVideo looks through
 * the search results. search, getStreamableLink and getLyrics first wait for delay when it is
 * positive, so a test can make answers slow. getStreamRequest goes through getStreamableLink, and
 * downloadMp3 always fails.
 */
#pragma once

#include "zelto_player/features/yt_player/domain/usecases/yt_player_use_case.h"

#include <QCoroTimer>
#include <QHash>

#include <chrono>

// Stand-in for the YouTube service: answers from tables, after the delay set at the time of
// the call.
class FakeYTPlayerUseCase : public YTPlayerUseCase {
public:
    QHash<QString, QString> links;    // watch address -> stream address
    // Checked before links, so a watch address that is in both tables is refused.
    QHash<QString, QString> refusals; // watch address -> the gateway's reason for no stream
    QHash<QString, QString> lyrics;   // watch address -> lyric text
    QHash<QString, QList<ZeltoMusicMetaDataModel>> searches; // query -> results
    // Zero or less skips the wait entirely.
    std::chrono::milliseconds delay{0};
    // Counts every getLyrics call, including those that fail, and is raised before the delay.
    int lyricsRequests = 0;

    QCoro::Task<Result<QList<ZeltoMusicMetaDataModel>, Failures>> search(QString query) override {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        // An unknown query fails. A known query mapped to an empty list succeeds with no results.
        if (!searches.contains(query))
            co_return std::unexpected(Failures{YtSearchFailure{}});
        co_return searches.value(query);
    }
    QCoro::Task<Result<QString, Failures>> getStreamableLink(QString watchUrl) override {
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (refusals.contains(watchUrl))
            co_return std::unexpected(Failures{YTStreamLinkLoadFailure{refusals.value(watchUrl)}});
        if (!links.contains(watchUrl))
            co_return std::unexpected(Failures{YTStreamLinkLoadFailure{}});
        co_return links.value(watchUrl);
    }
    QCoro::Task<Result<MediaRequest, Failures>> getStreamRequest(QString watchUrl) override {
        // The delay and the failure cases are those of getStreamableLink.
        const Result<QString, Failures> link = co_await getStreamableLink(std::move(watchUrl));
        if (!link)
            co_return std::unexpected(link.error());
        // The request carries no headers.
        co_return MediaRequest{QUrl(*link), {}};
    }
    // Known only from the search results it serves.
    QCoro::Task<Result<ZeltoMusicMetaDataModel, Failures>> getVideo(QString watchUrl) override {
        // The first track in any search whose playable address matches is returned. QHash
        // iteration order decides between duplicates across queries.
        for (const QList<ZeltoMusicMetaDataModel>& results : std::as_const(searches))
            for (const ZeltoMusicMetaDataModel& track : results)
                if (track.playableUrl() == watchUrl)
                    co_return track;
        co_return std::unexpected(Failures{YtSearchFailure{}});
    }
    QCoro::Task<Result<QString, Failures>> getLyrics(QString watchUrl) override {
        ++lyricsRequests;
        if (delay.count() > 0)
            co_await QCoro::sleepFor(delay);
        if (!lyrics.contains(watchUrl))
            co_return std::unexpected(Failures{YoutubeClosedCaptionLoadFailure{}});
        co_return lyrics.value(watchUrl);
    }
    QCoro::Task<Result<bool, YTFailures>> downloadMp3(ZeltoMusicMetaDataModel,
                                                      DownloadControl) override {
        co_return std::unexpected(YTFailures{YTDownloadFailure{}});
    }
};
