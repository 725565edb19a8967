/*
 * Exercises ZeltoPlaylistImpl on its own, both as the play queue and as the list model the up-next
 * view reads. Each test attaches a QAbstractItemModelTester that fails the test whenever the
 * model's signals and rows disagree while the queue changes. Tracks are built from numbers, so
 * titles t1, t2 and so on name them. The tests cover createPlaylist merging unseen tracks and
 * reshuffling, reArrangePlaylist swapping or refusing two positions, moveTrack's drop positions,
 * and the row roles. Titles are compared sorted wherever the queue may have been reshuffled.
 */
#include "zelto_player/core/audio_player/queue/zelto_playlist_impl.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>

using namespace std::chrono_literals;

namespace {

// The rating is part of the track, so equal numbers with different ratings give two distinct
// tracks.
ZeltoMusicMetaDataModel track(int n, qint64 rating = 0) {
    return {QStringLiteral("t%1").arg(n),
            QStringLiteral("c"),
            0,
            QStringLiteral(".mp3"),
            ZeltoMusicSource::youtube,
            60s,
            QStringLiteral("https://www.youtube.com/watch?v=%1").arg(n),
            QStringLiteral("https://img/%1.jpg").arg(n),
            rating};
}

ZeltoTrackList tracks(std::initializer_list<int> numbers) {
    ZeltoTrackList list;
    for (int n : numbers)
        list.append(track(n));
    return list;
}

QStringList titles(const ZeltoTrackList& list) {
    QStringList out;
    for (const auto& t : list)
        out.append(t.title());
    return out;
}

// createPlaylist may reshuffle, so titles are compared as sorted lists; string order puts t10
// before t2 on both sides.
QStringList sorted(QStringList list) {
    list.sort();
    return list;
}

} // namespace

