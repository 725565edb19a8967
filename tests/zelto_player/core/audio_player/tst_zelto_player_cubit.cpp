/*
 * Exercises the player controller over a real audio engine, queue, side panel and snackbar,
 * playing short generated tone files, two unplayable files and delayed streams. initTestCase
 * writes the files once and starts a loopback HTTP server that serves a cover PNG, plus a copy
 * delayed by 300 ms. Before every test, init rebuilds the whole stack through makeStack, so no
 * state carries over. Tests drive the controller with play, playNext, playPrevious, pauseOrResume
 * and loopOrShuffle. They observe it through spies on the controller's stateChanged, the usecase's
 * nowPlaying and playbackFailed, and the snackbar, helped by nextAnnounced, watch and
 * verifyShownStopped.
 */
#include "platform/audio_engine/wav_fixture.h"
#include "support/loopback_http_server.h"
#include "support/playback/broken_audio.h"
#include "support/playback/fake_track_source.h"
#include "support/playback/player_stack.h"
#include "support/playback/track_titles.h"

#include <QBuffer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Fill colour of the served cover; extracted colours are checked against its blue channel with a
// tolerance of 10.
const QColor coverBlue(30, 60, 200);

// Local sources announce before the call returns, so a signal may already be in.
bool arrived(QSignalSpy& spy, int timeoutMs) {
    // wait() only reports emissions made while it waits, so without the isEmpty check an emission
    // already recorded would look like a timeout.
    return !spy.isEmpty() || spy.wait(timeoutMs);
}

// Encodes a solid 64x64 coverBlue image as PNG bytes in memory; both cover routes serve these
// bytes.
QByteArray coverPng() {
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(coverBlue);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}

} // namespace

// The controller over the real engine, service, queue and side panel; the files play through a
// stand-in source.
class TestZeltoPlayerCubit : public QObject {
    Q_OBJECT

private:
    // Holds every generated audio file for the whole run, shared by all tests.
    QTemporaryDir m_dir;
    LoopbackHttpServer m_server;
    ZeltoTrackList m_tracks;
    // A 4-second tone, long enough to pause, resume or wait on before it ends; the a, b and c
    // tones last only 500 ms.
    QString m_longFile;
    // Two tracks whose files the engine cannot decode: an empty mp3 and text saved with a flac
    // name.
    ZeltoMusicMetaDataModel m_empty;
    ZeltoMusicMetaDataModel m_text;
    // Rebuilt before every test by init, so each test starts with an empty queue and the initial
    // state.
    std::unique_ptr<PlayerStack> m_stack;

    // Each track lasts one second and has one composer; the cover path is resolved against the
    // loopback server, so covers are fetched over HTTP, and a path with no route gives a missing
    // cover.
    ZeltoMusicMetaDataModel track(const QString& title, const QString& file,
                                  const QString& cover = QStringLiteral("/cover.png"),
                                  ZeltoMusicSource source = ZeltoMusicSource::local) const {
        return {title, QStringLiteral("someone"),      0, QStringLiteral(".mp3"), source, 1s,
                file,  m_server.url(cover).toString(), 0};
    }

    // Plays through the controller and waits for its published state.
    bool playAndWait(const ZeltoMusicMetaDataModel& track) {
        // The spy exists before play is called, so a state published during the call is recorded
        // and arrived accepts it without waiting.
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        m_stack->player.play(track);
        return arrived(states, 5000);
    }

    // Returns the first track announced after action, or a default track with *announced set false
    // when nothing came within a second; later announcements are ignored.
    ZeltoMusicMetaDataModel nextAnnounced(std::function<void()> action, bool* announced) {
        QSignalSpy spy(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying);
        action();
        *announced = arrived(spy, 1000);
        return *announced ? spy.first().first().value<ZeltoMusicMetaDataModel>()
                          : ZeltoMusicMetaDataModel();
    }

