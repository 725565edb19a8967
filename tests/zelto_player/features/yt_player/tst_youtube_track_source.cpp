/*
 * Checks YouTubeTrackSource, which resolves a YouTube track record to a stream address and finds
 * its lyrics. It runs over a FakeYTPlayerUseCase that supplies stream links, refusals and captions
 * per watch address, and an LrclibTestServer holding one song. initTestCase fills both once, so
 * every test shares them and builds only its own source.
 */
#include "support/lyrics/lrclib_test_server.h"
#include "support/qcoro_test.h"
#include "support/youtube/fake_yt_player_use_case.h"
#include "zelto_player/core/lyrics/lrclib_track_lyrics.h"
#include "zelto_player/features/yt_player/data/youtube_track_source.h"

#include <QTest>

namespace {
const QString watchUrl = QStringLiteral("https://www.youtube.com/watch?v=song");
// Has no stream link and no captions in the use case, so its lyrics can only come from LRCLIB.
const QString uncaptionedUrl = QStringLiteral("https://www.youtube.com/watch?v=uncaptioned");

// Every record lasts 234 s; that length is what the LRCLIB lookup sends as its duration.
ZeltoMusicMetaDataModel video(const QString& playableUrl,
                              const QString& title = QStringLiteral("song"),
                              const QString& channel = QStringLiteral("someone")) {
    return {title,
            channel,
            0,
            QStringLiteral(".mp3"),
            ZeltoMusicSource::youtube,
            std::chrono::seconds(234),
            playableUrl,
            QStringLiteral("https://i.ytimg.com/vi/song/hqdefault.jpg"),
            0};
}
} // namespace

class TestYouTubeTrackSource : public QObject {
    Q_OBJECT

    FakeYTPlayerUseCase m_youtube;
    LrclibTestServer m_lrclib;
    std::shared_ptr<LrclibTrackLyrics> m_lrclibLyrics;

private Q_SLOTS:
    void initTestCase() {
        m_youtube.links.insert(watchUrl, QStringLiteral("https://rr1.googlevideo.com/audio?x=1"));
        m_youtube.lyrics.insert(watchUrl, QStringLiteral("[00:01.00]hello"));
        QVERIFY(m_lrclib.listen());
        // The entry's 233 s length differs from the 234 s the records carry, and the lookup below
        // still returns it.
        m_lrclib.add({QStringLiteral("Midnight City"), QStringLiteral("Aurora Vale"),
                      QStringLiteral("Night Drive"), 233.0, QStringLiteral("city lights"),
                      QStringLiteral("[00:12.00]City lights")});
        m_lrclibLyrics = LrclibTrackLyrics::create(m_lrclib.baseUrl());
    }

    // The engine opens the stream address looked up at play time; the record is kept.
    void aVideoResolvesToItsStreamAddress() {
        YouTubeTrackSource source(m_youtube, m_lrclibLyrics);
        const auto resolved = awaitTask(source.resolve(video(watchUrl)));
        QVERIFY2(resolved.has_value(), errorText(resolved).constData());
        QCOMPARE(resolved->media.url,
                 QUrl(QStringLiteral("https://rr1.googlevideo.com/audio?x=1")));
        // No extra request headers are attached, the record comes back exactly as given, and
        // lengthFromEngine is false.
        QVERIFY(resolved->media.headers.isEmpty());
        QCOMPARE(resolved->announced, video(watchUrl));
        QVERIFY(!resolved->lengthFromEngine);
    }

    // The gateway's reason reaches the player's notice; its general sentence adds nothing.
    void aVideoWithoutStreamIsRefusedWithTheGatewaysReason() {
        YouTubeTrackSource source(m_youtube, m_lrclibLyrics);
        const QString privateVideo = QStringLiteral("https://www.youtube.com/watch?v=p");
        m_youtube.refusals.insert(privateVideo, QStringLiteral("This video is private."));
        const auto refused = awaitTask(source.resolve(video(privateVideo)));
        QVERIFY(!refused);
        QCOMPARE(refused.error().message, QStringLiteral("This video is private."));
        // A video with neither a link nor a refusal fails too, but with an empty message rather
        // than a general sentence.
        const auto missing =
            awaitTask(source.resolve(video(QStringLiteral("https://www.youtube.com/watch?v=x"))));
        QVERIFY(!missing);
        QCOMPARE(missing.error().message, QString());
    }

    void captionsComeFirst() {
        YouTubeTrackSource source(m_youtube, m_lrclibLyrics);
        const auto found = awaitTask(source.lyricsFor(video(watchUrl)));
        QVERIFY(found);
        QCOMPARE(found->text, QStringLiteral("[00:01.00]hello"));
        QCOMPARE(found->origin, QStringLiteral("YouTube captions"));
        // When captions exist LRCLIB is not asked at all, so its server records no request.
        QVERIFY(m_lrclib.requests().isEmpty());
    }

    // Without captions, LRCLIB is asked for the artist and title the video's names give.
    void withoutCaptionsLrclibIsAsked() {
        YouTubeTrackSource source(m_youtube, m_lrclibLyrics);
        // The "(Official Video)" in the title and the VEVO ending of the channel are not sent: the
        // artist asked for is "Aurora Vale".
        const auto found = awaitTask(
            source.lyricsFor(video(uncaptionedUrl, QStringLiteral("Midnight City (Official Video)"),
                                   QStringLiteral("AuroraValeVEVO"))));
        QVERIFY(found);
        QCOMPARE(found->text, QStringLiteral("[00:12.00]City lights"));
        QCOMPARE(found->origin, QStringLiteral("LRCLIB"));
        const QList<HttpRequest> gets = m_lrclib.requestsTo("/api/get");
        QCOMPARE(gets.size(), 1);
        QCOMPARE(gets[0].query.queryItemValue(QStringLiteral("artist_name"), QUrl::FullyDecoded),
                 QStringLiteral("Aurora Vale"));
        QCOMPARE(gets[0].query.queryItemValue(QStringLiteral("duration")), QStringLiteral("234"));
        // The app introduces itself with its name and version.
        QVERIFY2(gets[0].header("user-agent").startsWith("zeltomusic/"),
                 gets[0].header("user-agent").constData());

        // A song LRCLIB does not hold, with no captions either, gives no lyrics.
        QVERIFY(!awaitTask(source.lyricsFor(
            video(uncaptionedUrl, QStringLiteral("Unknown Song"), QStringLiteral("Nobody")))));
    }
};

QTEST_GUILESS_MAIN(TestYouTubeTrackSource)
#include "tst_youtube_track_source.moc"
