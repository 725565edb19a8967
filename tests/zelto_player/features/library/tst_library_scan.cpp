#include "support/audio_files/audio_file_writer.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
QList<QPair<QString, QString>> tags(const QString& title, const QString& artist = {},
                                    const QString& album = {}, const QString& track = {}) {
    QList<QPair<QString, QString>> list{{QStringLiteral("title"), title}};
    if (!artist.isEmpty())
        list << qMakePair(QStringLiteral("artist"), artist);
    if (!album.isEmpty())
        list << qMakePair(QStringLiteral("album"), album);
    if (!track.isEmpty())
        list << qMakePair(QStringLiteral("track"), track);
    return list;
}

QStringList titlesOf(const QList<ScannedTrack>& tracks) {
    QStringList titles;
    for (const ScannedTrack& track : tracks)
        titles << track.tags.title;
    titles.sort();
    return titles;
}

QStringList locationsOf(const QList<ScannedTrack>& tracks) {
    QStringList locations;
    for (const ScannedTrack& track : tracks)
        locations << track.location;
    locations.sort();
    return locations;
}
} // namespace

// The scan against a real database file, over real music files of every kind the library plays.
class TestLibraryScan : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<LibraryDatabase> m_database;
    std::unique_ptr<LibraryTracks> m_tracks;
    std::unique_ptr<LibraryScanner> m_scanner;

    QString music(const QString& name = {}) const {
        return m_dir.filePath(QStringLiteral("Ma musique 'à moi'") +
                              (name.isEmpty() ? QString() : u'/' + name));
    }
    QString downloads(const QString& name = {}) const {
        return m_dir.filePath(QStringLiteral("downloads") +
                              (name.isEmpty() ? QString() : u'/' + name));
    }

    QString unplugged() const { return downloads() + QStringLiteral("-unplugged"); }

    bool write(const QString& path, const AudioFileContent& content) {
        const QString complaint = writeAudioFile(path, content);
        if (!complaint.isEmpty())
            qWarning().noquote() << complaint;
        return complaint.isEmpty();
    }

    // Runs one scan to its end and gives what it found.
    MusicFolderScan scanAndWait(const QStringList& folders) {
        QSignalSpy finished(m_scanner.get(), &LibraryScanner::finished);
        m_scanner->scan(folders);
        if (!finished.wait(30000))
            return {};
        return finished.first().first().value<MusicFolderScan>();
    }

    QList<ScannedTrack> stored() const {
        return m_tracks->tracks().value_or(QList<ScannedTrack>());
    }