    // Resetting first destroys the old stack before the new one is built; otherwise make_unique
    // would construct the new engine while the old one still exists.
    void makeStack(MpvAudioEngine::Options options = {.nullAudioOutput = true}) {
        m_stack.reset();
        m_stack = std::make_unique<PlayerStack>(options);
        // Every fixture path, broken files included, maps to a request for that same file as a
        // local URL, so each one reaches the engine as it is.
        auto files = std::make_shared<FakeTrackSource>(ZeltoMusicSource::local);
        for (const QString& file :
             {m_tracks[0].playableUrl(), m_tracks[1].playableUrl(), m_tracks[2].playableUrl(),
              m_longFile, m_empty.playableUrl(), m_text.playableUrl()})
            files->media.insert(file, MediaRequest{QUrl::fromLocalFile(file), {}});
        m_stack->audio.addSource(files);
    }

    // What the player's failures said, and the titles it announced as started, from now on.
    struct Watch {
        QStringList failures;
        QStringList started;
    };
    // The lambdas hold the shared Watch, so it outlives this call; the connections end when this
    // stack's usecase is destroyed by the next makeStack.
    std::shared_ptr<Watch> watch() {
        auto seen = std::make_shared<Watch>();
        connect(&m_stack->audio, &ZeltoAudioPlayerUsecase::playbackFailed, this,
                [seen](const ZeltoMusicMetaDataModel&, const QString& message) {
                    seen->failures << message;
                });
        connect(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying, this,
                [seen](const ZeltoMusicMetaDataModel& track) { seen->started << track.title(); });
        return seen;
    }

    // Stopped where it shows: paused, nothing loading, the engine idle at the start.
    void verifyShownStopped(const ZeltoMusicMetaDataModel& track) {
        // State name and shown title form one string, so QTRY retries until both match at the same
        // moment and a failure prints both.
        const auto shown = [&]() -> QString {
            return m_stack->player.stateName() + u' ' +
                   m_stack->player.track().value<ZeltoMusicMetaDataModel>().title();
        };
        QTRY_COMPARE_WITH_TIMEOUT(shown(),
                                  QStringLiteral("ZeltoPlayerPausedState ") + track.title(), 3000);
        QVERIFY(!m_stack->player.loadingTrack().isValid());
        // Any state but playing passes here, because the engine may report paused or stopped.
        QVERIFY(m_stack->audio.playerState() != ZeltoPlayerState::playing);
        // Position 0 means the engine is back at the start, so the next play begins the track
        // again.
        QCOMPARE(m_stack->audio.positionMs(), 0);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        const QByteArray png = coverPng();
        // The handler captures the PNG by value and keeps its own copy after initTestCase returns.
        m_server.route("GET", "/cover.png", [png](const HttpRequest&) {
            return HttpResponse{200, {{"Content-Type", "image/png"}}, png};
        });
        // The cover arrives late, to let a later operation overtake an earlier one.
        m_server.routeRaw("GET", "/slow.png", [png](const HttpRequest&, QTcpSocket* socket) {
            // The socket is the timer's context, so the delayed reply is dropped if the socket is
            // destroyed first.
            QTimer::singleShot(300, socket, [socket, png] {
                LoopbackHttpServer::writeResponse(
                    socket, HttpResponse{200, {{"Content-Type", "image/png"}}, png});
            });
        });
        // track() builds cover URLs from the server, so the server listens before any track is
        // made.
        QVERIFY(m_server.listen());
        // Tones a, b and c are the queue entries at positions 0, 1 and 2 in most tests.
        for (const char* name : {"a", "b", "c"}) {
            const QString title = QString::fromLatin1(name);
            m_tracks.append(track(
                title, WavFixture::writeTone(m_dir.path(), title + QLatin1String(".wav"), 500ms)));
        }
        m_longFile = WavFixture::writeTone(m_dir.path(), QStringLiteral("long.wav"), 4000ms);
        m_empty = track(QStringLiteral("empty"), BrokenAudio::writeEmptyMp3(m_dir.path()));
        m_text = track(QStringLiteral("notes"), BrokenAudio::writeTextAsFlac(m_dir.path()));
    }

