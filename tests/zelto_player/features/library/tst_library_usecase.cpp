/*
 * Tests the library use case's folder watching and how it drives scanning. A message handler
 * collects every line logged under the zelto.library category. The watch cases wait on those lines
 * (created, modified, moved, removed) for files directly in the downloads folder. Later cases put
 * a real database and scanner behind a use case and check that the settings decide which folders
 * are watched and when they are scanned, and that the temporary directory is neither watched nor
 * scanned. init gives each case a new downloads folder and a new use case.
 */
#include "support/audio_files/audio_file_writer.h"
#include "support/qcoro_test.h"
#include "support/settings/fake_settings_usecase.h"
#include "zelto_player/features/library/data/folder_watch.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"
#include "zelto_player/features/library/data/music_folder_watch.h"
#include "zelto_player/features/library/domain/usecases/zelto_library_usecase_impl.h"
#include "zelto_player/features/library/presentation/cubit/library_cubit.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {
// The library's log lines, in order.
QStringList libraryLog;

// Installed once for the whole run, replacing the default output. Lines of other categories are
// dropped, and the message type is ignored.
void collect(QtMsgType, const QMessageLogContext& context, const QString& message) {
    if (QLatin1String(context.category) == QLatin1String("zelto.library"))
        libraryLog << message;
}

// Opens in append mode, so a second call on the same path changes an existing file instead of
// recreating it. That is how the tests below cause modified events.
void writeFile(const QString& path, const QByteArray& content = "id3") {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Append));
    QVERIFY(file.write(content) == content.size());
}
} // namespace

class TestLibraryUsecase : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_folder;
    // Kept across cases; each init points its downloads folder at that case's new folder.
    FakeSettingsUsecase m_settings;
    // Built with no scanner, so the cases that use it exercise the watch alone.
    std::unique_ptr<ZeltoLibraryUsecaseImpl> m_library;

    QString inFolder(const char* name) const {
        return QDir(m_folder->path()).filePath(QLatin1String(name));
    }

    // True only when listenFolderChanges succeeded and reported true. An error and a false result
    // both count as not listening.
    bool listen() {
        const auto started = awaitTask(m_library->listenFolderChanges());
        return started.has_value() && *started;
    }

    // A music folder holding "old.flac", and the library's database with its scanner.
    struct LibraryOnDisk {
        // The music folder is a temporary directory of its own and is removed with the struct.
        QTemporaryDir music;
        std::unique_ptr<LibraryDatabase> database;
        std::unique_ptr<LibraryTracks> tracks;
        std::unique_ptr<LibraryScanner> scanner;

        QStringList titles() const {
            QStringList found;
            for (const ScannedTrack& track : tracks->tracks().value_or(QList<ScannedTrack>()))
                found << track.tags.title;
            found.sort();
            return found;
        }
    };
    // The database file sits beside the case's downloads folder, named "<folder>-library.sqlite",
    // so it is outside the watched folder. neverScanned goes to the scanner as folders it must not
    // read. Returns null when the database cannot be opened or old.flac cannot be written.
    std::unique_ptr<LibraryOnDisk> libraryOnDisk(const QStringList& neverScanned = {}) const {
        auto disk = std::make_unique<LibraryOnDisk>();
        auto database = LibraryDatabase::open(m_folder->path() + QStringLiteral("-library.sqlite"));
        if (!database ||
            !writeAudioFile(disk->music.filePath(QStringLiteral("old.flac")), {}).isEmpty())
            return nullptr;
        disk->database = std::move(*database);
        disk->tracks = std::make_unique<LibraryTracks>(*disk->database);
        disk->scanner = std::make_unique<LibraryScanner>(*disk->tracks, neverScanned);
        return disk;
    }

    // Creating a file and waiting for its line makes every earlier event already seen.
    void settle() {
        // The marker is made after the events under test. Once its removal line arrives, checks of
        // counts or of lines that must not appear see their final state.
        const QString marker = inFolder("marker");
        writeFile(marker);
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("created ") + marker));
        // Removing the marker leaves the folder as it was, and its removal line is awaited as
        // well.
        QVERIFY(QFile::remove(marker));
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("removed ") + marker));
    }