private Q_SLOTS:
    void initTestCase() {
        qRegisterMetaType<MusicFolderScan>();
        QVERIFY(m_dir.isValid());
        QVERIFY(write(music(QStringLiteral("Artist A/Album X/01 one.mp3")),
                      {tags(QStringLiteral("One"), QStringLiteral("Artist A"),
                            QStringLiteral("Album X"), QStringLiteral("1")),
                       true}));
        QVERIFY(write(music(QStringLiteral("Artist A/Album X/02 two.flac")),
                      {tags(QStringLiteral("Two"), QStringLiteral("Artist A"),
                            QStringLiteral("Album X"), QStringLiteral("2"))}));
        QVERIFY(write(music(QStringLiteral("Artist B/three.ogg")),
                      {tags(QStringLiteral("Three"), QStringLiteral("Artist B"))}));
        QVERIFY(write(music(QStringLiteral("Artist B/deep/er/four.opus")),
                      {tags(QStringLiteral("Four"), QStringLiteral("Artist B"))}));
        QVERIFY(write(music(QStringLiteral("five.m4a")), {tags(QStringLiteral("Five")), true}));
        QVERIFY(write(music(QStringLiteral("untagged tone.wav")), {}));
        QVERIFY(write(downloads(QStringLiteral("downloaded.mp3")),
                      {tags(QStringLiteral("Downloaded"))}));
        // Named like music, holding none: no tracks.
        QFile broken(music(QStringLiteral("broken.mp3")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write(QByteArray("not audio at all\n").repeated(40));
        broken.close();
        QVERIFY(QFile(music(QStringLiteral("empty.mp3"))).open(QIODevice::WriteOnly));
        QFile text(music(QStringLiteral("Artist A/liner notes.flac")));
        QVERIFY(text.open(QIODevice::WriteOnly));
        text.write("liner notes, saved under the wrong name\n");
        text.close();
        QImage folderCover(8, 8, QImage::Format_RGB32);
        folderCover.fill(Qt::red);
        QVERIFY(folderCover.save(music(QStringLiteral("Artist B/cover.jpg"))));
        QFile notes(music(QStringLiteral("notes.txt")));
        QVERIFY(notes.open(QIODevice::WriteOnly));
        notes.write("a text file is no track");
    }

    void init() {
        auto database =
            LibraryDatabase::open(m_dir.filePath(QStringLiteral("data/library.sqlite")));
        QVERIFY2(database.has_value(), errorText(database).constData());
        m_database = std::move(*database);
        m_tracks = std::make_unique<LibraryTracks>(*m_database);
        m_scanner = std::make_unique<LibraryScanner>(*m_tracks);
    }
    // Each case starts from an empty library and the fixture's folders.
    void cleanup() {
        if (QFileInfo::exists(unplugged()))
            QVERIFY(QDir().rename(unplugged(), downloads()));
        m_scanner.reset();
        m_tracks.reset();
        m_database.reset();
        QDir data(m_dir.filePath(QStringLiteral("data")));
        QVERIFY(data.removeRecursively());
    }

    // Every music file of both folders becomes a track, with its tags; one without a title is
    // named after its file; files named like music that hold none are counted as skipped; other
    // files are left out.
    void theFirstScanReadsEveryMusicFile() {
        const MusicFolderScan scan = scanAndWait({music(), downloads()});
        QCOMPARE(scan.changed.size(), 7);
        QCOMPARE(scan.skipped, 3);
        QVERIFY(scan.removed.isEmpty());
        const QList<ScannedTrack> tracks = stored();
        QCOMPARE(
            titlesOf(tracks),
            QStringList({QStringLiteral("Downloaded"), QStringLiteral("Five"),
                         QStringLiteral("Four"), QStringLiteral("One"), QStringLiteral("Three"),
                         QStringLiteral("Two"), QStringLiteral("untagged tone")}));
        for (const ScannedTrack& track : tracks) {
            QVERIFY2(QFileInfo(track.location).isAbsolute(), qPrintable(track.location));
            QCOMPARE(track.file.size, QFileInfo(track.location).size());
            if (track.tags.title == QLatin1String("One")) {
                QCOMPARE(track.tags.artist, QStringLiteral("Artist A"));
                QCOMPARE(track.tags.album, QStringLiteral("Album X"));
                QCOMPARE(track.tags.trackNumber, 1);
                QVERIFY(track.tags.hasCover);
                QVERIFY(track.tags.durationMs > 900);
            }
            // A cover image in the folder is the cover of the tracks right in it.
            if (track.tags.title == QLatin1String("Three"))
                QVERIFY(track.tags.hasCover);
            if (track.tags.title == QLatin1String("Four") ||
                track.tags.title == QLatin1String("Two"))
                QVERIFY(!track.tags.hasCover);
        }
        QCOMPARE(m_scanner->filesSeen(), 10);
        QVERIFY(!m_scanner->scanning());

        // A track whose file loses its audio leaves the library, and is skipped from then on.
        const QString cut = music(QStringLiteral("Artist A/Album X/02 two.flac"));
        QVERIFY(QFile(cut).resize(0));
        const MusicFolderScan again = scanAndWait({music(), downloads()});
        QCOMPARE(again.removed, QStringList{QFileInfo(cut).absoluteFilePath()});
        QCOMPARE(again.skipped, 4);
        QVERIFY(!titlesOf(stored()).contains(QStringLiteral("Two")));
        QVERIFY(write(cut, {tags(QStringLiteral("Two"), QStringLiteral("Artist A"),
                                 QStringLiteral("Album X"), QStringLiteral("2"))}));
    }

    // Links are not followed, neither out of the folder nor round into it, and the temporary
    // directory is never read: not inside a music folder, not named as one.
    void linksAndTheTemporaryDirectoryAreLeftAlone() {
        const QString root = m_dir.filePath(QStringLiteral("linked"));
        const QString temporary = root + QStringLiteral("/tmp");
        const QString outside = m_dir.filePath(QStringLiteral("outside"));
        QVERIFY(write(root + QStringLiteral("/here.ogg"), {tags(QStringLiteral("Here"))}));
        QVERIFY(
            write(temporary + QStringLiteral("/foreign.ogg"), {tags(QStringLiteral("Foreign"))}));
        QVERIFY(write(outside + QStringLiteral("/away.ogg"), {tags(QStringLiteral("Away"))}));
        QVERIFY(QFile::link(outside, root + QStringLiteral("/to outside")));
        QVERIFY(QFile::link(root, root + QStringLiteral("/loop")));
        QVERIFY(QFile::link(outside + QStringLiteral("/away.ogg"),
                            root + QStringLiteral("/away link.ogg")));
        const SkippedFolders skipped({temporary});

        const MusicFolderScan scan =
            scanMusicFolders({root, temporary}, {}, nullptr, false, skipped);
        QCOMPARE(titlesOf(scan.changed), QStringList{QStringLiteral("Here")});
        QVERIFY(scan.unreadableFolders.isEmpty());
        QVERIFY(holdsMusicFiles(root, skipped));

        QVERIFY(QFile::remove(root + QStringLiteral("/here.ogg")));
        QVERIFY(!holdsMusicFiles(root, skipped));
        QVERIFY(holdsMusicFiles(root));
    }

    // A second scan reads again only what changed, adds what is new and forgets what is gone.
    // Handed over, the tracks read reach the progress in file order and the scan holds none; a
    // walk told to stop gives nothing.
    void readTracksAreHandedOverAsTheyCome() {
        const MusicFolderScan direct = scanMusicFolders({music()}, {});
        ScanProgress progress;
        const MusicFolderScan handed = scanMusicFolders({music()}, {}, &progress, true);
        QVERIFY(handed.changed.isEmpty());
        QCOMPARE(progress.takeRead(), direct.changed);
        QVERIFY(progress.takeRead().isEmpty());
        QCOMPARE(progress.seen.load(), int(direct.changed.size()) + direct.skipped);

        ScanProgress stopped;
        stopped.cancelled = true;
        const MusicFolderScan cancelled = scanMusicFolders({music()}, {}, &stopped, true);
        QVERIFY(cancelled.changed.isEmpty() && cancelled.removed.isEmpty());
        QVERIFY(stopped.takeRead().isEmpty());
    }

    void aRescanUpdatesExactlyWhatChanged() {
        scanAndWait({music(), downloads()});
        const QList<ScannedTrack> before = stored();
        QVERIFY(write(music(QStringLiteral("five.m4a")),
                      {tags(QStringLiteral("Five, longer")), true, 2.0}));
        QVERIFY(QFile::remove(music(QStringLiteral("Artist B/three.ogg"))));
        QVERIFY(write(music(QStringLiteral("Artist B/six.mp3")), {tags(QStringLiteral("Six"))}));

        QSignalSpy added(m_scanner.get(), &LibraryScanner::tracksAdded);
        const MusicFolderScan scan = scanAndWait({music(), downloads()});
        // Only the file new to the library counts as added, not the one that changed.
        QCOMPARE(added.size(), 1);
        QCOMPARE(
            locationsOf(added.first().first().value<QList<ScannedTrack>>()),
            QStringList{QFileInfo(music(QStringLiteral("Artist B/six.mp3"))).absoluteFilePath()});
        QCOMPARE(
            locationsOf(scan.changed),
            QStringList({QFileInfo(music(QStringLiteral("Artist B/six.mp3"))).absoluteFilePath(),
                         QFileInfo(music(QStringLiteral("five.m4a"))).absoluteFilePath()}));
        QCOMPARE(
            scan.removed,
            QStringList{QFileInfo(music(QStringLiteral("Artist B/three.ogg"))).absoluteFilePath()});
        QCOMPARE(scan.unchanged, 5);
        const QStringList titles = titlesOf(stored());
        QVERIFY(titles.contains(QStringLiteral("Five, longer")));
        QVERIFY(titles.contains(QStringLiteral("Six")));
        QVERIFY(!titles.contains(QStringLiteral("Three")));
        QCOMPARE(titles.size(), before.size());

        // Nothing changed: nothing is read again.
        const MusicFolderScan again = scanAndWait({music(), downloads()});
        QVERIFY(again.changed.isEmpty() && again.removed.isEmpty());
        QCOMPARE(added.size(), 1);
        QCOMPARE(again.unchanged, 7);
    }

    // A folder that cannot be read is reported, and the tracks it held are kept for when it
    // comes back (an unplugged disk); a folder no longer listed loses its tracks.
    void anUnreadableFolderIsReportedAndKeepsItsTracks() {
        scanAndWait({music(), downloads()});
        QVERIFY(QDir().rename(downloads(), unplugged()));
        // Named with a trailing slash: the folder is known all the same.
        const MusicFolderScan scan = scanAndWait({music(), downloads() + u'/'});
        QVERIFY(QDir().rename(unplugged(), downloads()));
        QCOMPARE(scan.unreadableFolders, QStringList{downloads()});
        QVERIFY(scan.removed.isEmpty());
        QVERIFY(titlesOf(stored()).contains(QStringLiteral("Downloaded")));

        const MusicFolderScan withoutDownloads = scanAndWait({music()});
        QCOMPARE(withoutDownloads.removed.size(), 1);
        QVERIFY(!titlesOf(stored()).contains(QStringLiteral("Downloaded")));
    }

    // A scan asked for while one runs follows it once, with the folders asked for last.
    void aScanAskedForDuringAScanFollowsIt() {
        QSignalSpy finished(m_scanner.get(), &LibraryScanner::finished);
        m_scanner->scan({music()});
        QVERIFY(m_scanner->scanning());
        m_scanner->scan({music(), downloads()});
        m_scanner->scan({downloads()});
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 2, 30000);
        QVERIFY(!m_scanner->scanning()); // no third scan follows
        QCOMPARE(titlesOf(stored()), QStringList{QStringLiteral("Downloaded")});
    }
};

QTEST_GUILESS_MAIN(TestLibraryScan)
#include "tst_library_scan.moc"