    void init() { makeStack(); }

    // A first play moves the controller from ZeltoPlayerInitial to playing and publishes the
    // track, one colour taken from the cover, and a loaded side panel.
    void playPublishesTrackColourAndQueue() {
        QCOMPARE(m_stack->player.stateName(), QStringLiteral("ZeltoPlayerInitial"));
        QVERIFY(!m_stack->player.track().isValid());
        m_stack->queue.createPlaylist(m_tracks);
        QVERIFY(playAndWait(m_tracks[1]));
        QCOMPARE(m_stack->player.stateName(), QStringLiteral("ZeltoPlayerPlayingState"));
        QVERIFY(m_stack->player.isPlaying());
        QCOMPARE(m_stack->player.track().value<ZeltoMusicMetaDataModel>(), m_tracks[1]);
        QCOMPARE(m_stack->player.colors().size(), 1);
        const QColor colour = m_stack->player.colors().first().value<QColor>();
        // The tolerance allows for the extracted colour differing slightly from the exact pixel
        // value.
        QVERIFY2(qAbs(colour.blue() - coverBlue.blue()) < 10, qPrintable(colour.name()));
        QCOMPARE(m_stack->side.stateName(), QStringLiteral("ZeltoPlayListLoadSuccessState"));
        // Next and previous walk on from the played track's place in the queue.
        QCOMPARE(m_stack->player.currentIndex(), m_stack->queue.getPlaylist().indexOf(m_tracks[1]));
    }

    // Replaying the current track restarts it and announces it again, yet no new state is
    // published; the 300 ms wait gives a late publication time to show up.
    void sameTrackTwicePublishesOnce() {
        QVERIFY(playAndWait(m_tracks[0]));
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        bool announced = false;
        nextAnnounced([&] { m_stack->player.play(m_tracks[0]); }, &announced);
        QVERIFY(announced); // playback restarted
        QTest::qWait(300);
        QCOMPARE(states.size(), 0);
    }