private Q_SLOTS:
    void initTestCase() {
        // Enables debug messages of the library category so that the watch's lines reach the
        // handler.
        QLoggingCategory::setFilterRules(QStringLiteral("zelto.library.debug=true"));
        qInstallMessageHandler(collect);
    }

    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        // Each case watches its own fresh folder.
        m_settings.setDownloadsFolder(m_folder->path());
        m_library = std::make_unique<ZeltoLibraryUsecaseImpl>(m_settings, nullptr);
        // Cleared after the new use case is built, so lines from earlier cases do not count.
        libraryLog.clear();
    }

    void aNewFileIsLoggedOnce() {
        QVERIFY(listen());
        const QString song = inFolder("song.mp3");
        writeFile(song);
        // The first check waits for the line to appear. The count is checked again after settle so
        // that a late duplicate would show.
        QTRY_COMPARE(libraryLog.count(QStringLiteral("created ") + song), 1);
        settle();
        QCOMPARE(libraryLog.count(QStringLiteral("created ") + song), 1);
    }

    void aFileInASubFolderIsNotLogged() {
        // The subfolder exists before listening starts, and the only new file is written inside
        // it.
        QVERIFY(QDir(m_folder->path()).mkdir(QStringLiteral("sub")));
        QVERIFY(listen());
        writeFile(inFolder("sub/song.mp3"));
        settle();
        QVERIFY2(libraryLog.filter(QStringLiteral("sub")).isEmpty(),
                 qPrintable(libraryLog.join(QLatin1Char('\n'))));
    }

    void changesRenamesAndRemovalsAreLogged() {
        const QString song = inFolder("a.mp3");
        const QString renamed = inFolder("b.mp3");
        // The file exists before the watch starts, so the append below is logged as modified, not
        // created.
        writeFile(song);
        QVERIFY(listen());
        writeFile(song, "more bytes");
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("modified ") + song));
        QVERIFY(QFile::rename(song, renamed));
        // A rename inside the folder is logged as one moved line naming both paths.
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("moved ") + song + QStringLiteral(" to ") +
                                        renamed));
        writeFile(renamed, "even more");
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("modified ") + renamed));
        QVERIFY(QFile::remove(renamed));
        QTRY_VERIFY(libraryLog.contains(QStringLiteral("removed ") + renamed));
    }

    void eachCallAddsAWatch() {
        QVERIFY(listen());
        // A second call starts a second watch on the same folder instead of reusing the first, so
        // one new file is logged twice.
        QVERIFY(listen());
        const QString song = inFolder("song.mp3");
        writeFile(song);
        QTRY_COMPARE(libraryLog.count(QStringLiteral("created ") + song), 2);
    }

    void theScreensStateHolderStartsAWatch() {
        LibraryCubit cubit(*m_library);
        QCOMPARE(cubit.stateName(), QStringLiteral("LibraryInitial"));
        // Called by name through Qt's meta-object system, which returns false if the cubit has no
        // such invocable method.
        QVERIFY(QMetaObject::invokeMethod(&cubit, "listenFolderChanges"));
        // Each watch is a FolderWatch child of the use case, so counting children shows how many
        // watches are running.
        QTRY_COMPARE(m_library->findChildren<FolderWatch*>().size(), 1);
        const QString song = inFolder("song.mp3");
        writeFile(song);
        QTRY_COMPARE(libraryLog.count(QStringLiteral("created ") + song), 1);
        // Starting the watch leaves the cubit's state unchanged.
        QCOMPARE(cubit.stateName(), QStringLiteral("LibraryInitial"));
    }

    // None of these is a folder to watch, and none is worth a warning: a missing one is made by
    // the first download, and the library then reads it.
    void noUsableFolderStartsNoWatch_data() {
        // absent leaves the setting unset, empty stores an empty path, and missing names a folder
        // that does not exist.
        QTest::addColumn<std::optional<QString>>("folder");
        QTest::newRow("absent") << std::optional<QString>();
        QTest::newRow("empty") << std::optional<QString>(QString());
        QTest::newRow("missing") << std::optional<QString>(QStringLiteral("/nonexistent/zelto"));
    }
    void noUsableFolderStartsNoWatch() {
        QFETCH(std::optional<QString>, folder);
        m_settings.setDownloadsFolder(folder);
        QVERIFY(listen());
        QVERIFY(m_library->findChildren<FolderWatch*>().isEmpty());
        // Besides starting no watch, none of the three logs the warning line.
        QVERIFY(libraryLog.filter(QStringLiteral("cannot be watched")).isEmpty());
    }

    void unreadableSettingsFail() {
        // Settings cannot be read; the use case passes that error's message through unchanged and
        // starts no watch.
        m_settings.settings = platformError(QStringLiteral("No settings are stored yet."));
        const auto started = awaitTask(m_library->listenFolderChanges());
        QCOMPARE(started.error().message, QStringLiteral("No settings are stored yet."));
        QVERIFY(m_library->findChildren<FolderWatch*>().isEmpty());
    }

    // With a library behind it: the music folders are scanned at once when the settings ask for
    // it, and a file that appears in the downloads folder is in the library a moment later.
    void theLibraryFollowsTheFolders() {
        const auto disk = libraryOnDisk();
        QVERIFY(disk);
        QTemporaryDir& music = disk->music;
        LibraryScanner& scanner = *disk->scanner;
        ZeltoMusicSettingsModel record;
        record.cloudSettings.downloadsFolder = m_folder->path();
        // The list holds the music folder followed by an unset entry.
        record.librarySettings.musicFolders = {music.path(), std::nullopt};
        record.librarySettings.alwaysScanMusicFolder = true;
        m_settings.settings = record;
        // Given the disk's scanner, this use case scans as well as watches. It is declared after
        // disk, so it is destroyed before the scanner it refers to.
        ZeltoLibraryUsecaseImpl library(m_settings, &scanner);
        const auto titles = [&disk] { return disk->titles(); };

        QVERIFY(awaitTask(library.listenFolderChanges()).value_or(false));
        // With alwaysScanMusicFolder set, listening reads the music folder at once. old.flac has
        // no tags, so its title comes from its file name.
        QTRY_COMPARE_WITH_TIMEOUT(titles(), QStringList{QStringLiteral("old")}, 10000);
        // Written after listening began, so only the use case's reaction to the new file can add
        // it.
        QVERIFY(writeAudioFile(inFolder("fresh download.mp3"), {}).isEmpty());
        QTRY_COMPARE_WITH_TIMEOUT(
            titles(), QStringList({QStringLiteral("fresh download"), QStringLiteral("old")}),
            10000);
    }

    // Scanning at start-up off: a first start reads the folders, a later one shows what the
    // database holds, and a change anywhere in a music folder has it read again. On: every
    // start reads the folders.
    void startingFollowsTheScanSetting() {
        const auto disk = libraryOnDisk();
        QVERIFY(disk);
        QTemporaryDir& music = disk->music;
        LibraryScanner& scanner = *disk->scanner;
        QSignalSpy scans(&scanner, &LibraryScanner::finished);
        ZeltoMusicSettingsModel record;
        record.librarySettings.musicFolders = {music.path()};
        record.librarySettings.alwaysScanMusicFolder = false;
        m_settings.settings = record;
        const auto titles = [&disk] { return disk->titles(); };
        // One start of the app: its library service, once it watches every folder.
        const auto start = [&] {
            auto library = std::make_unique<ZeltoLibraryUsecaseImpl>(m_settings, &scanner);
            // The spy exists before listening starts, so a ready emitted during the call is still
            // caught.
            QSignalSpy watching(library->findChild<MusicFolderWatch*>(), &MusicFolderWatch::ready);
            const bool started = awaitTask(library->listenFolderChanges()).value_or(false);
            return started && watching.wait(5000) ? std::move(library) : nullptr;
        };

        // First start, on a database with no tracks: the folder is read even though scanning at
        // start is off.
        auto first = start();
        QVERIFY(first);
        QTRY_COMPARE_WITH_TIMEOUT(titles(), QStringList{QStringLiteral("old")}, 10000);
        // Destroying the use case ends its watches, as closing the app would.
        first.reset();

        // Written while no use case runs, so no watch can see it.
        QVERIFY(writeAudioFile(music.filePath(QStringLiteral("while closed.flac")), {}).isEmpty());
        scans.clear();
        auto second = start();
        QVERIFY(second);
        // After this wait, no scan may have run, and the file written while closed must not be
        // listed yet.
        QTest::qWait(1500); // longer than a burst of changes takes to settle
        QCOMPARE(scans.size(), 0);
        QCOMPARE(titles(), QStringList{QStringLiteral("old")});
        QVERIFY(QDir(music.path()).mkpath(QStringLiteral("Band/Album")));
        // The new subfolder must be watched before a file is written in it; otherwise the creation
        // could go unseen.
        QTRY_VERIFY(second->findChild<MusicFolderWatch*>()->watched().contains(
            music.filePath(QStringLiteral("Band/Album"))));
        QVERIFY(
            writeAudioFile(music.filePath(QStringLiteral("Band/Album/deep.flac")), {}).isEmpty());
        // The change inside a music folder leads to a full read, which also picks up the file
        // written while closed.
        QTRY_COMPARE_WITH_TIMEOUT(titles(),
                                  QStringList({QStringLiteral("deep"), QStringLiteral("old"),
                                               QStringLiteral("while closed")}),
                                  10000);
        second.reset();

        QVERIFY(writeAudioFile(music.filePath(QStringLiteral("later.flac")), {}).isEmpty());
        // With scanning at start on, the third start reads later.flac even though nothing changes
        // after it starts.
        record.librarySettings.alwaysScanMusicFolder = true;
        m_settings.settings = record;
        auto third = start();
        QVERIFY(third);
        QTRY_VERIFY_WITH_TIMEOUT(titles().contains(QStringLiteral("later")), 10000);
        third.reset();

        // Off again, and the folder is no longer listed: its tracks go at the next start.
        record.librarySettings = {false, {}};
        m_settings.settings = record;
        auto fourth = start();
        QVERIFY(fourth);
        // old, while closed, deep and later all belonged to the dropped folder, so the library
        // ends up empty.
        QTRY_VERIFY_WITH_TIMEOUT(titles().isEmpty(), 10000);
    }

    // The temporary directory is no library folder, even as the downloads folder or a music
    // folder: nothing in it is watched or scanned.
    void theTemporaryDirectoryIsLeftAlone() {
        // A temporary directory of its own, given to the use case as the temporary path and to the
        // scanner as a folder never to scan.
        QTemporaryDir temporary;
        QVERIFY(writeAudioFile(temporary.filePath(QStringLiteral("foreign.flac")), {}).isEmpty());
        const auto disk = libraryOnDisk({temporary.path()});
        QVERIFY(disk);
        LibraryScanner& scanner = *disk->scanner;
        ZeltoMusicSettingsModel record;
        // The trailing slash checks that the path is still recognised as the temporary directory.
        record.cloudSettings.downloadsFolder = temporary.path() + u'/';
        record.librarySettings.musicFolders = {temporary.path()};
        record.librarySettings.alwaysScanMusicFolder = true;
        m_settings.settings = record;
        ZeltoLibraryUsecaseImpl library(m_settings, &scanner, temporary.path());
        auto* watch = library.findChild<MusicFolderWatch*>();
        QSignalSpy watching(watch, &MusicFolderWatch::ready);

        QVERIFY(awaitTask(library.listenFolderChanges()).value_or(false));
        // ready still arrives even though no folder ends up watched.
        QVERIFY(watching.wait(5000));
        QVERIFY(watch->watched().isEmpty());
        QVERIFY(library.findChildren<FolderWatch*>().isEmpty());
        QVERIFY(writeAudioFile(temporary.filePath(QStringLiteral("more.flac")), {}).isEmpty());
        // Within this wait, no event or scan may add more.flac or foreign.flac.
        QTest::qWait(1500);
        QVERIFY(disk->titles().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLibraryUsecase)
#include "tst_library_usecase.moc"
