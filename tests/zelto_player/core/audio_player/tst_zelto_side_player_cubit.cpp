/*
 * Tests the side panel's cubit, which switches between showing the playback queue and showing
 * lyrics for a track looked up through an added lyrics source. Each test builds a
 * ZeltoPlaylistImpl, wraps it in a ZeltoSidePlayerCubit and registers one shared FakeLyricsSource,
 * whose answers are stored under playable URLs and arrive after a set delay. The checks read the
 * cubit's state name, status, track, lyrics text and origin, and count stateChanged emissions to
 * show that an equal state is not emitted again. The last test changes the fake's delay between
 * requests so that an older request answers after a newer one.
 */
#include "support/playback/fake_lyrics_source.h"
#include "zelto_player/core/audio_player/presentation/cubit/zelto_side_player_cubit.h"
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

#include <QSignalSpy>
#include <QTest>

using namespace std::chrono_literals;

namespace {

// Keys of the fake source's answers, inserted in initTestCase; tracks built with these URLs get
// those answers.
const QString watchUrl = QStringLiteral("https://www.youtube.com/watch?v=song");
// Timed lyric lines, compared whole against lyricsText() after a successful lookup.
const QString lyricText = QStringLiteral("[00:01.50]hello\n[00:03.00]world");
const QString quickUrl = QStringLiteral("https://www.youtube.com/watch?v=quick");
// The answer stored for quickUrl; the last test compares its text and origin to tell the quick
// answer from the slow one.
const Lyrics quickLyrics{QStringLiteral("quick words"), QStringLiteral("LRCLIB")};

// Builds a track with a fixed composer, size 0, format .mp3, a 90 s duration, no album art and
// rating 0, so tracks made here differ only by title, source and playable URL, and equal arguments
// give equal tracks for the track() comparisons.
ZeltoMusicMetaDataModel makeTrack(const QString& title, ZeltoMusicSource source,
                                  const QString& playableUrl) {
    return {title,
            QStringLiteral("someone"),
            0,
            QStringLiteral(".mp3"),
            source,
            90s,
            playableUrl,
            QString(),
            0};
}

} // namespace

class TestZeltoSidePlayerCubit : public QObject {
    Q_OBJECT

private:
    // One fake shared by every test slot, so its request counter keeps counting across tests;
    // lyricsOfYoutubeTrack therefore compares against the count it reads before its own request.
    std::shared_ptr<FakeLyricsSource> m_lyrics = std::make_shared<FakeLyricsSource>();

    // Asks for the track's lyrics and waits up to 2000 ms until the cubit either emits a state or
    // holds a valid track; the spy is created here, so states emitted before the call cannot end
    // the wait.
    static void waitForLookup(ZeltoSidePlayerCubit& side, const ZeltoMusicMetaDataModel& track) {
        QSignalSpy states(&side, &CubitBase::stateChanged);
        side.lyrics(track);
        QTRY_VERIFY_WITH_TIMEOUT(states.size() > 0 || side.track().isValid(), 2000);
    }

private Q_SLOTS:
    void initTestCase() {
        m_lyrics->lyrics.insert(watchUrl, {lyricText, QStringLiteral("YouTube captions")});
        m_lyrics->lyrics.insert(quickUrl, quickLyrics);
        // Runs once before the slots; with this delay the answer comes after lyrics() has
        // returned, which is why the tests wait for results.
        m_lyrics->delay = 50ms;
    }

    // An empty queue makes showPlaylist fail with no model; a filled one succeeds and exposes the
    // queue itself as the model.
    void queueStates() {
        ZeltoPlaylistImpl queue;
        ZeltoSidePlayerCubit side(queue);
        side.addLyricsSource(m_lyrics);
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoSidePlayerInitial"));
        side.showPlaylist();
        // Nothing has been queued yet, so the failure state comes with a null playlist.
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoPlayListLoadFailureState"));
        QVERIFY(!side.playlist());

        queue.createPlaylist(
            {makeTrack(QStringLiteral("one"), ZeltoMusicSource::youtube, watchUrl)});
        QSignalSpy states(&side, &CubitBase::stateChanged);
        side.showPlaylist();
        side.showPlaylist();
        QCOMPARE(states.size(), 1); // the same shared list: equal states
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoPlayListLoadSuccessState"));

        // The shown rows are the queue's own, so they follow it without a new state.
        QCOMPARE(side.playlist(), static_cast<QAbstractItemModel*>(&queue));
        // After this second createPlaylist the model has two rows, so the call adds to the queue;
        // the row count changes but no state is emitted.
        queue.createPlaylist({makeTrack(QStringLiteral("two"), ZeltoMusicSource::youtube,
                                        QStringLiteral("https://www.youtube.com/watch?v=2"))});
        QCOMPARE(side.playlist()->rowCount(), 2);
        QCOMPARE(states.size(), 1);
    }

