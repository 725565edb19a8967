/*
 * Exercises playlists, play history and resuming against a real SQLite library database kept in a
 * temporary directory, and a PlayerStack whose audio has a LocalFileSource. init gives each test
 * slot its own numbered database file and a new stack, and cleanup drops both, so no slot sees
 * another's rows or player state. Tracks are WAV tones that WavFixture writes into the same
 * directory, wrapped as local records by tone(). The resume test replaces m_stack mid-test while
 * keeping the database, so state saved by one stack's ResumeKeeper is read back by the next one's.
 */
#include "platform/audio_engine/wav_fixture.h"
#include "support/playback/player_stack.h"
#include "support/playback/track_titles.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/local_file_source.h"
#include "zelto_player/features/library/data/play_history.h"
#include "zelto_player/features/library/data/playlist_store.h"
#include "zelto_player/features/library/data/resume_store.h"
#include "zelto_player/features/library/domain/mood_form.h"
#include "zelto_player/features/library/domain/play_history_recorder.h"
#include "zelto_player/features/library/presentation/listening_shelves.h"
#include "zelto_player/features/library/presentation/playlist_shelf.h"
#include "zelto_player/features/library/presentation/resume_keeper.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

// Playlists, history and resuming, over a real database and the real player on libmpv.
class TestListening : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LibraryDatabase> m_database;
    std::unique_ptr<PlayerStack> m_stack;
    QHash<QString, ZeltoMusicMetaDataModel> m_tracks;

    // A local track of a tone file of that length.
    ZeltoMusicMetaDataModel tone(const QString& title, std::chrono::milliseconds length) {
        // Writes "<title>.wav" into the temporary directory. A second call with the same title
        // names the same file again.
        const QString path =
            WavFixture::writeTone(m_dir.path(), title + QStringLiteral(".wav"), length);
        // The record's playable path is the written file and its source is local, so the
        // LocalFileSource added in newStack is the one that takes it.
        return {title,
                QStringLiteral("tones"),
                0,
                QStringLiteral(".wav"),
                ZeltoMusicSource::local,
                length,
                path,
                QString(),
                0};
    }

    // A stack with its own LocalFileSource. The resume test calls this again to stand in for a
    // fresh start of the player over the same database.
    std::unique_ptr<PlayerStack> newStack() {
        auto stack = std::make_unique<PlayerStack>();
        stack->audio.addSource(std::make_shared<LocalFileSource>());
        return stack;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void init() {
        // The static counter survives across slots, so the files run db1.sqlite, db2.sqlite and so
        // on, and each test opens an empty library.
        static int made = 0;
        auto opened =
            LibraryDatabase::open(m_dir.filePath(QStringLiteral("db%1.sqlite").arg(++made)));
        QVERIFY2(opened.has_value(), errorText(opened).constData());
        m_database = std::move(*opened);
        m_stack = newStack();
    }
    void cleanup() {
        // The stack is dropped before the database it was opened alongside, in reverse of init.
        m_stack.reset();
        m_database.reset();
    }

    // A single emoji is true even when it is built from several code points: a flag pair, a joined
    // family, a skin tone, a variation selector or a keycap. Surrounding spaces are allowed. Two
    // emojis, an emoji with a letter, a plain letter or digit (even with a variation selector
    // after it) and the empty string are all false.
    void oneEmoji_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isOne");
        QTest::newRow("pictograph") << QStringLiteral("🔥") << true;
        QTest::newRow("with spaces around") << QStringLiteral(" 😂 ") << true;
        QTest::newRow("flag") << QStringLiteral("🇫🇷") << true;
        QTest::newRow("family sequence") << QStringLiteral("👨‍👩‍👧") << true;
        QTest::newRow("skin tone") << QStringLiteral("👍🏽") << true;
        QTest::newRow("symbol as emoji") << QStringLiteral("❤️") << true;
        QTest::newRow("keycap") << QStringLiteral("1️⃣") << true;
        QTest::newRow("two emojis") << QStringLiteral("🔥🔥") << false;
        QTest::newRow("emoji and letter") << QStringLiteral("🔥a") << false;
        QTest::newRow("letter") << QStringLiteral("a") << false;
        QTest::newRow("letter asked as emoji") << QStringLiteral("a\uFE0F") << false;
        QTest::newRow("digit") << QStringLiteral("1") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void oneEmoji() {
        QFETCH(QString, text);
        QFETCH(bool, isOne);
        QCOMPARE(isOneEmoji(text), isOne);
    }

    // A refused form makes nothing; a made playlist comes last with its count; counts change
    // in place; entries move and go; the opened playlist closes when deleted.
    void theShelfKeepsThePlaylists() {
        PlaylistStore store(*m_database);
        PlaylistShelf shelf(&store, m_stack->player, m_stack->snackbar);
        QAbstractItemModelTester playlistsTester(
            shelf.playlists(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        QAbstractItemModelTester tracksTester(
            shelf.openedTracks(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // A freshly opened library already holds 7 playlists.
        QCOMPARE(shelf.playlists()->count(), 7);
        // A name of only spaces is refused first, and "car" is refused as an emoji. Neither call
        // adds a row.
        QCOMPARE(shelf.create(QStringLiteral("🚗"), QStringLiteral("  ")),
                 QStringLiteral("please give the mood a name"));
        QCOMPARE(shelf.create(QStringLiteral("car"), QStringLiteral("drive")),
                 QStringLiteral("the mood emoji must be one emoji, eg. 🔥"));
        QCOMPARE(shelf.playlists()->count(), 7);
        QCOMPARE(shelf.create(QStringLiteral("🚗"), QStringLiteral(" drive ")), QString());
        QCOMPARE(shelf.playlists()->count(), 8);
        const PlaylistSummary made = shelf.playlists()->playlists().last();
        QCOMPARE(made.name, QStringLiteral("drive"));

        // The spies start after create, so they count only what the adds below emit.
        QSignalSpy reset(shelf.playlists(), &QAbstractItemModel::modelReset);
        QSignalSpy changed(shelf.playlists(), &QAbstractItemModel::dataChanged);
        shelf.open(made.id);
        QCOMPARE(shelf.openedName(), QStringLiteral("drive"));
        const ZeltoMusicMetaDataModel streamed{
            QStringLiteral("streamed"),
            QStringLiteral("someone"),
            0,
            QStringLiteral(".webm"),
            ZeltoMusicSource::youtube,
            200s,
            QStringLiteral("https://www.youtube.com/watch?v=abc"),
            QString(),
            0};
        // Two local tones and a streamed record go into the same playlist, which shows that
        // non-local tracks are kept too.
        for (const ZeltoMusicMetaDataModel& track :
             {tone(QStringLiteral("a"), 1s), streamed, tone(QStringLiteral("c"), 1s)})
            shelf.add(made.id, QVariant::fromValue(track));
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("a,streamed,c"));
        QCOMPARE(shelf.playlists()->playlists().last().count, 3);
        // Each add bumps the playlist's count with one dataChanged: three adds give 3 signals and
        // no reset.
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 3);
        QCOMPARE(m_stack->snackbar.message(), QStringLiteral("added to 🚗 drive"));

        // Rows are indexes into the shown list: moving row 2 (c) to 0 gives c,a,streamed, and
        // removing row 1 then drops a.
        shelf.moveEntry(2, 0);
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("c,a,streamed"));
        shelf.removeEntry(1);
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("c,streamed"));
        shelf.removeEntry(5); // not there: nothing changes
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("c,streamed"));
        shelf.rename(made.id, QStringLiteral("long drive"));
        QCOMPARE(shelf.openedName(), QStringLiteral("long drive"));
        // Deleting the playlist that is open clears it: openedId becomes 0, its tracks empty, and
        // the list is back to 7.
        shelf.remove(made.id);
        QCOMPARE(shelf.openedId(), 0);
        QCOMPARE(shelf.openedTracks()->count(), 0);
        QCOMPARE(shelf.playlists()->count(), 7);
    }

    // An entry whose record no longer reads is not shown, and the rows after it still move and
    // go as shown.
    void rowsKeepTheirEntriesAroundAnUnreadableOne() {
        PlaylistStore store(*m_database);
        PlaylistShelf shelf(&store, m_stack->player, m_stack->snackbar);
        // The first of the seeded playlists is used, so no create step is needed.
        const qint64 party = shelf.playlists()->playlists().first().id;
        for (const char* title : {"a", "b", "c", "d"})
            shelf.add(party, QVariant::fromValue(tone(QString::fromLatin1(title), 1s)));
        // Entries sit at positions 0 to 3, so position 1 is "b". Overwriting its stored track with
        // '{}' leaves it unreadable.
        QSqlQuery damage(m_database->connection());
        QVERIFY(damage.exec(
            QStringLiteral("UPDATE playlist_entries SET track = '{}' WHERE position = 1")));
        shelf.open(party);
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("a,c,d"));
        // Rows count only the readable entries. Shown row 2 is d, so moving it to row 1 gives
        // a,d,c. removeEntry(2) then drops c and leaves the hidden b alone.
        shelf.moveEntry(2, 1);
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("a,d,c"));
        shelf.removeEntry(2);
        QCOMPARE(titlesOf(shelf.openedTracks()->tracks()), commaList("a,d"));
    }

    // Shuffle play puts the playlist's tracks in the queue and plays one of them.
    void shufflePlayPlaysThePlaylist() {
        PlaylistStore store(*m_database);
        PlaylistShelf shelf(&store, m_stack->player, m_stack->snackbar);
        const qint64 party = shelf.playlists()->playlists().first().id;
        const ZeltoTrackList tracks{tone(QStringLiteral("x"), 5s), tone(QStringLiteral("y"), 5s)};
        for (const ZeltoMusicMetaDataModel& track : tracks)
            shelf.add(party, QVariant::fromValue(track));
        shelf.open(party);
        // The spy is made before shufflePlay so it cannot miss the announcement.
        QSignalSpy announced(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying);
        shelf.shufflePlay();
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 10000);
        // Which of the two tracks plays is random, so the test only checks that it is one of them.
        QVERIFY(tracks.contains(announced.first().first().value<ZeltoMusicMetaDataModel>()));
        QCOMPARE(m_stack->queue.tracks().size(), 2);
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->player.isPlaying(), 10000);
    }

    void thresholds_data() {
        QTest::addColumn<qint64>("lengthMs");
        QTest::addColumn<qint64>("thresholdMs");
        // The rows fit half the length capped at 30 s, with an unknown length of 0 taking the cap:
        // 10000 ms gives 5000, and 600000 ms gives 30000.
        QTest::newRow("unknown length") << qint64(0) << qint64(30000);
        QTest::newRow("short") << qint64(10000) << qint64(5000);
        QTest::newRow("one minute") << qint64(60000) << qint64(30000);
        QTest::newRow("long") << qint64(600000) << qint64(30000);
    }
    void thresholds() {
        QFETCH(qint64, lengthMs);
        QFETCH(qint64, thresholdMs);
        QCOMPARE(PlayHistoryRecorder::thresholdMs(
                     tone(QStringLiteral("t"), std::chrono::milliseconds(lengthMs))),
                 thresholdMs);
    }

    // A track left before half of it played is not recorded; one played past half is, once,
    // and the carousels show it.
    void playsPastTheThresholdAreRecorded() {
        // The recorder watches audio and writes to history. Each recorded signal makes the shelves
        // reload, so the comparisons read fresh data.
        PlayHistory history(*m_database);
        PlayHistoryRecorder recorder(history, m_stack->audio);
        ListeningShelves shelves(&history);
        connect(&recorder, &PlayHistoryRecorder::recorded, &shelves, &ListeningShelves::refresh);
        QSignalSpy recorded(&recorder, &PlayHistoryRecorder::recorded);

        // "skipped" is 6 s long, so its threshold is 3 s. It is left after a little over 0.5 s and
        // is not recorded. "kept" is 3 s long with a 1.5 s threshold.
        m_stack->player.play(tone(QStringLiteral("skipped"), 6s));
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->audio.positionMs() > 500, 10000);
        const ZeltoMusicMetaDataModel kept = tone(QStringLiteral("kept"), 3s);
        m_stack->player.play(kept);
        QTRY_COMPARE_WITH_TIMEOUT(recorded.size(), 1, 10000);
        // The extra second shows that the same play is not recorded a second time.
        QTest::qWait(1000);
        QCOMPARE(recorded.size(), 1);
        QCOMPARE(shelves.recent()->tracks(), ZeltoTrackList{kept});
        QCOMPARE(shelves.mostPlayed()->tracks(), ZeltoTrackList{kept});
    }

    // Stopping mid-track keeps the queue, the track and the position; a new start shows them
    // paused without loading, and play goes on from there.
    void aNewStartResumesWhereListeningStopped() {
        // The tones are 20 s long, so playback is still well inside "two" when it is paused.
        const ZeltoTrackList queue{tone(QStringLiteral("one"), 20s),
                                   tone(QStringLiteral("two"), 20s),
                                   tone(QStringLiteral("three"), 20s)};
        ResumeStore store(*m_database);
        {
            ResumeKeeper keeper(store, m_stack->queue, m_stack->player, m_stack->audio, 100ms);
            m_stack->player.playFromList(queue, 1);
            // Playing from index 1 starts "two". It runs past 2.2 s, is paused, and then the
            // keeper is destroyed at the closing brace before anything is read.
            QTRY_VERIFY_WITH_TIMEOUT(m_stack->audio.positionMs() > 2200, 10000);
            m_stack->player.pauseOrResume();
            QTRY_VERIFY_WITH_TIMEOUT(!m_stack->player.isPlaying(), 10000);
            QTest::qWait(300);
        }
        const ZeltoTrackList before = m_stack->queue.tracks();
        const int index = m_stack->player.currentIndex();
        QCOMPARE(before.at(index).title(), QStringLiteral("two"));
        // After playing past 2200 ms the whole-second position is at least 2000. For example, 2.3
        // s gives 2000.
        const qint64 position = m_stack->audio.wholeSecondPositionMs();
        QVERIFY(position >= 2000);

        // With position 2000, moved is 7000: a point the track has not yet reached.
        const qint64 moved = position + 5000;
        // The old stack is gone and only the database is left, so anything restored below comes
        // from the store.
        m_stack = newStack();
        {
            ResumeKeeper keeper(store, m_stack->queue, m_stack->player, m_stack->audio, 100ms);
            // Restore brings back the queue, the index, the track and a Paused status. The audio
            // state stays stopped, meaning nothing is loaded.
            keeper.restore();
            QCOMPARE(m_stack->queue.tracks(), before);
            QCOMPARE(m_stack->player.currentIndex(), index);
            QTRY_COMPARE_WITH_TIMEOUT(m_stack->player.status(), ZeltoPlayerCubit::Status::Paused,
                                      10000);
            QCOMPARE(m_stack->player.track().value<ZeltoMusicMetaDataModel>(), before.at(index));
            // Both positions equal the saved whole-second value, not the exact point where
            // playback stopped.
            QCOMPARE(m_stack->audio.wholeSecondPositionMs(), position);
            QCOMPARE(m_stack->audio.positionMs(), position);
            QCOMPARE(toString(m_stack->audio.playerState()), toString(ZeltoPlayerState::stopped));

            // The bars move where it will start; resuming starts there.
            m_stack->player.seekTo(moved);
            // Seeking while nothing is loaded moves the position at once.
            QCOMPARE(m_stack->audio.positionMs(), moved);
            m_stack->player.pauseOrResume();
            QTRY_VERIFY_WITH_TIMEOUT(m_stack->player.isPlaying(), 10000);
            QTRY_VERIFY_WITH_TIMEOUT(m_stack->audio.positionMs() > moved, 10000);
            // Staying under moved + 3000 shows that playback began at the sought point, not at 0
            // or the saved one.
            QVERIFY2(m_stack->audio.positionMs() < moved + 3000,
                     qPrintable(QString::number(m_stack->audio.positionMs())));
        }

        // Tapped in a list, the same track starts from its beginning.
        m_stack = newStack();
        // This third stack restores what the second keeper stored, which is at or past moved.
        ResumeKeeper again(store, m_stack->queue, m_stack->player, m_stack->audio, 100ms);
        again.restore();
        QVERIFY(m_stack->audio.positionMs() >= moved);
        // Starting the track from a list ignores the restored position. It drops below the first
        // saved position, which proves the track began again from the start.
        m_stack->player.playFromList(before, index);
        QTRY_VERIFY_WITH_TIMEOUT(m_stack->player.isPlaying(), 10000);
        QTRY_VERIFY2_WITH_TIMEOUT(m_stack->audio.positionMs() < position,
                                  qPrintable(QString::number(m_stack->audio.positionMs())), 10000);
    }
};

QTEST_MAIN(TestListening)
#include "tst_listening.moc"
