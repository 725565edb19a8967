// Each write that must survive a crash runs in a child process that is killed with SIGKILL at
// random moments; after each kill the app's own reader must find the old record or the new one.

#include "crash_generations.h"
#include "crash_loop.h"
#include "platform/secure_storage/memory_secure_storage.h"

#include "support/audio_files/audio_file_writer.h"
#include "support/qcoro_test.h"
#include "zelto_player/features/firebase_auth/data/hive_store.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_tracks.h"
#include "zelto_player/features/library/data/pending_uploads.h"

#include <QDir>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace std::chrono_literals;

namespace {
// Kills per test; under CrashLoop's rule at least 7 of the 30 runs must report a generation.
constexpr int kKills = 30;
// The title written into the source's tags, which the scan must read back from every whole
// download.
const QString toneTitle = QStringLiteral("Crash Tone");

// Logs why the store is refused and returns nothing, which CrashLoop reports as a store that holds
// no whole generation.
std::optional<int> broken(const QString& why) {
    qWarning("%s", qPrintable(why));
    return std::nullopt;
}

// An unreadable file gives an empty array, which then differs from the source bytes.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The library database as the app opens it: a file it had to set aside counts as broken.
template <typename Read> std::optional<int> readLibrary(const QString& path, Read read) {
    auto database = LibraryDatabase::open(path);
    if (!database)
        return broken(database.error().message);
    // A file set aside at open fails the check here instead of being passed over.
    if ((*database)->setAside())
        return broken(QStringLiteral("the library database was found broken"));
    return read(**database);
}
} // namespace

// All tests share one temporary folder, which is removed with the test object; each test works in
// its own subfolder or file.
class TestCrashSafety : public QObject {
    Q_OBJECT

    QTemporaryDir m_temporary;

private Q_SLOTS:
    void aDownloadIsWholeUnderItsNameOrNotThere() {
        const QString folder = m_temporary.filePath(QStringLiteral("downloads"));
        QVERIFY(QDir().mkpath(folder));
        const QString source = m_temporary.filePath(QStringLiteral("source.m4a"));
        // The source is a 3-second tone tagged with toneTitle; an empty string back means it was
        // written.
        QCOMPARE(writeAudioFile(source, {{{QStringLiteral("title"), toneTitle}}, false, 3.0}),
                 QString());
        const QByteArray bytes = contentOf(source);
        // Whole downloads are "Crash Track.m4a" or the same with " (n)"; partial ones carry a
        // six-character suffix and ".part".
        const QRegularExpression wholeName(QStringLiteral(R"(^Crash Track( \(\d+\))?\.m4a$)"));
        const QRegularExpression partName(QStringLiteral(R"(^Crash Track\.m4a\.\w{6}\.part$)"));
        // checked maps each file already verified to its file info; given to the scan, it limits
        // rereading to new or changed files, and each file's bytes are compared once.
        QHash<QString, KnownFile> checked;
        QSet<QString> cutOff;

        CrashLoop(QStringLiteral("downloads"), folder, {source})
            .run(kKills, 200ms, [&]() -> std::optional<int> {
                int whole = 0;
                // The generation here is the count of whole files, one for each saved download, so
                // after a kill the count is the last one reported or one more.
                for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files)) {
                    const QString name = entry.fileName();
                    if (partName.match(name).hasMatch()) {
                        cutOff << name; // under a name that no reader takes for music
                        continue;
                    }
                    if (!wholeName.match(name).hasMatch())
                        return broken(QStringLiteral("unexpected file ") + name);
                    // Each new whole file must equal the source byte for byte; a shorter file
                    // under a final name would be a cut-off download left visible.
                    if (!checked.contains(entry.absoluteFilePath()) &&
                        contentOf(entry.absoluteFilePath()) != bytes)
                        return broken(QStringLiteral("partial file under the name ") + name);
                    ++whole;
                }
                // The library's scan reads each new file as the whole tone, and nothing else.
                const MusicFolderScan scan = scanMusicFolders({folder}, checked);
                for (const ScannedTrack& track : scan.changed) {
                    // 2900 allows 100 ms below the 3-second length that was written.
                    if (track.tags.title != toneTitle || track.tags.durationMs < 2900)
                        return broken(QStringLiteral("the scan misreads ") + track.location);
                    checked.insert(track.location, track.file);
                }
                // Every whole file must be known to the scan by now; a smaller count means the
                // scan missed one.
                if (checked.size() != whole)
                    return broken(QStringLiteral("the scan sees %1 files of %2")
                                      .arg(checked.size())
                                      .arg(whole));
                return whole;
            });
        // Each cut-off name is counted once across all kills, and only for the log.
        qInfo("%lld downloads were cut off", qsizetype(cutOff.size()));
    }

    void theTokenBoxHoldsTheOldTokenOrTheNew() {
        const QString folder = m_temporary.filePath(QStringLiteral("box"));
        CrashLoop(QStringLiteral("token-box"), folder)
            .run(kKills, 150ms, [&]() -> std::optional<int> {
                MemorySecureStorage keyring(CrashGenerations::tokenBoxKeyring());
                // A new store is opened for each check, with the same fixed key.
                auto hive = awaitTask(HiveStore::create(keyring, folder));
                if (!hive)
                    return broken(hive.error().message);
                const std::optional<FirebaseToken> token = hive->read();
                // No token means nothing has been stored yet, which counts as generation 0.
                if (!token)
                    return 0;
                // For "user-12", section gives "12"; the whole token must then equal generation
                // 12's, so a token built from two generations is refused.
                const int generation = token->userId.section(u'-', 1).toInt();
                if (*token != CrashGenerations::token(generation))
                    return broken(QStringLiteral("a token of no generation: ") + token->userId);
                return generation;
            });
    }

    void theLibraryTracksAreAllOfOneGeneration() {
        const QString path = m_temporary.filePath(QStringLiteral("tracks/library.sqlite"));
        CrashLoop(QStringLiteral("tracks"), path).run(kKills, 200ms, [&] {
            // readLibrary opens the database afresh for each check, and all tracks must then
            // belong to one generation.
            return readLibrary(path, [](LibraryDatabase& database) -> std::optional<int> {
                const auto tracks = LibraryTracks(database).tracks();
                if (!tracks)
                    return broken(tracks.error().message);
                const std::optional<int> generation = CrashGenerations::tracksGeneration(*tracks);
                return generation ? generation
                                  : broken(QStringLiteral("tracks of two generations"));
            });
        });
    }

    void theUploadQueueHoldsWholeBatches() {
        const QString path = m_temporary.filePath(QStringLiteral("uploads/library.sqlite"));
        CrashLoop(QStringLiteral("uploads"), path).run(kKills, 250ms, [&] {
            return readLibrary(path, [](LibraryDatabase& database) -> std::optional<int> {
                const auto queue = PendingUploads(database).all();
                if (!queue)
                    return broken(queue.error().message);
                // The queue must hold whole batches: 50 entries that are batches 1 and 2 give 2,
                // while 40 entries are refused.
                const std::optional<int> generation = CrashGenerations::uploadsGeneration(*queue);
                return generation ? generation : broken(QStringLiteral("a batch cut in two"));
            });
        });
    }
};

QTEST_GUILESS_MAIN(TestCrashSafety)
#include "tst_crash_safety.moc"