    void lyricsOfYoutubeTrack() {
        ZeltoPlaylistImpl queue;
        ZeltoSidePlayerCubit side(queue);
        side.addLyricsSource(m_lyrics);
        const auto song = makeTrack(QStringLiteral("song"), ZeltoMusicSource::youtube, watchUrl);
        QSignalSpy states(&side, &CubitBase::stateChanged);
        // states is created before waitForLookup, so its final count of 1 means the whole lookup
        // and the repeat below emitted only the success state.
        waitForLookup(side, song);
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoYTLyricsLoadSuccessState"));
        QCOMPARE(side.lyricsText(), lyricText);
        QCOMPARE(side.lyricsOrigin(), QStringLiteral("YouTube captions"));
        QCOMPARE(side.track().value<ZeltoMusicMetaDataModel>(), song);

        // Asked again: looked up again, but the equal state is not emitted.
        const int requests = m_lyrics->requests;
        side.lyrics(song);
        QTRY_COMPARE(m_lyrics->requests, requests + 1);
        // 150 ms is three times the 50 ms delay, so the repeated answer has arrived before the
        // count is checked.
        QTest::qWait(150);
        QCOMPARE(states.size(), 1);
    }

    // A local track gets the failure state without lyrics, yet the cubit still records it as its
    // track.
    void lyricsOfLocalTrackFail() {
        ZeltoPlaylistImpl queue;
        ZeltoSidePlayerCubit side(queue);
        side.addLyricsSource(m_lyrics);
        const auto local = makeTrack(QStringLiteral("file"), ZeltoMusicSource::local,
                                     QStringLiteral("/music/file.mp3"));
        waitForLookup(side, local);
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoYTLyricsLoadFailureState"));
        QCOMPARE(side.track().value<ZeltoMusicMetaDataModel>(), local);
        QVERIFY(side.lyricsText().isEmpty());
        QVERIFY(side.lyricsOrigin().isEmpty());

        // Checked right after the call with no wait: a QVariant that holds no track gives the
        // failure state.
        side.lyrics(QVariant(QStringLiteral("not a track")));
        QCOMPARE(side.stateName(), QStringLiteral("ZeltoYTLyricsLoadFailureState"));
    }

    // A lyrics answer that comes after a newer request of the panel is dropped: the panel
    // shows the newer track's lyrics, or the queue asked for since.
    void theLatestRequestOfThePanelWins() {
        // The queue is filled first so that showPlaylist in the last step reaches the Queue
        // status.
        ZeltoPlaylistImpl queue;
        queue.createPlaylist(
            {makeTrack(QStringLiteral("one"), ZeltoMusicSource::youtube, watchUrl)});
        ZeltoSidePlayerCubit side(queue);
        side.addLyricsSource(m_lyrics);
        const auto slow = makeTrack(QStringLiteral("slow"), ZeltoMusicSource::youtube, watchUrl);
        const auto quick = makeTrack(QStringLiteral("quick"), ZeltoMusicSource::youtube, quickUrl);
        const auto local = makeTrack(QStringLiteral("local"), ZeltoMusicSource::local,
                                     QStringLiteral("/music/local.mp3"));
        // slow shares watchUrl and is asked with a 300 ms delay, quick with none, so the older
        // request answers last.
        m_lyrics->delay = 300ms;
        side.lyrics(slow);
        m_lyrics->delay = 0ms;
        side.lyrics(quick);
        // This returns once quick's answer is in; the 450 ms wait then outlasts slow's 300 ms, and
        // the checks show its late answer changed nothing.
        QTRY_COMPARE(side.status(), ZeltoSidePlayerCubit::Status::Lyrics);
        QTest::qWait(450);
        QCOMPARE(side.track().value<ZeltoMusicMetaDataModel>(), quick);
        QCOMPARE(side.lyricsText(), quickLyrics.text);
        QCOMPARE(side.lyricsOrigin(), quickLyrics.origin);

        m_lyrics->delay = 300ms;
        side.lyrics(slow);
        side.lyrics(local);
        // A local track is settled at once: NoLyrics is the status right after the call, with no
        // wait.
        QCOMPARE(side.status(), ZeltoSidePlayerCubit::Status::NoLyrics);
        QTest::qWait(450);
        QCOMPARE(side.track().value<ZeltoMusicMetaDataModel>(), local);

        // The newer request here is showPlaylist; after slow's answer has had 450 ms to arrive the
        // status is still Queue, and the delay goes back to the 50 ms of initTestCase.
        m_lyrics->delay = 300ms;
        side.lyrics(slow);
        side.showPlaylist();
        QTest::qWait(450);
        m_lyrics->delay = 50ms;
        QCOMPARE(side.status(), ZeltoSidePlayerCubit::Status::Queue);
    }
};

QTEST_GUILESS_MAIN(TestZeltoSidePlayerCubit)
#include "tst_zelto_side_player_cubit.moc"
