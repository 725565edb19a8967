/*
 * Tests ZeltoAudioPlayerUsecaseImpl driving a real MpvAudioEngine with null audio output.
 * initTestCase writes 0.8 s and 4 s WAV tones once and starts a loopback server for the tone.
 * Before each test, init builds a fresh engine and player with two FakeTrackSource sources: local
 * files, and a youtube address that resolves to the server with a bearer header. Tests may add
 * more sources. Each test plays tracks through awaitTask and checks the player's signals, state
 * and position, and the requests the server saw.
 */
#include "platform/audio_engine/mpv_audio_engine.h"
#include "platform/audio_engine/wav_fixture.h"
#include "support/loopback_http_server.h"
#include "support/playback/broken_audio.h"
#include "support/playback/fake_track_source.h"
#include "support/qcoro_test.h"
#include "zelto_player/core/audio_player/domain/usecases/zelto_audio_player_usecase_impl.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace {

// Only the youtube source knows this address, so a gDrive track with it finds no source of its
// kind.
const QString webAddress = QStringLiteral("https://www.youtube.com/watch?v=ok");

// Tracks differ only in title, source and playable address. The fixed 123 s length lets
// lengthFromTheEngine see the engine's length replace it.
ZeltoMusicMetaDataModel makeTrack(const QString& title, ZeltoMusicSource source,
                                  const QString& playableUrl) {
    return {title,
            QStringLiteral("someone"),
            42,
            QStringLiteral(".wav"),
            source,
            123s,
            playableUrl,
            QStringLiteral("https://img.example/cover.jpg"),
            3};
}

// Gives an empty string on success, so QCOMPARE against an expected message shows both texts when
// it fails.
QString failureText(const Result<AudioPlaySuccess, Failures>& result) {
    return result ? QString() : failureMessage(result.error());
}

} // namespace

class TestZeltoAudioPlayerUsecase : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_short;
    QString m_long;
    LoopbackHttpServer m_server;
    // An 800 ms tone served over HTTP, the same length as the short file.
    QByteArray m_tone = WavFixture::tone(800ms);
    std::shared_ptr<FakeTrackSource> m_files;
    std::shared_ptr<FakeTrackSource> m_web;
    std::unique_ptr<MpvAudioEngine> m_engine;
    std::unique_ptr<ZeltoAudioPlayerUsecaseImpl> m_service;

    // The player with two sources: files on the disk, and addresses that need a header.
    void makeService() {
        // The player is dropped before the engine it was built on.
        m_service.reset();
        m_engine.reset();
        m_engine =
            std::make_unique<MpvAudioEngine>(MpvAudioEngine::Options{.nullAudioOutput = true});
        m_service = std::make_unique<ZeltoAudioPlayerUsecaseImpl>(*m_engine);
        m_files = std::make_shared<FakeTrackSource>(ZeltoMusicSource::local);
        // Each file path maps to itself as a local file URL.
        for (const QString& file : {m_short, m_long})
            m_files->media.insert(file, MediaRequest{QUrl::fromLocalFile(file), {}});
        m_web = std::make_shared<FakeTrackSource>(ZeltoMusicSource::youtube);
        // The Authorization header given here is the one tracksPlayAsTheirSourceResolvesThem later
        // finds on the server's request.
        m_web->media.insert(webAddress, MediaRequest{m_server.url(QStringLiteral("/tone.wav")),
                                                     {{"Authorization", "Bearer web-token"}}});
        m_service->addSource(m_files);
        m_service->addSource(m_web);
    }

