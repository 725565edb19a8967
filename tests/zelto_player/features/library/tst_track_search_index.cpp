/*
 * Tests TrackSearchIndex and PagedTrackModel. The index is built over four tracks. Queries fold
 * case and accents and must find every word inside some single field, and results come back in the
 * chosen order with ties broken by title. A query that grows from the last one reuses the last
 * answer only in the same order. PagedTrackModel gets its records through a callback, one page of
 * ids at a time and only when a row is read.
 */
#include "support/playback/track_titles.h"
#include "zelto_player/features/library/presentation/paged_track_model.h"
#include "zelto_player/features/library/presentation/track_search_index.h"

#include <QAbstractItemModelTester>
#include <QTest>

namespace {

// Each entry is id, title, artist, album and a number. The DateAdded order lists the ids by that
// number, highest first: 40, 30, 20, 10 gives 4, 1, 3, 2.
std::vector<IndexedTrack> catalogue() {
    return {
        {1, QStringLiteral("Summer rain"), QStringLiteral("Joe"), QStringLiteral("Seasons"), 30},
        {2, QStringLiteral("Été indien"), QStringLiteral("Joe"), QStringLiteral("Seasons"), 10},
        {3, QStringLiteral("Autumn\nleaves"), QStringLiteral("Band B"), QString(), 20},
        {4, QStringLiteral("Summit"), QStringLiteral("Ünal"), QStringLiteral("Peaks"), 40}};
}

} // namespace

// The search over folded text and the model that reads records a page at a time.
class TestTrackSearchIndex : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void searchesFindAndNarrow_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::vector<qint64>>("expected");
        // An empty query returns every track by folded title: autumn, ete, summer, summit.
        QTest::newRow("everything") << QString() << std::vector<qint64>{3, 2, 1, 4};
        QTest::newRow("accents and case") << QStringLiteral("ETE") << std::vector<qint64>{2};
        QTest::newRow("artist with accent typed plain")
            << QStringLiteral("unal") << std::vector<qint64>{4};
        // "sum" appears in both "Summer" and "Summit". Growing it to "summe" keeps only "Summer".
        QTest::newRow("prefix") << QStringLiteral("sum") << std::vector<qint64>{1, 4};
        QTest::newRow("grown") << QStringLiteral("summe") << std::vector<qint64>{1};
        // The double space is skipped. "joe" matches the artist, "seasons" the album and "rain"
        // the title, and only track 1 has all three.
        QTest::newRow("two words, any field")
            << QStringLiteral("joe  seasons rain") << std::vector<qint64>{1};
        QTest::newRow("a tag's line break is a space")
            << QStringLiteral("autumn leaves") << std::vector<qint64>{3};
        // "rain" ends one field and "joe" starts the next, but fields are not joined, so nothing
        // matches.
        QTest::newRow("no field boundary crossing")
            << QStringLiteral("rainjoe") << std::vector<qint64>{};
    }
    // Each query is asked after the one above it, so a grown query narrows the last answer;
    // the answers match a fresh index's every time.
    void searchesFindAndNarrow() {
        QFETCH(QString, query);
        QFETCH(std::vector<qint64>, expected);
        // The static index outlives each row, so every row's query follows the previous one.
        // "summe" after "sum" is therefore answered by narrowing, and it must still equal the
        // fresh index's answer.
        static TrackSearchIndex typedInto(catalogue());
        TrackSearchIndex fresh(catalogue());
        QCOMPARE(fresh.find(query, TrackSearchIndex::Order::Title), expected);
        QCOMPARE(typedInto.find(query, TrackSearchIndex::Order::Title), expected);
    }

    void ordersListTiesByTitle() {
        TrackSearchIndex index(catalogue());
        // Artist order puts Band B, then Joe, then Ünal, with Joe's two tracks tied and sorted by
        // title (Été before Summer). Album order puts the empty album first, then Peaks, then
        // Seasons.
        QCOMPARE(index.find(QString(), TrackSearchIndex::Order::Artist),
                 (std::vector<qint64>{3, 2, 1, 4}));
        QCOMPARE(index.find(QString(), TrackSearchIndex::Order::Album),
                 (std::vector<qint64>{3, 4, 2, 1}));
        QCOMPARE(index.find(QString(), TrackSearchIndex::Order::DateAdded),
                 (std::vector<qint64>{4, 1, 3, 2}));
        // A grown query in another order is searched afresh.
        QCOMPARE(index.find(QStringLiteral("s"), TrackSearchIndex::Order::Title),
                 (std::vector<qint64>{3, 2, 1, 4}));
        // "su" grows "s", but the order changed, so it is searched again from the start. Summit
        // (40) then Summer (30) follow DateAdded.
        QCOMPARE(index.find(QStringLiteral("su"), TrackSearchIndex::Order::DateAdded),
                 (std::vector<qint64>{4, 1}));
    }

    // Rows read their records a page at a time, only when asked for; a track gone from the
    // library leaves its row empty and out of the whole list.
    void rowsAreReadAPageAtATime() {
        // Records each batch of ids the model fetches, so the test can count the fetches.
        QList<std::vector<qint64>> asked;
        PagedTrackModel model([&asked](const std::vector<qint64>& ids) {
            asked << ids;
            PagedTrackModel::Records records;
            for (const qint64 id : ids)
                if (id != 150)
                    records.insert(id, ZeltoMusicMetaDataModel(
                                           QStringLiteral("t%1").arg(id), QString(), 0, QString(),
                                           ZeltoMusicSource::local, {}, QString(), QString(), 0));
            return records;
        });
        std::vector<qint64> ids(200);
        std::iota(ids.begin(), ids.end(), 0);
        // Setting ids fetches nothing until a row is read.
        model.setIds(ids);
        QCOMPARE(asked.size(), 0);
        // Rows 140 and 130 fall in the same page, which starts at id 128, so together they cost
        // one fetch of pageSize ids.
        QCOMPARE(model.data(model.index(140), TrackListModel::TitleRole).toString(),
                 QStringLiteral("t140"));
        QCOMPARE(model.data(model.index(130), TrackListModel::TitleRole).toString(),
                 QStringLiteral("t130"));
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().front(), 128);
        QCOMPARE(asked.first().size(), size_t(PagedTrackModel::pageSize));
        QVERIFY(!model.data(model.index(150), TrackListModel::TitleRole).isValid());
        // records() reads every remaining page and gives the 200 ids minus the missing 150.
        QCOMPARE(model.records().size(), 199);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The tester now watches the model, so replacing its ids must emit consistent model
        // signals.
        model.setIds({5, 6});
        QCOMPARE(titlesOf(model.records()), commaList("t5,t6"));
    }
};

QTEST_GUILESS_MAIN(TestTrackSearchIndex)
#include "tst_track_search_index.moc"