    void nextWrapsAndPreviousStopsAtFirst() {
        // Under stop, nothing follows a track by itself, so each announcement below comes from
        // playNext alone.
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::stop); // no automatic next
        const ZeltoTrackList& queue = m_stack->queue.createPlaylist(m_tracks);
        bool announced = false;
        // Starting from index 0, playNext goes 1, 2, and then wraps from the last entry back to 0.
        for (int expected : {1, 2, 0}) {
            const auto played = nextAnnounced([&] { m_stack->player.playNext(); }, &announced);
            QVERIFY(announced);
            QCOMPARE(m_stack->player.currentIndex(), expected);
            QCOMPARE(played, queue[expected]);
        }
        // At index 0, playPrevious announces nothing and keeps the index at 0 instead of wrapping.
        nextAnnounced([&] { m_stack->player.playPrevious(); }, &announced);
        QVERIFY(!announced);
        QCOMPARE(m_stack->player.currentIndex(), 0);
    }

    void emptyQueueDoesNothing() {
        bool announced = false;
        // With an empty queue, playNext neither plays nor changes the index or the state.
        nextAnnounced([&] { m_stack->player.playNext(); }, &announced);
        QVERIFY(!announced);
        QCOMPARE(m_stack->player.currentIndex(), 0);
        QCOMPARE(m_stack->player.stateName(), QStringLiteral("ZeltoPlayerInitial"));
    }

    // The mode button's cycle; only the mode changes, nothing is published.
    void modeButtonCycles() {
        QSignalSpy loopChanges(&m_stack->player, &ZeltoPlayerCubit::isLoopChanged);
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        // The first entry is the mode before any press; four presses give inOrder, repeatAll, loop
        // and back to shuffle.
        QStringList modes{m_stack->player.playMode()};
        for (int press = 0; press < 4; ++press) {
            m_stack->player.loopOrShuffle();
            modes << m_stack->player.playMode();
        }
        QCOMPARE(modes, commaList("shuffle,inOrder,repeatAll,loop,shuffle"));
        // isLoop flips twice: once on entering loop and once on leaving it.
        QCOMPARE(loopChanges.size(), 2);
        // stop is not in the cycle; one press from it lands on shuffle.
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::stop);
        m_stack->player.loopOrShuffle();
        QCOMPARE(m_stack->player.playMode(), QStringLiteral("shuffle"));
        QCOMPARE(states.size(), 0);
    }

    // A list keeps its order outside shuffle mode; turning shuffle on reshuffles the queue.
    void onlyShuffleReordersTheQueue() {
        ZeltoTrackList list;
        // Twelve tracks make an unchanged order after shuffling very unlikely: one chance in 12!.
        for (int i = 0; i < 12; ++i)
            list << track(QString::number(i), QStringLiteral("/music/%1.mp3").arg(i));
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::inOrder);
        // Under inOrder, the first six tracks keep their given order.
        QCOMPARE(titlesOf(m_stack->queue.createPlaylist(list.mid(0, 6))), titlesOf(list.mid(0, 6)));
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
        // Under repeatAll, the six new tracks are appended after the six already queued, so the
        // queue equals the full list in order.
        QCOMPARE(titlesOf(m_stack->queue.createPlaylist(list)), titlesOf(list));
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::shuffle);
        QVERIFY(titlesOf(m_stack->queue.getPlaylist()) != titlesOf(list));
    }

    // With the real engine: what follows the end of a track in each mode.
    void endOfTrackModes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        // Indexes refer to the queue as created under that mode, so the shuffle rows count
        // positions in the reshuffled queue, not in m_tracks.
        QTest::addColumn<int>("expectedIndex"); // queue entry played next; -1: nothing
        using M = ZeltoAudioOnComplete;
        QTest::newRow("shuffle plays next") << int(M::shuffle) << 0 << 1;
        QTest::newRow("shuffle goes round") << int(M::shuffle) << 2 << 0;
        QTest::newRow("loop replays") << int(M::loop) << 0 << 0;
        QTest::newRow("stop stops") << int(M::stop) << 0 << -1;
        QTest::newRow("in order plays next") << int(M::inOrder) << 1 << 2;
        QTest::newRow("in order stops at the end") << int(M::inOrder) << 2 << -1;
        QTest::newRow("repeat all goes round") << int(M::repeatAll) << 2 << 0;
    }
    // The same three 500 ms tones run under each completion mode; the 3-second wait is well past
    // the end of a track.
    void endOfTrackModes() {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(int, expectedIndex);
        // The mode travels through the data table as an int and is cast back here.
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete(mode));
        const ZeltoTrackList& queue = m_stack->queue.createPlaylist(m_tracks);
        QVERIFY(playAndWait(queue[start]));
        QCOMPARE(m_stack->player.currentIndex(), start);
        // Both spies are created after the start was announced, so only what follows the end is
        // counted.
        QSignalSpy announced(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying);
        QSignalSpy ended(&m_stack->audio, &ZeltoAudioPlayerUsecase::onPlayerComplete);
        QVERIFY(ended.wait(3000));
        // Negative rows expect no follow-on track, so the player must rest on the finished track.
        if (expectedIndex < 0) {
            // Shown as it is: stopped at the start of the track, which play starts again.
            verifyShownStopped(queue[start]);
            QTest::qWait(300);
            QCOMPARE(announced.size(), 0);
            // Resuming from the stopped state must replay the same track from its start.
            m_stack->player.pauseOrResume();
            QVERIFY(arrived(announced, 2000));
            QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>(), queue[start]);
            return;
        }
        // Exactly one announcement, the follow-on track, and the index moves with it.
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 2000);
        QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>(), queue[expectedIndex]);
        QCOMPARE(m_stack->player.currentIndex(), expectedIndex);
    }

    // Broken files between good ones: each says why it cannot play and the queue goes on.
    void brokenFilesAreSkipped() {
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::inOrder);
        // The two broken tracks sit between a and b, at queue positions 1 and 2.
        m_stack->queue.createPlaylist({m_tracks[0], m_empty, m_text, m_tracks[1]});
        const auto seen = watch();
        QSignalSpy notices(&m_stack->snackbar, &ZeltoSnackbar::currentChanged);
        m_stack->player.play(m_tracks[0]);
        // Only a and b start; each broken file fails in queue order and the queue moves on without
        // stopping.
        QTRY_COMPARE_WITH_TIMEOUT(seen->started, commaList("a,b"), 5000);
        const QString notAudio = QStringLiteral(". the file is not audio in a known format");
        QCOMPARE(seen->failures,
                 QStringList({QStringLiteral("unable to play music: empty") + notAudio,
                              QStringLiteral("unable to play music: notes") + notAudio}));
        QVERIFY(arrived(notices, 1000));
        // The snackbar shows the first failure's message unchanged.
        QCOMPARE(m_stack->snackbar.message(), seen->failures.first());
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->player.isPlaying(), 3000);
        QCOMPARE(m_stack->player.track().value<ZeltoMusicMetaDataModel>(), m_tracks[1]);
        // b is queue entry 3.
        QCOMPARE(m_stack->player.currentIndex(), 3);
    }

    // A queue where nothing plays is tried once round, then the player stops on the last.
    void aQueueThatCannotPlayStopsAfterOneRound() {
        // repeatAll would wrap forever if failures kept moving to the next entry; the player must
        // stop after one round instead.
        m_stack->player.setAudioOnComplete(ZeltoAudioOnComplete::repeatAll);
        m_stack->queue.createPlaylist({m_empty, m_text});
        const auto seen = watch();
        // Starting at m_text (index 1), the player fails, wraps to m_empty (index 0), fails again
        // and stops there, so m_empty is what is shown.
        m_stack->player.play(m_text);
        QTRY_COMPARE_WITH_TIMEOUT(seen->failures.size(), 2, 5000);
        verifyShownStopped(m_empty);
        // The extra 500 ms checks that no third attempt follows.
        QTest::qWait(500);
        QCOMPARE(seen->failures.size(), 2);
        QVERIFY(seen->started.isEmpty());
    }

    // No sound output: one plain notice, and the player stays on the track instead of failing
    // through the queue.
    void withoutSoundOutputOneNoticeAndNoSkipping() {
        // The engine is given an output it cannot open, so every track would fail the same way.
        makeStack({.audioOutput = BrokenAudio::unusableSoundOutput()});
        m_stack->queue.createPlaylist(m_tracks);
        const auto seen = watch();
        QSignalSpy notices(&m_stack->snackbar, &ZeltoSnackbar::currentChanged);
        m_stack->player.play(m_tracks[1]);
        QTRY_COMPARE_WITH_TIMEOUT(seen->failures.size(), 1, 5000);
        QCOMPARE(seen->failures.first(),
                 QStringLiteral(
                     "no sound output could be opened: no sound device or sound server answered"));
        QVERIFY(arrived(notices, 1000));
        QCOMPARE(m_stack->snackbar.message(), seen->failures.first());
        verifyShownStopped(m_tracks[1]);
        // The 800 ms wait checks that no further failures come and that neither neighbour of b, a
        // nor c, was started.
        QTest::qWait(800);
        QCOMPARE(seen->failures.size(), 1);
        QVERIFY2(!seen->started.contains(QStringLiteral("a")) &&
                     !seen->started.contains(QStringLiteral("c")),
                 qPrintable(seen->started.join(u',')));
    }

    void pauseAndResumePublish() {
        // The long file keeps the track from ending while the test pauses and resumes it.
        QVERIFY(playAndWait(track(QStringLiteral("long"), m_longFile)));
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        m_stack->player.pauseOrResume();
        QVERIFY(states.wait(3000));
        QCOMPARE(m_stack->player.stateName(), QStringLiteral("ZeltoPlayerPausedState"));
        QCOMPARE(toString(m_stack->audio.playerState()), toString(ZeltoPlayerState::paused));
        // Pausing keeps the cover colour.
        QCOMPARE(m_stack->player.colors().size(), 1);
        m_stack->player.pauseOrResume();
        QVERIFY(states.wait(3000));
        QCOMPARE(m_stack->player.stateName(), QStringLiteral("ZeltoPlayerPlayingState"));
    }

    // What the engine did last is what the screens show, whichever cover arrives first.
    void pauseDuringSlowCoverWins() {
        QStringList published;
        connect(&m_stack->player, &CubitBase::stateChanged, this,
                [&] { published << m_stack->player.stateName(); });
        m_stack->player.play(
            track(QStringLiteral("late cover"), m_longFile, QStringLiteral("/slow.png")));
        // The engine already reports playing when play returns, before any state is published.
        QCOMPARE(toString(m_stack->audio.playerState()), toString(ZeltoPlayerState::playing));
        m_stack->player.pauseOrResume();
        QTRY_COMPARE_WITH_TIMEOUT(published.size(), 1, 3000);
        // 400 ms exceeds the cover delay, so a late playing publication would appear in the list.
        QTest::qWait(400);
        QCOMPARE(published, QStringList{QStringLiteral("ZeltoPlayerPausedState")});
    }

    // A start that fails is told to the user and shown paused, never as playing.
    void failedStartShowsNotice() {
        // makeStack adds only a local source, so this youtube track cannot be resolved and its
        // start fails.
        const auto broken =
            track(QStringLiteral("broken"), QStringLiteral("https://www.youtube.com/watch?v=none"),
                  QStringLiteral("/cover.png"), ZeltoMusicSource::youtube);
        QSignalSpy notices(&m_stack->snackbar, &ZeltoSnackbar::currentChanged);
        m_stack->player.play(broken);
        QVERIFY(arrived(notices, 2000));
        QCOMPARE(m_stack->snackbar.kind(), QStringLiteral("failure"));
        QCOMPARE(m_stack->snackbar.message(), QStringLiteral("unable to play music: broken"));
        verifyShownStopped(broken);
        // A failed start leaves the side panel in its initial state instead of loading the queue.
        QCOMPARE(m_stack->side.stateName(), QStringLiteral("ZeltoSidePlayerInitial"));
        QVERIFY(!m_stack->player.loadingTrack().isValid());
    }

    // While a stream is on its way the bars show the track asked for as loading; a later
    // request takes over, and the start (or failure) of the latest one ends it.
    void theTrackAskedForIsLoadingUntilItStarts() {
        auto slow = std::make_shared<FakeTrackSource>(ZeltoMusicSource::youtube);
        // Each request to this source takes 300 ms, so a second request 100 ms later arrives while
        // the first is still pending.
        slow->delay = 300ms;
        const auto video = [&](const QString& title) {
            const ZeltoMusicMetaDataModel asked =
                track(title, QStringLiteral("https://www.youtube.com/watch?v=") + title,
                      QStringLiteral("/cover.png"), ZeltoMusicSource::youtube);
            // Both videos resolve to the a tone, so only the order of requests decides which track
            // is shown.
            slow->media.insert(asked.playableUrl(),
                               MediaRequest{QUrl::fromLocalFile(m_tracks[0].playableUrl()), {}});
            return asked;
        };
        m_stack->audio.addSource(slow);
        const ZeltoMusicMetaDataModel first = video(QStringLiteral("first")),
                                      second = video(QStringLiteral("second"));
        const auto loading = [&] {
            return m_stack->player.loadingTrack().value<ZeltoMusicMetaDataModel>();
        };
        m_stack->player.play(first);
        QCOMPARE(loading(), first);
        QTest::qWait(100);
        m_stack->player.play(second);
        // The loading track switches as soon as play is called, without waiting for the stream.
        QCOMPARE(loading(), second);
        QSignalSpy states(&m_stack->player, &CubitBase::stateChanged);
        // The first published state must already show second: the earlier request is overtaken and
        // never shown.
        QVERIFY(states.wait(5000));
        QCOMPARE(m_stack->player.track().value<ZeltoMusicMetaDataModel>(), second);
        QVERIFY(!m_stack->player.loadingTrack().isValid());
    }

    // A cover that cannot be had leaves the colours empty; the track is still published.
    void missingCoverGivesNoColour() {
        m_stack->queue.createPlaylist(m_tracks);
        QVERIFY(
            playAndWait(track(QStringLiteral("bare"), m_longFile, QStringLiteral("/none.png"))));
        QVERIFY(m_stack->player.isPlaying());
        QVERIFY(m_stack->player.colors().isEmpty());
        QCOMPARE(m_stack->side.stateName(), QStringLiteral("ZeltoPlayListLoadSuccessState"));
    }

    // The highlighted position follows the playing track when rows move.
    void currentIndexFollowsPlayingTrack() {
        const ZeltoTrackList& queue = m_stack->queue.createPlaylist(m_tracks);
        bool announced = false;
        // From a fresh queue at index 0, playNext plays entry 1, b.
        const auto playing = nextAnnounced([&] { m_stack->player.playNext(); }, &announced);
        QVERIFY(announced);
        QCOMPARE(m_stack->player.currentIndex(), 1);
        QSignalSpy moved(&m_stack->player, &ZeltoPlayerCubit::currentIndexChanged);
        // Moving row 1 to slot 3 drops it below the last row, so the playing track lands at index
        // 2 and the index follows with one change signal.
        QVERIFY(m_stack->queue.moveTrack(1, 3));
        QCOMPARE(queue[2], playing);
        QCOMPARE(m_stack->player.currentIndex(), 2);
        QCOMPARE(moved.size(), 1);
        // Moving row 2 to slot 0 puts the playing track first, and the index follows to 0.
        QVERIFY(m_stack->queue.moveTrack(2, 0));
        QCOMPARE(m_stack->player.currentIndex(), 0);
    }

    // A cover of an "image:" address comes from the local images the app registers.
    void aLocalCoverGivesTheColour() {
        QStringList asked;
        // The provider records each address it is asked for and answers with a red image, so the
        // colour proves where the cover came from.
        m_stack->player.setLocalImages([&asked](const QUrl& address) -> std::optional<QImage> {
            asked << address.toString();
            QImage image(32, 32, QImage::Format_RGB32);
            image.fill(QColor(200, 30, 30));
            return image;
        });
        const QString cover = QStringLiteral("image://cover/%2Fmusic%2Fa.mp3");
        QVERIFY(playAndWait({QStringLiteral("local cover"), QStringLiteral("someone"), 0,
                             QStringLiteral(".mp3"), ZeltoMusicSource::local, 1s, m_longFile, cover,
                             0}));
        // The provider receives the cover address exactly as the track stores it, percent-encoding
        // included, and is asked only once.
        QCOMPARE(asked, QStringList{cover});
        QCOMPARE(m_stack->player.colors().size(), 1);
        const QColor colour = m_stack->player.colors().first().value<QColor>();
        QVERIFY2(colour.red() > 150 && colour.blue() < 80, qPrintable(colour.name()));
    }
};

// The .moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestZeltoPlayerCubit)
#include "tst_zelto_player_cubit.moc"
