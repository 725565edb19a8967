/*
 * Integration tests of LibraryBrowser over a real scan and the real player. initTestCase writes
 * three tagged audio files into a temporary music folder, opens a SQLite library database, and
 * wires the tracks, scanner, catalog, a PlayerStack with a local file source, and the browser. It
 * then scans and waits until three tracks show. The test slots share that state and run in order:
 * the ordering test adds a fourth file and rescans, so later tests see four tracks, including
 * Cleo. Each test puts back the query, view and order it changed, and playback is checked through
 * the nowPlaying signal.
 */
#include "support/audio_files/audio_file_writer.h"
#include "support/playback/player_stack.h"
#include "support/playback/track_titles.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_catalog.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"
#include "zelto_player/features/library/data/local_file_source.h"
#include "zelto_player/features/library/presentation/library_browser.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The library page's tracks over a real scan, and a tap that plays through the real player.
class TestLibraryBrowser : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LibraryDatabase> m_database;
    std::unique_ptr<LibraryTracks> m_tracks;
    std::unique_ptr<LibraryCatalog> m_catalog;
    std::unique_ptr<LibraryScanner> m_scanner;
    std::unique_ptr<PlayerStack> m_stack;
    // Declared last, so it is destroyed before the catalog, scanner and stack it was given.
    std::unique_ptr<LibraryBrowser> m_browser;

    // Writes music/<name> with title and artist tags, adding album and track tags only when they
    // are given; cover asks for an embedded picture. Gives true when writeAudioFile reports no
    // error text.
    bool write(const QString& name, const QString& title, const QString& artist,
               const QString& album = {}, int number = 0, bool cover = false) {
        QList<QPair<QString, QString>> tags{{QStringLiteral("title"), title},
                                            {QStringLiteral("artist"), artist}};
        if (!album.isEmpty())
            tags.append({QStringLiteral("album"), album});
        if (number > 0)
            tags.append({QStringLiteral("track"), QString::number(number)});
        return writeAudioFile(m_dir.filePath(QStringLiteral("music/") + name), {tags, cover})
            .isEmpty();
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // a.mp3 is track 2 of Seasons and c.flac is track 1 with a cover, so Seasons opens as
        // Summer rain, then Été indien; b.ogg has no album.
        QVERIFY(write(QStringLiteral("a.mp3"), QStringLiteral("Été indien"), QStringLiteral("Joe"),
                      QStringLiteral("Seasons"), 2));
        QVERIFY(write(QStringLiteral("b.ogg"), QStringLiteral("Autumn"), QStringLiteral("Band B")));
        QVERIFY(write(QStringLiteral("c.flac"), QStringLiteral("Summer rain"),
                      QStringLiteral("Joe"), QStringLiteral("Seasons"), 1, true));
        auto database = LibraryDatabase::open(m_dir.filePath(QStringLiteral("library.sqlite")));
        QVERIFY2(database.has_value(), errorText(database).constData());
        m_database = std::move(*database);
        m_tracks = std::make_unique<LibraryTracks>(*m_database);
        m_scanner = std::make_unique<LibraryScanner>(*m_tracks);
        m_catalog = std::make_unique<LibraryCatalog>(*m_database, QStringLiteral("qrc:/cover.svg"));
        m_stack = std::make_unique<PlayerStack>();
        m_stack->audio.addSource(std::make_shared<LocalFileSource>());
        m_browser = std::make_unique<LibraryBrowser>(
            m_catalog.get(), m_scanner.get(), m_stack->player, QStringLiteral("qrc:/cover.svg"));
        // Loaded before the scan, the library is empty.
        m_browser->load();
        QCOMPARE(m_browser->libraryCount(), 0);
        // Set up before the scan starts so each change of the scanning flag is counted; at least
        // two are expected.
        QSignalSpy scanning(m_browser.get(), &LibraryBrowser::scanningChanged);
        m_scanner->scan({m_dir.filePath(QStringLiteral("music"))});
        // The scan runs without blocking, so this waits up to 20 s for all three tracks.
        QTRY_COMPARE_WITH_TIMEOUT(m_browser->libraryCount(), 3, 20000);
        QVERIFY(scanning.size() >= 2);
    }
    void cleanupTestCase() {
        m_browser.reset();
        m_stack.reset();
    }

    // The scanned tracks show, sorted by title; the search narrows the rows by title,
    // artist or album, without regard to case or accents, every word counting.
    void aScanShowsUpAndTheSearchNarrowsIt() {
        QAbstractItemModelTester tester(m_browser->tracks(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // By title, "Été indien" sorts between "Autumn" and "Summer rain", so the accented É sorts
        // with E.
        QCOMPARE(titlesOf(m_browser->tracks()->records()),
                 QStringList({QStringLiteral("Autumn"), QStringLiteral("Été indien"),
                              QStringLiteral("Summer rain")}));
        const ZeltoMusicMetaDataModel first = m_browser->tracks()->records().first();
        // The artist tag shows as composer, the format is the extension with its dot, and with no
        // cover the fallback address passed in shows.
        QCOMPARE(first.composer(), QStringLiteral("Band B"));
        QCOMPARE(first.format(), QStringLiteral(".ogg"));
        QCOMPARE(first.albumArtUrl(), QStringLiteral("qrc:/cover.svg"));
        QVERIFY(first.playableUrl().endsWith(QStringLiteral("/music/b.ogg")));

        // "ETE" finds "Été" despite case and accent; "joe  rain" needs both words, which only
        // Summer rain has, by artist and title; the empty query brings every row back.
        const QList<std::pair<QString, QStringList>> searches{
            {QStringLiteral("ETE"), {QStringLiteral("Été indien")}},
            {QStringLiteral("joe"), {QStringLiteral("Été indien"), QStringLiteral("Summer rain")}},
            {QStringLiteral("joe  rain"), {QStringLiteral("Summer rain")}},
            {QStringLiteral("nothing like it"), {}},
            {QString(),
             {QStringLiteral("Autumn"), QStringLiteral("Été indien"),
              QStringLiteral("Summer rain")}}};
        for (const auto& [query, expected] : searches) {
            m_browser->setQuery(query);
            QCOMPARE(titlesOf(m_browser->tracks()->records()), expected);
        }
    }

    // The rows follow the order asked for: by title, by artist (then by title), or the most
    // recently added first (then by title).
    void theRowsFollowTheOrderAskedFor() {
        m_browser->setQuery(QString());
        // Makes d.opus later than the first scan, so the date-added order puts it first.
        QTest::qWait(5); // a later time of adding than the first scan's
        QVERIFY(write(QStringLiteral("d.opus"), QStringLiteral("Zebra"), QStringLiteral("Cleo")));
        m_scanner->scan({m_dir.filePath(QStringLiteral("music"))});
        QTRY_COMPARE_WITH_TIMEOUT(m_browser->libraryCount(), 4, 20000);
        // By artist: Band B, Cleo, then Joe's two by title; by date: Zebra, then the first scan's
        // three by title.
        const QList<std::pair<LibraryBrowser::Order, QStringList>> orders{
            {LibraryBrowser::Order::Title,
             {QStringLiteral("Autumn"), QStringLiteral("Été indien"), QStringLiteral("Summer rain"),
              QStringLiteral("Zebra")}},
            {LibraryBrowser::Order::Artist,
             {QStringLiteral("Autumn"), QStringLiteral("Zebra"), QStringLiteral("Été indien"),
              QStringLiteral("Summer rain")}},
            {LibraryBrowser::Order::DateAdded,
             {QStringLiteral("Zebra"), QStringLiteral("Autumn"), QStringLiteral("Été indien"),
              QStringLiteral("Summer rain")}}};
        for (const auto& [order, expected] : orders) {
            m_browser->setOrder(order);
            QCOMPARE(titlesOf(m_browser->tracks()->records()), expected);
        }
        // Put back so later tests see the title order.
        m_browser->setOrder(LibraryBrowser::Order::Title);
    }

    // Artists and albums list with their counts and covers and narrow with the search; an
    // opened album lists its tracks by number, an opened artist by album; both play.
    void artistsAndAlbumsOpenOntoTheirTracks() {
        m_browser->setQuery(QString());
        m_browser->setView(LibraryBrowser::View::Artists);
        QAbstractItemModelTester artistsTester(
            m_browser->artists(), QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Gives one "name|detail" string per row of a group model.
        const auto rows = [](QAbstractItemModel* model) {
            QStringList out;
            for (int row = 0; row < model->rowCount(); ++row)
                out << model->data(model->index(row, 0), TrackGroupModel::NameRole).toString() +
                           u'|' +
                           model->data(model->index(row, 0), TrackGroupModel::DetailRole)
                               .toString();
            return out;
        };
        // An artist's detail is its track count.
        QCOMPARE(rows(m_browser->artists()),
                 commaList("Band B|1 musics,Cleo|1 musics,Joe|2 musics"));
        m_browser->setQuery(QStringLiteral("jo"));
        QCOMPARE(rows(m_browser->artists()), commaList("Joe|2 musics"));
        // Row 0 of the filtered list is Joe; his tracks come by album and then by number, so track
        // 1 comes before track 2.
        m_browser->openArtist(0);
        QCOMPARE(m_browser->openedTitle(), QStringLiteral("Joe"));
        QCOMPARE(titlesOf(m_browser->openedTracks()->tracks()),
                 QStringList({QStringLiteral("Summer rain"), QStringLiteral("Été indien")}));

        m_browser->setView(LibraryBrowser::View::Albums);
        // Changing the view closes the opened artist.
        QVERIFY(!m_browser->isOpened());
        m_browser->setQuery(QStringLiteral("seas"));
        QCOMPARE(rows(m_browser->albums()), commaList("Seasons|Joe"));
        // Seasons' art is a cover address, since c.flac has an embedded picture.
        QVERIFY(m_browser->albums()
                    ->data(m_browser->albums()->index(0, 0), TrackGroupModel::AlbumArtUrlRole)
                    .toString()
                    .startsWith(QStringLiteral("image://cover/")));
        m_browser->setQuery(QString());
        // Autumn and Zebra have no album and different artists, so they form "unknown album" by
        // various artists, listed first; row 1 is therefore Seasons.
        QCOMPARE(rows(m_browser->albums()), commaList("unknown album|various artists,Seasons|Joe"));
        m_browser->openAlbum(1);
        QCOMPARE(m_browser->openedTitle(), QStringLiteral("Seasons"));
        QCOMPARE(m_browser->openedArtist(), QStringLiteral("Joe"));
        QCOMPARE(m_browser->openedCount(), 2);
        QVERIFY(m_browser->openedArtUrl().startsWith(QStringLiteral("image://cover/")));
        QCOMPARE(titlesOf(m_browser->openedTracks()->tracks()),
                 QStringList({QStringLiteral("Summer rain"), QStringLiteral("Été indien")}));
        QSignalSpy announced(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying);
        // Index 1 of the opened album is Été indien, track 2.
        m_browser->playOpened(1);
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 5000);
        QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>().title(),
                 QStringLiteral("Été indien"));
        // Closed and set back to the track list for the next test.
        m_browser->closeOpened();
        m_browser->setView(LibraryBrowser::View::Musics);
    }

    // A tapped row plays, and the rows shown join the queue.
    void aTappedRowPlaysWithTheShownRowsQueued() {
        m_browser->setQuery(QStringLiteral("joe"));
        QSignalSpy announced(&m_stack->audio, &ZeltoAudioPlayerUsecase::nowPlaying);
        // The query "joe" shows Été indien and then Summer rain, so row 1 is Summer rain, and both
        // shown rows fill the queue.
        m_browser->play(1);
        QTRY_COMPARE_WITH_TIMEOUT(announced.size(), 1, 5000);
        QCOMPARE(announced.first().first().value<ZeltoMusicMetaDataModel>().title(),
                 QStringLiteral("Summer rain"));
        QCOMPARE(m_stack->queue.getPlaylist().size(), 2);
        // Only two rows are shown; the wait gives any late nowPlaying time to arrive before the
        // count is checked.
        m_browser->play(7); // no such row: nothing happens
        QTest::qWait(100);
        QCOMPARE(announced.size(), 1);
    }
};

// Runs the slots under a QCoreApplication, whose event loop the scan, the player and the QTRY
// waits need.
QTEST_GUILESS_MAIN(TestLibraryBrowser)
#include "tst_library_browser.moc"
