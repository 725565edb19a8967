/*
 * Tests the stores built on one library database: a track record's JSON form, the playlist store
 * with its seven built-in mood playlists, the play history behind the recent and most-played
 * lists, and the saved resume point. init gives each test function, and each data row, a fresh
 * database file, and cleanup closes it, so no case sees another's rows. Helpers build one track
 * per source and flatten playlist summaries into comparable strings. Expected orders are checked
 * through titlesOf and commaList.
 */
#include "support/playback/track_titles.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/play_history.h"
#include "zelto_player/features/library/data/playlist_store.h"
#include "zelto_player/features/library/data/resume_store.h"

#include <QJsonDocument>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The reference depends on the source: a watch URL for youtube, and a .flac path under /music for
// every other source, gDrive included. Every other value is fixed, so tracks built here differ
// only by title and source.
ZeltoMusicMetaDataModel track(const QString& title,
                              ZeltoMusicSource source = ZeltoMusicSource::local) {
    const QString reference =
        source == ZeltoMusicSource::youtube
            ? QString(QStringLiteral("https://www.youtube.com/watch?v=") + title)
            : QString(QStringLiteral("/music/") + title + QStringLiteral(".flac"));
    return {
        title,  QStringLiteral("artist of ") + title, 1234,      QStringLiteral(".flac"),
        source, std::chrono::milliseconds(61500),     reference, QStringLiteral("image://cover/x"),
        0};
}

// Each summary becomes emoji, name, a colon and the entry count, for example "🚗road trip:3".
// Order, names and counts can then be compared in one list.
QStringList names(const QList<PlaylistSummary>& playlists) {
    QStringList out;
    for (const PlaylistSummary& p : playlists)
        out << p.emoji + p.name + u':' + QString::number(p.count);
    return out;
}

} // namespace

