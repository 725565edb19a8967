#include "support/qcoro_test.h"
#include "support/youtube/fake_yt_player_use_case.h"
#include "zelto_player/features/yt_player/data/youtube_track_source.h"

#include <QTest>

namespace {
const QString watchUrl = QStringLiteral("https://www.youtube.com/watch?v=song");

ZeltoMusicMetaDataModel video(const QString& playableUrl) {
    return {QStringLiteral("song"),
            QStringLiteral("someone"),
            0,
            QStringLiteral(".mp3"),
            ZeltoMusicSource::youtube,
            std::chrono::seconds(200),
            playableUrl,
            QStringLiteral("https://i.ytimg.com/vi/song/hqdefault.jpg"),
            0};
}
} // namespace

class TestYouTubeTrackSource : public QObject {
    Q_OBJECT

    FakeYTPlayerUseCase m_youtube;

private Q_SLOTS:
    void initTestCase() {
        m_youtube.links.insert(watchUrl, QStringLiteral("https://rr1.googlevideo.com/audio?x=1"));
        m_youtube.lyrics.insert(watchUrl, QStringLiteral("[00:01.00]hello"));
    }

    // The engine opens the stream address looked up at play time; the record is kept.
    void aVideoResolvesToItsStreamAddress() {
        YouTubeTrackSource source(m_youtube);
        const auto resolved = awaitTask(source.resolve(video(watchUrl)));
        QVERIFY2(resolved.has_value(), errorText(resolved).constData());
        QCOMPARE(resolved->media.url,
                 QUrl(QStringLiteral("https://rr1.googlevideo.com/audio?x=1")));
        QVERIFY(resolved->media.headers.isEmpty());
        QCOMPARE(resolved->announced, video(watchUrl));
        QVERIFY(!resolved->lengthFromEngine);
    }

    void aVideoWithoutStreamIsRefusedWithItsTitle() {
        YouTubeTrackSource source(m_youtube);
        const auto resolved =
            awaitTask(source.resolve(video(QStringLiteral("https://www.youtube.com/watch?v=x"))));
        QVERIFY(!resolved);
        QVERIFY2(resolved.error().message.contains(QStringLiteral("song")),
                 qPrintable(resolved.error().message));
    }

    void lyricsAreTheVideosCaptions() {
        YouTubeTrackSource source(m_youtube);
        const auto found = awaitTask(source.lyricsFor(video(watchUrl)));
        QCOMPARE(found.value_or(QString()), QStringLiteral("[00:01.00]hello"));
        QVERIFY(!awaitTask(source.lyricsFor(video(QStringLiteral("/music/file.mp3")))));
    }
};

QTEST_GUILESS_MAIN(TestYouTubeTrackSource)
#include "tst_youtube_track_source.moc"