class TestZeltoPlaylistImpl : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void createPlaylistAddsOnlyNewTracks_data() {
        QTest::addColumn<ZeltoTrackList>("existing");
        QTest::addColumn<ZeltoTrackList>("given");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty into empty") << ZeltoTrackList{} << ZeltoTrackList{} << QStringList{};
        QTest::newRow("one track twice")
            << ZeltoTrackList{} << tracks({1, 1}) << QStringList{QStringLiteral("t1")};
        QTest::newRow("overlapping search")
            << tracks({1, 2}) << tracks({2, 3, 1, 4})
            << QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3"),
                           QStringLiteral("t4")};
        QTest::newRow("empty list keeps queue")
            << tracks({1, 2, 3}) << ZeltoTrackList{}
            << QStringList{QStringLiteral("t1"), QStringLiteral("t2"), QStringLiteral("t3")};
        // hundred holds t0 to t99; overlapping holds t50 to t99 again plus t100 to t149, so
        // merging gives 150 distinct tracks.
        ZeltoTrackList hundred, overlapping;
        QStringList hundredFifty;
        for (int i = 0; i < 150; ++i) {
            (i < 100 ? hundred : overlapping).append(track(i));
            if (i >= 50 && i < 100)
                overlapping.append(track(i));
            hundredFifty.append(QStringLiteral("t%1").arg(i));
        }
        QTest::newRow("large overlap") << hundred << overlapping << sorted(hundredFifty);
        // Same title, another rating: a different track.
        QTest::newRow("differs only in rating")
            << tracks({1}) << ZeltoTrackList{track(1, 5)}
            << QStringList{QStringLiteral("t1"), QStringLiteral("t1")};
    }
    // createPlaylist returns a reference to the queue itself and emits playlistChanged exactly
    // once per call, even when nothing is added, as in the empty rows.
    void createPlaylistAddsOnlyNewTracks() {
        QFETCH(ZeltoTrackList, existing);
        QFETCH(ZeltoTrackList, given);
        QFETCH(QStringList, expected);
        ZeltoPlaylistImpl queue;
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        queue.createPlaylist(existing);
        const ZeltoTrackList& shared = queue.getPlaylist();
        QSignalSpy changed(&queue, &ZeltoPlaylistImpl::playlistChanged);
        const ZeltoTrackList& returned = queue.createPlaylist(given);
        QCOMPARE(&returned, &shared);
        QCOMPARE(sorted(titles(shared)), expected);
        QCOMPARE(changed.size(), 1);
        // tracks() holds the same number of entries as the queue.
        QCOMPARE(queue.tracks().size(), expected.size());
    }

    // Reshuffled as a whole, in place, differently from one call to the next.
    void createPlaylistReshufflesWholeQueue() {
        ZeltoPlaylistImpl queue;
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        ZeltoTrackList many;
        for (int i = 0; i < 12; ++i)
            many.append(track(i));
        queue.createPlaylist(many);
        QSet<QStringList> orders;
        for (int i = 0; i < 10; ++i) {
            queue.createPlaylist({});
            orders.insert(titles(queue.getPlaylist()));
        }
        // Ten reshuffles of 12 tracks should rarely repeat; more than five distinct orders is
        // required.
        QVERIFY2(orders.size() > 5, QByteArray::number(orders.size()).constData());
        QCOMPARE(queue.getPlaylist().size(), 12);
    }

    void reArrangeSwapsOrRefuses_data() {
        QTest::addColumn<int>("a");
        QTest::addColumn<int>("b");
        QTest::addColumn<bool>("accepted");
        // Refused swaps leave the old order unchanged.
        QTest::addColumn<QList<int>>("order"); // positions of the old list, after the call
        QTest::newRow("swap ends") << 0 << 3 << true << QList<int>{3, 1, 2, 0};
        QTest::newRow("same place") << 2 << 2 << true << QList<int>{0, 1, 2, 3};
        QTest::newRow("b past end") << 1 << 4 << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("a negative") << -1 << 2 << false << QList<int>{0, 1, 2, 3};
    }
    void reArrangeSwapsOrRefuses() {
        QFETCH(int, a);
        QFETCH(int, b);
        QFETCH(bool, accepted);
        QFETCH(QList<int>, order);
        ZeltoPlaylistImpl queue;
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        queue.createPlaylist(tracks({1, 2, 3, 4}));
        const ZeltoTrackList before = queue.getPlaylist();
        const auto result = queue.reArrangePlaylist(a, b);
        QCOMPARE(result.has_value(), accepted);
        if (!accepted)
            QVERIFY(result.error().message.contains(QString::number(a < 0 ? a : b)));
        ZeltoTrackList expected;
        for (int i : order)
            expected.append(before[i]);
        QCOMPARE(queue.getPlaylist(), expected);
        // Swapped tracks are still recognised, so creating the queue again from the old list adds
        // nothing.
        queue.createPlaylist(before); // still known after the swap
        QCOMPARE(queue.getPlaylist().size(), 4);
    }

    void moveTrackLandsWhereDropped_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<bool>("accepted");
        // to is the slot the row is dropped before, counted in the list before the move, so 0 to 3
        // puts it last and 1 to 2 leaves it in place.
        QTest::addColumn<QList<int>>("order");
        QTest::newRow("first to end") << 0 << 3 << true << QList<int>{1, 2, 0};
        QTest::newRow("last to top") << 2 << 0 << true << QList<int>{2, 0, 1};
        QTest::newRow("first below second") << 0 << 2 << true << QList<int>{1, 0, 2};
        QTest::newRow("onto itself") << 1 << 1 << true << QList<int>{0, 1, 2};
        QTest::newRow("just below itself") << 1 << 2 << true << QList<int>{0, 1, 2};
        // Valid slots run from 0 to the row count and valid rows from 0 to count minus one.
        QTest::newRow("drop past end") << 0 << 4 << false << QList<int>{0, 1, 2};
        QTest::newRow("row past end") << 3 << 0 << false << QList<int>{0, 1, 2};
    }
    void moveTrackLandsWhereDropped() {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(bool, accepted);
        QFETCH(QList<int>, order);
        ZeltoPlaylistImpl queue;
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        queue.createPlaylist(tracks({1, 2, 3}));
        const ZeltoTrackList before = queue.getPlaylist();
        QSignalSpy changed(&queue, &ZeltoPlaylistImpl::playlistChanged);
        QSignalSpy moved(&queue, &QAbstractItemModel::rowsMoved);
        QCOMPARE(queue.moveTrack(from, to), accepted);
        ZeltoTrackList expected;
        for (int i : order)
            expected.append(before[i]);
        QCOMPARE(queue.getPlaylist(), expected);
        // An accepted move that leaves the order as it was emits neither playlistChanged nor
        // rowsMoved.
        QCOMPARE(changed.size(), expected == before ? 0 : 1);
        QCOMPARE(moved.size(), changed.size());
        queue.createPlaylist(before); // still known after the move
        QCOMPARE(queue.getPlaylist().size(), 3);
    }

    // The up-next list reads the rows by role name; each row is the queue's entry.
    void rowsShowTheQueue() {
        ZeltoPlaylistImpl queue;
        QAbstractItemModelTester tester(&queue,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy count(&queue, &TrackListModel::countChanged);
        queue.createPlaylist(tracks({1, 2, 3}));
        QCOMPARE(queue.rowCount(), 3);
        QCOMPARE(queue.property("count").toInt(), 3);
        QCOMPARE(count.size(), 1);
        const QHash<int, QByteArray> roles = queue.roleNames();
        // Missing role names give -1, whose data comparison would then fail.
        const auto role = [&roles](const char* name) { return roles.key(QByteArray(name), -1); };
        for (int row = 0; row < 3; ++row) {
            const QModelIndex at = queue.index(row);
            const ZeltoMusicMetaDataModel& entry = queue.getPlaylist().at(row);
            QCOMPARE(at.data(role("track")).value<ZeltoMusicMetaDataModel>(), entry);
            QCOMPARE(at.data(role("title")).toString(), entry.title());
            QCOMPARE(at.data(role("composer")).toString(), entry.composer());
            QCOMPARE(at.data(role("albumArtUrl")).toString(), entry.albumArtUrl());
            QCOMPARE(at.data(role("durationMs")).toLongLong(), entry.durationMs());
            QCOMPARE(at.data(role("playableUrl")).toString(), entry.playableUrl());
            // The source role gives the source's name as text, not its enum value.
            QCOMPARE(at.data(role("source")).toString(), QStringLiteral("youtube"));
        }
        // A row past the end gives invalid data instead of failing.
        QVERIFY(!queue.index(3).data(role("track")).isValid());

        QSignalSpy rowChanges(&queue, &QAbstractItemModel::dataChanged);
        QVERIFY(queue.reArrangePlaylist(0, 2));
        // A swap emits dataChanged once for each of the two rows instead of moving rows.
        QCOMPARE(rowChanges.size(), 2);
        queue.createPlaylist(tracks({1, 2}));
        // Both tracks are already queued, so countChanged is not emitted again.
        QCOMPARE(count.size(), 1); // nothing new: the count stays
    }
};

// The .moc include below is needed because the Q_OBJECT test class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestZeltoPlaylistImpl)
#include "tst_zelto_playlist_impl.moc"