private Q_SLOTS:
    // Runs once, so the files and the server serve every test, while init rebuilds the player.
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        m_short = WavFixture::writeTone(m_dir.path(), QStringLiteral("short.wav"), 800ms);
        m_long = WavFixture::writeTone(m_dir.path(), QStringLiteral("long.wav"), 4000ms);
        m_server.route("GET", "/tone.wav", [this](const HttpRequest& request) {
            return HttpResponse::bytes(request, m_tone, "audio/wav");
        });
        QVERIFY(m_server.listen());
    }

    // A fresh engine and player for each test, so no signal, state or added source carries over.
    void init() { makeService(); }

    // The engine opens what the track's source resolved (with its headers); the track is
    // announced as the source gave it, and the tray gets the title.
    void tracksPlayAsTheirSourceResolvesThem_data() {
        QTest::addColumn<ZeltoMusicMetaDataModel>("track");
        QTest::newRow("file") << makeTrack(QStringLiteral("here"), ZeltoMusicSource::local,
                                           m_short);
        QTest::newRow("address with header")
            << makeTrack(QStringLiteral("there"), ZeltoMusicSource::youtube, webAddress);
    }
    void tracksPlayAsTheirSourceResolvesThem() {
        QFETCH(ZeltoMusicMetaDataModel, track);
        QStringList tooltips;
        m_service->setTrayTooltipSink([&tooltips](const QString& title) { tooltips << title; });
        QSignalSpy announced(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        QSignalSpy ends(m_service.get(), &ZeltoAudioPlayerUsecase::onPlayerComplete);
        // Requests are counted before playing, so only this play's requests are compared below.
        const qsizetype served = m_server.requestsTo("/tone.wav").size();

        const auto result = awaitTask(m_service->play(track));
        QVERIFY2(result, qPrintable(failureText(result)));
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>(), track);
        QCOMPARE(m_service->lastNowPlaying().value<ZeltoMusicMetaDataModel>(), track);
        QCOMPARE(tooltips, QStringList{track.title()});
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::playing));
        // The 800 ms tone must end within five seconds, after which the state is completed.
        QVERIFY(ends.wait(5000));
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::completed));
        QVERIFY(m_service->positionMs() > 0);
        // Only the web track goes through the server, and its latest request must carry the
        // source's header.
        if (track.source() == ZeltoMusicSource::youtube) {
            const auto seen = m_server.requestsTo("/tone.wav");
            QVERIFY(seen.size() > served);
            QCOMPARE(seen.last().header("authorization"), QByteArray("Bearer web-token"));
        }
    }

    // A source that does not know the length has the engine's announced; the rest of its record
    // is kept.
    void lengthFromTheEngine() {
        const QString path = QStringLiteral("/tone.wav");
        // The served tone lasts 800 ms. The announced length may be off by less than 20 ms, and
        // the given 123 s must be gone.
        const qint64 expectedMs = 800;
        auto cloud = std::make_shared<FakeTrackSource>(ZeltoMusicSource::gDrive);
        // Marks this source as one that does not know the length, so the length announced is the
        // engine's.
        cloud->lengthFromEngine = true;
        const auto given = makeTrack(QStringLiteral("cloud"), ZeltoMusicSource::gDrive,
                                     QStringLiteral("drive:") + path);
        cloud->media.insert(given.playableUrl(), MediaRequest{m_server.url(path), {}});
        m_service->addSource(cloud);
        QSignalSpy announced(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        const auto result = awaitTask(m_service->play(given));
        QVERIFY2(result, qPrintable(failureText(result)));
        QCOMPARE(announced.size(), 1);
        const auto published = announced.first().first().value<ZeltoMusicMetaDataModel>();
        QCOMPARE(published.title(), given.title());
        QCOMPARE(published.composer(), given.composer());
        QCOMPARE(published.playableUrl(), given.playableUrl());
        QVERIFY2(qAbs(published.durationMs() - expectedMs) < 20,
                 QByteArray::number(published.durationMs()).constData());
    }

    // A track that fails once the engine has it is not announced: the failure says why, once.
    void aTrackThatFailsToLoadIsNotAnnounced_data() {
        QTest::addColumn<ZeltoMusicMetaDataModel>("track");
        QTest::addColumn<QString>("message");
        // The cloud source maps this track to /gone.wav, which has no route on the server.
        QTest::newRow("missing cloud file")
            << makeTrack(QStringLiteral("cloud"), ZeltoMusicSource::gDrive,
                         QStringLiteral("drive:/gone.wav"))
            << QStringLiteral("unable to play music: cloud. the file or address could not be "
                              "opened");
        QTest::newRow("empty local file")
            << makeTrack(QStringLiteral("empty"), ZeltoMusicSource::local,
                         QStringLiteral("empty.mp3"))
            << QStringLiteral("unable to play music: empty. the file is not audio in a known "
                              "format");
    }
    void aTrackThatFailsToLoadIsNotAnnounced() {
        QFETCH(ZeltoMusicMetaDataModel, track);
        QFETCH(QString, message);
        // Both kinds of source are set up in every row, and each row's track reaches only the
        // source of its own kind.
        auto cloud = std::make_shared<FakeTrackSource>(ZeltoMusicSource::gDrive);
        cloud->lengthFromEngine = true;
        cloud->media.insert(track.playableUrl(),
                            MediaRequest{m_server.url(QStringLiteral("/gone.wav")), {}});
        m_service->addSource(cloud);
        m_files->media.insert(
            track.playableUrl(),
            MediaRequest{QUrl::fromLocalFile(BrokenAudio::writeEmptyMp3(m_dir.path())), {}});
        QSignalSpy announced(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        QSignalSpy failures(m_service.get(), &ZeltoAudioPlayerUsecase::playbackFailed);
        // play itself fails. The failure signal is also awaited, for up to 3 s, since it may
        // arrive later.
        QVERIFY(!awaitTask(m_service->play(track)));
        QTRY_COMPARE_WITH_TIMEOUT(failures.size(), 1, 3000);
        QCOMPARE(failures.first().at(0).value<ZeltoMusicMetaDataModel>(), track);
        QCOMPARE(failures.first().at(1).toString(), message);
        // The third signal argument must be false for both kinds of load failure.
        QCOMPARE(failures.first().at(2).toBool(), false);
        // A further 200 ms wait checks that no second failure signal follows.
        QTest::qWait(200);
        QCOMPARE(failures.size(), 1);
        QCOMPARE(announced.size(), 0);
    }

    // A track whose source refuses it (its reason follows), or of a kind no source plays, plays
    // nothing and leaves the engine as it was.
    void unplayableTracksLeaveEngineAsItWas_data() {
        QTest::addColumn<ZeltoMusicMetaDataModel>("track");
        QTest::addColumn<QString>("message");
        QTest::newRow("refused by its source")
            << makeTrack(QStringLiteral("nope"), ZeltoMusicSource::youtube,
                         QStringLiteral("https://www.youtube.com/watch?v=missing"))
            << QStringLiteral("unable to play music: nope. This source has no such track.");
        QTest::newRow("no source of its kind")
            << makeTrack(QStringLiteral("nope"), ZeltoMusicSource::gDrive, webAddress)
            << QStringLiteral("unable to play music: nope");
    }
    void unplayableTracksLeaveEngineAsItWas() {
        QFETCH(ZeltoMusicMetaDataModel, track);
        QFETCH(QString, message);
        QSignalSpy announced(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        // A long track plays first so the later failure can be seen to leave it playing.
        QVERIFY(awaitTask(
            m_service->play(makeTrack(QStringLiteral("keeps"), ZeltoMusicSource::local, m_long))));
        const auto result = awaitTask(m_service->play(track));
        QCOMPARE(failureText(result), message);
        // Only the first track was announced.
        QCOMPARE(announced.size(), 1);
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::playing));
        QSignalSpy positions(m_service.get(), &ZeltoAudioPlayerUsecase::currentPosition);
        // Position updates keep arriving, so the long track is still playing.
        QVERIFY(positions.wait(2000));
    }

    // Time labels follow the whole-second position: it moves once a second, always to the
    // latest position cut to whole seconds, and back again after a seek.
    void wholeSecondPositionMovesOncePerSecond() {
        QSignalSpy positions(m_service.get(), &ZeltoAudioPlayerUsecase::currentPosition);
        QList<qint64> seconds;
        QObject listener;
        connect(
            m_service.get(), &ZeltoAudioPlayerUsecase::wholeSecondPositionChanged, &listener, [&] {
                // Each change must equal the position floored to whole seconds, so 2345 ms gives
                // 2000.
                QCOMPARE(m_service->wholeSecondPositionMs(), m_service->positionMs() / 1000 * 1000);
                seconds << m_service->wholeSecondPositionMs();
            });
        QVERIFY(awaitTask(
            m_service->play(makeTrack(QStringLiteral("long"), ZeltoMusicSource::local, m_long))));
        QTRY_VERIFY_WITH_TIMEOUT(seconds.contains(2000), 5000);
        // The list must be exactly 1000 then 2000: no entry for 0 at the start and no repeats.
        QCOMPARE(seconds, (QList<qint64>{1000, 2000}));
        // currentPosition fires more than twice as often as the whole-second signal.
        QVERIFY(positions.size() > 2 * seconds.size());
        awaitTask(m_service->seek(0ms));
        // After a seek to 0, the whole-second position goes back to 0.
        QTRY_COMPARE(seconds.last(), 0);
    }

    // A lookup that finishes after a later request gives way to it.
    void laterRequestWinsOverSlowLookup() {
        // The web lookup takes 300 ms, so the local play started after it finishes first.
        m_web->delay = 300ms;
        QSignalSpy announced(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        // The slow task is kept and awaited only after the quick play has finished.
        auto slow = m_service->play(
            makeTrack(QStringLiteral("slow"), ZeltoMusicSource::youtube, webAddress));
        const auto quick = makeTrack(QStringLiteral("quick"), ZeltoMusicSource::local, m_long);
        QVERIFY(awaitTask(m_service->play(quick)));
        const auto slowResult = awaitTask(std::move(slow));
        // The slow play ends in failure and is never announced.
        QVERIFY(!slowResult);
        QCOMPARE(announced.size(), 1);
        QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>(), quick);
    }

    void lateSubscriberGetsOnlyLaterTracks() {
        QVERIFY(awaitTask(
            m_service->play(makeTrack(QStringLiteral("first"), ZeltoMusicSource::local, m_long))));
        // A spy connected after the first play receives nothing for that play, even after 100 ms.
        QSignalSpy late(m_service.get(), &ZeltoAudioPlayerUsecase::nowPlaying);
        QTest::qWait(100);
        QCOMPARE(late.size(), 0);
        QVERIFY(awaitTask(m_service->play(
            makeTrack(QStringLiteral("second"), ZeltoMusicSource::local, m_short))));
        QCOMPARE(late.size(), 1);
        QCOMPARE(late.first().first().value<ZeltoMusicMetaDataModel>().title(),
                 QStringLiteral("second"));
    }

    void playerStateFollowsEngine() {
        QVERIFY(awaitTask(
            m_service->play(makeTrack(QStringLiteral("state"), ZeltoMusicSource::local, m_long))));
        awaitTask(m_service->pause());
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::paused));
        awaitTask(m_service->resume());
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::playing));
        awaitTask(m_service->stop());
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::stopped));
        // Disposing the engine directly puts the player in the unknown state. A later play then
        // fails with only the generic message.
        m_engine->dispose();
        QCOMPARE(toString(m_service->playerState()), toString(ZeltoPlayerState::unknown));
        const auto result = awaitTask(
            m_service->play(makeTrack(QStringLiteral("gone"), ZeltoMusicSource::local, m_short)));
        QCOMPARE(failureText(result), QStringLiteral("unable to play music: gone"));
    }
};

QTEST_GUILESS_MAIN(TestZeltoAudioPlayerUsecase)
#include "tst_zelto_audio_player_usecase.moc"