class TestLibraryLists : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Held by pointer so cleanup can close the file before the next init opens another.
    std::unique_ptr<LibraryDatabase> m_database;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // A static counter, so each test function and each data row opens a new numbered file in
        // the shared temporary directory.
        static int made = 0;
        auto opened =
            LibraryDatabase::open(m_dir.filePath(QStringLiteral("%1.sqlite").arg(++made)));
        QVERIFY2(opened.has_value(), errorText(opened).constData());
        m_database = std::move(*opened);
    }
    void cleanup() { m_database.reset(); }

    // The record's key/value form reads back whole; a form with a missing or mistyped key, an
    // unknown source or a negative length reads as nothing.
    void aTrackRecordReadsBackFromItsText() {
        // The title mixes accents, double quotes and CJK characters, so the round trip through
        // compact JSON text must keep escaping and Unicode intact.
        const ZeltoMusicMetaDataModel original =
            track(QStringLiteral("Été \"quoted\" 東京"), ZeltoMusicSource::gDrive);
        const QJsonObject json =
            QJsonDocument::fromJson(original.toJson().toCompactJson()).object();
        QCOMPARE(ZeltoMusicMetaDataModel::fromJson(json), original);
        // Copies the good form, then removes the key when given an undefined value or overwrites
        // it otherwise, and parses the copy.
        const auto broken = [&json](const char* key, const QJsonValue& value) {
            QJsonObject changed = json;
            if (value.isUndefined())
                changed.remove(QLatin1String(key));
            else
                changed.insert(QLatin1String(key), value);
            return ZeltoMusicMetaDataModel::fromJson(changed);
        };
        QVERIFY(!broken("title", QJsonValue::Undefined));
        // A size given as text is refused rather than converted.
        QVERIFY(!broken("size", QStringLiteral("12")));
        QVERIFY(!broken("duration", QStringLiteral("-5")));
        QVERIFY(!broken("duration", QStringLiteral("soon")));
        QVERIFY(!broken("source", QStringLiteral("cassette")));
        // An empty object lacks every key and reads as nothing.
        QVERIFY(!ZeltoMusicMetaDataModel::fromJson(QJsonObject()));
    }

    // The seven moods are there from the first start, empty and in the home page's order.
    void theMoodsExistFromTheFirstStart() {
        // No playlist is created in this case, yet all seven moods are listed with zero entries.
        const auto playlists = PlaylistStore(*m_database).playlists();
        QVERIFY2(playlists.has_value(), errorText(playlists).constData());
        QCOMPARE(names(*playlists),
                 (QStringList{QStringLiteral("🥳party:0"), QStringLiteral("😊happy:0"),
                              QStringLiteral("😭sad:0"), QStringLiteral("😍love:0"),
                              QStringLiteral("🔥fire:0"), QStringLiteral("🥱sleep:0"),
                              QStringLiteral("🤯mind blowing:0")}));
    }

    // One playlist mixes sources; entries keep their order and whole records; a new playlist
    // comes last; renaming and deleting touch only that playlist, and deleting takes its entries.
    void aPlaylistKeepsTracksOfEverySource() {
        PlaylistStore store(*m_database);
        const auto created = store.create(QStringLiteral("road trip"), QStringLiteral("🚗"));
        QVERIFY2(created.has_value(), errorText(created).constData());
        const ZeltoTrackList added{track(QStringLiteral("a")),
                                   track(QStringLiteral("b"), ZeltoMusicSource::youtube),
                                   track(QStringLiteral("c"), ZeltoMusicSource::gDrive)};
        for (const ZeltoMusicMetaDataModel& t : added)
            QVERIFY(store.append(*created, t).has_value());
        // entries gives the whole records in append order, so this equality covers every field of
        // a track from each of the three sources.
        QCOMPARE(store.entries(*created).value().tracks, added);
        // The new playlist is listed after the seven moods.
        QCOMPARE(names(store.playlists().value()).last(), QStringLiteral("🚗road trip:3"));

        QVERIFY(store.rename(*created, QStringLiteral("long drive")).has_value());
        QCOMPARE(names(store.playlists().value()).last(), QStringLiteral("🚗long drive:3"));
        QVERIFY(store.remove(*created).has_value());
        // Only the seven moods are left.
        QCOMPARE(store.playlists().value().size(), 7);
        QSqlQuery left(m_database->connection());
        // Counted straight from the table, because the deleted playlist's entries must be gone
        // there too, not just hidden from the store.
        QVERIFY(left.exec(QStringLiteral("SELECT COUNT(*) FROM playlist_entries")) && left.next());
        QCOMPARE(left.value(0).toInt(), 0);
        // Both calls on the deleted id fail; neither recreates the playlist.
        QVERIFY(!store.append(*created, added.first()).has_value());
        QVERIFY(!store.rename(*created, QStringLiteral("gone")).has_value());
    }

    // Each row starts from a,b,c,d in the first mood playlist. For move, from and to are entry
    // positions: move 0 to 2 takes a out, leaving b,c,d, then puts it at position 2, giving
    // b,c,a,d. Likewise, move 3 to 1 gives a,d,b,c. For remove, only from is used. A position
    // outside 0..3 is refused.
    void entriesMoveAndGo_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("move down") << "move" << 0 << 2 << commaList("b,c,a,d") << true;
        QTest::newRow("move up") << "move" << 3 << 1 << commaList("a,d,b,c") << true;
        QTest::newRow("move to the end") << "move" << 0 << 3 << commaList("b,c,d,a") << true;
        QTest::newRow("move in place") << "move" << 2 << 2 << commaList("a,b,c,d") << true;
        QTest::newRow("move from outside") << "move" << 4 << 0 << commaList("a,b,c,d") << false;
        QTest::newRow("move to outside") << "move" << 0 << -1 << commaList("a,b,c,d") << false;
        QTest::newRow("remove first") << "remove" << 0 << 0 << commaList("b,c,d") << true;
        QTest::newRow("remove middle") << "remove" << 2 << 0 << commaList("a,b,d") << true;
        QTest::newRow("remove outside") << "remove" << 4 << 0 << commaList("a,b,c,d") << false;
    }

    // A refused change leaves the playlist as it was; an accepted one keeps positions dense, so
    // a later append lands last.
    void entriesMoveAndGo() {
        QFETCH(QString, operation);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, expected);
        QFETCH(bool, accepted);
        PlaylistStore store(*m_database);
        // The first summary is the first mood, party, which is empty on a fresh database.
        const qint64 party = store.playlists().value().first().id;
        for (const char* title : {"a", "b", "c", "d"})
            QVERIFY(store.append(party, track(QString::fromLatin1(title))).has_value());
        // The row's operation picks the call. Both calls give an Outcome whose success must match
        // the row's accepted flag.
        const Outcome<void> done =
            operation == u"move" ? store.move(party, from, to) : store.removeAt(party, from);
        QCOMPARE(done.has_value(), accepted);
        QCOMPARE(titlesOf(store.entries(party).value().tracks), expected);
        QVERIFY(store.append(party, track(QStringLiteral("z"))).has_value());
        // << adds z to the fetched copy and passes it on, so the expectation is the row's list
        // followed by z.
        QCOMPARE(titlesOf(store.entries(party).value().tracks), expected << QStringLiteral("z"));
    }

    // Recent: distinct tracks, latest play first. Most played: counts plays since the given
    // time only, ties to the latest; a track of another source with the same title is another
    // track.
    void historyFeedsRecentAndMostPlayed() {
        PlayHistory history(*m_database);
        // Recent plays get times a few seconds after now. Old favourite's plays are 40 days back,
        // outside the 30-day window used below.
        const QDateTime now = QDateTime::currentDateTimeUtc();
        const QDateTime old = now.addDays(-40);
        const auto play = [&](const char* title, const QDateTime& at,
                              ZeltoMusicSource source = ZeltoMusicSource::local) {
            QVERIFY(history.record(track(QString::fromLatin1(title), source), at, 40).has_value());
        };
        // Five plays make old favourite the most played track overall. Its absence from the
        // most-played list therefore shows that plays before the given time are not counted.
        for (int i = 0; i < 5; ++i)
            play("old favourite", old.addSecs(i));
        play("a", now.addSecs(1));
        play("b", now.addSecs(2));
        play("a", now.addSecs(3));
        play("c", now.addSecs(4));
        play("a", now.addSecs(5), ZeltoMusicSource::youtube);

        // Each track's latest play, newest first: youtube a at +5, c at +4, local a at +3 (its +1
        // play merged), b at +2, then old favourite. The youtube a is a separate track, so both a
        // entries appear.
        QCOMPARE(titlesOf(history.recent(10).value()), commaList("a,c,a,b,old favourite"));
        QCOMPARE(history.recent(10).value().first().sourceText(), QStringLiteral("youtube"));
        // The limit cuts the same order after two tracks.
        QCOMPARE(titlesOf(history.recent(2).value()), commaList("a,c"));
        // Since 30 days ago, local a has two plays, and youtube a, c and b have one each. The ties
        // go by latest play: youtube a (+5), c (+4), b (+2). That gives a,a,c,b.
        QCOMPARE(titlesOf(history.mostPlayed(now.addDays(-30), 10).value()), commaList("a,a,c,b"));
        QCOMPARE(history.mostPlayed(now.addDays(-30), 10).value().at(0).sourceText(),
                 QStringLiteral("local"));

        // record gives the new play's id, which setSecondsListened uses to update that same row
        // afterwards.
        const auto id = history.record(track(QStringLiteral("d")), now, 30);
        QVERIFY(id.has_value());
        QVERIFY(history.setSecondsListened(*id, 95).has_value());
        QSqlQuery seconds(m_database->connection());
        // Read straight from the table; the highest id is the play just recorded.
        QVERIFY(seconds.exec(QStringLiteral("SELECT seconds_listened FROM play_history"
                                            " ORDER BY id DESC LIMIT 1")) &&
                seconds.next());
        QCOMPARE(seconds.value(0).toInt(), 95);
    }

    // Saving replaces the point; an unreadable queue entry is left out and the index still
    // names the entry that played; a point whose current entry is unreadable starts over.
    void theResumePointReadsBack() {
        ResumeStore store(*m_database);
        // An empty database has no point: the load succeeds and holds nullopt.
        QCOMPARE(store.load().value(), std::nullopt);
        // This point is saved first and then overwritten by the next save.
        const ResumePoint first{{track(QStringLiteral("a")), track(QStringLiteral("b"))}, 0, 5};
        const ResumePoint point{{track(QStringLiteral("a")),
                                 track(QStringLiteral("b"), ZeltoMusicSource::youtube),
                                 track(QStringLiteral("c"))},
                                2,
                                83000};
        QVERIFY(store.save(first).has_value());
        QVERIFY(store.save(point).has_value());
        QCOMPARE(store.load().value(), std::optional(point));
        // savePlace changes only the index and the position, and keeps the saved queue.
        QVERIFY(store.savePlace(0, 1000).has_value());
        QCOMPARE(store.load().value(), std::optional(ResumePoint{point.queue, 0, 1000}));
        // Back to index 2, track c, at 83000, before the queue text is damaged below.
        QVERIFY(store.savePlace(2, 83000).has_value());

        QSqlQuery damage(m_database->connection());
        // Rewrites the stored queue text so that b's source becomes an unknown value. That entry
        // then fails to parse, while a and c stay readable.
        QVERIFY(damage.exec(QStringLiteral(
            "UPDATE resume_state SET queue = replace(queue, '\"source\":\"youtube\"',"
            " '\"source\":\"vinyl\"')")));
        const auto kept = store.load().value();
        QVERIFY(kept.has_value());
        QCOMPARE(titlesOf(kept->queue), commaList("a,c"));
        // c was at index 2 in a,b,c. With b dropped, it is at index 1 in a,c.
        QCOMPARE(kept->currentIndex, 1);
        QCOMPARE(kept->positionMs, 83000);

        // Now the current entry is b at index 1, which the same rewrite makes unreadable.
        QVERIFY(store.save({point.queue, 1, 4000}).has_value());
        QVERIFY(damage.exec(QStringLiteral(
            "UPDATE resume_state SET queue = replace(queue, '\"source\":\"youtube\"',"
            " '\"source\":\"vinyl\"')")));
        const auto restarted = store.load().value();
        // With the playing entry gone, the point starts again at the first entry and position
        // zero.
        QCOMPARE(restarted->currentIndex, 0);
        QCOMPARE(restarted->positionMs, 0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryLists)
#include "tst_library_lists.moc"
