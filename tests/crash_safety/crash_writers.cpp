/*
 * Implements the five writes the crash tests interrupt. Each is a coroutine that sets up one of
 * the app's stores, prints "started", then stores one generation after another without end,
 * printing each number once its store call has returned. say writes one line to stdout and flushes
 * it at once; failed puts an error on stderr and gives 1, which ends the write with that result.
 * The writers share no state.
 */
#include "crash_writers.h"

#include "crash_generations.h"
#include "paced_byte_stream.h"

#include "platform/secure_storage/keychain_secure_storage.h"
#include "platform/secure_storage/memory_secure_storage.h"
#include "support/settings/fake_folder_picker.h"
#include "zelto_player/features/firebase_auth/data/hive_store.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_tracks.h"
#include "zelto_player/features/library/data/pending_uploads.h"
#include "zelto_player/features/settings/domain/usecases/zelto_music_settings_usecase_impl.h"
#include "zelto_player/features/settings/fake_g_drive.h"
#include "zelto_player/features/yt_player/domain/track_downloader.h"

#include <QFile>
#include <QFileInfo>

#include <cstdio>

namespace {
using namespace std::chrono_literals;

// The flush after each line matters because buffered output is lost on SIGKILL, and the parent
// would then see fewer generations than were stored.
void say(const QByteArray& line) {
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

// The 1 returned here becomes the writer's exit code through runAndQuit.
int failed(const QString& what) {
    std::fprintf(stderr, "%s\n", qPrintable(what));
    return 1;
}

// For a failed Outcome, only its error message is printed.
template <typename T> int failed(const Outcome<T>& outcome) {
    return failed(outcome.error().message);
}
} // namespace

namespace CrashWriters {

QCoro::Task<int> downloads(QString folder, QString source, int first) {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly))
        co_return failed(file.errorString());
    // The source is read once, then streamed again from memory for each generation.
    const QByteArray bytes = file.readAll();
    Mp3Transcoder transcoder;
    ThumbnailFetcher thumbnails;
    TrackDownloader downloader(transcoder, thumbnails, folder);
    say("started");
    for (int generation = first;; ++generation) {
        // A new stream for each generation, in 2 KiB chunks with 1 ms before each, so a 100 KiB
        // file takes at least 50 ms to arrive and a kill can land mid-file.
        YTAudioDownload download{std::make_unique<PacedByteStream>(bytes, 2 * 1024, 1ms),
                                 QFileInfo(source).suffix(), bytes.size()};
        // Every generation is saved under the same title; the test accepts the name with or
        // without a number in parentheses.
        const Outcome<QString> saved = co_await downloader.saveOriginal(
            std::move(download), CrashGenerations::downloadTitle(), folder, {});
        if (!saved)
            co_return failed(saved);
        // The number is printed only after saveOriginal has returned a saved path.
        say(QByteArray::number(generation));
    }
}

QCoro::Task<int> settings(QString service, int first) {
    KeychainSecureStorage storage(service);
    FakeGDrive drive;
    FakeFolderPicker picker;
    ZeltoMusicSettingsUsecaseImpl usecase(storage, drive, picker, SettingsPlaces{});
    say("started");
    for (int generation = first;; ++generation) {
        if (const auto saved =
                co_await usecase.saveSettings(CrashGenerations::settings(generation));
            !saved)
            co_return failed(saved);
        // The write is not awaited by the service; a read behind it is.
        const auto read = co_await usecase.getSettings();
        // A failed read ends the writer just as a failed save does.
        if (!read)
            co_return failed(read);
        say(QByteArray::number(generation));
    }
}

QCoro::Task<int> tokenBox(QString folder, int first) {
    // The in-memory keyring holds the same fixed entries that the test's reader builds, so both
    // reach the same key.
    MemorySecureStorage keyring(CrashGenerations::tokenBoxKeyring());
    auto hive = co_await HiveStore::create(keyring, folder);
    if (!hive)
        co_return failed(hive);
    say("started");
    for (int generation = first;; ++generation) {
        // write is called without co_await, so the number below follows directly on its return.
        if (const auto written = hive->write(CrashGenerations::token(generation)); !written)
            co_return failed(written);
        say(QByteArray::number(generation));
    }
}

QCoro::Task<int> tracks(QString path, int first) {
    auto database = LibraryDatabase::open(path);
    if (!database)
        co_return failed(database);
    // The first * takes the value out of the Outcome, and the second reaches the database the
    // tracks object works on.
    LibraryTracks library(**database);
    say("started");
    for (int generation = first;; ++generation) {
        // Each apply hands over all 60 tracks as changed, with generation n's tags.
        if (const auto applied = library.apply(CrashGenerations::trackScan(generation)); !applied)
            co_return failed(applied);
        say(QByteArray::number(generation));
    }
}

QCoro::Task<int> uploads(QString path, int first) {
    auto database = LibraryDatabase::open(path);
    if (!database)
        co_return failed(database);
    PendingUploads queue(**database);
    say("started");
    for (int generation = first;; ++generation) {
        // Each call adds one batch of 25, so after generation n the queue holds 25 × n entries.
        if (const auto added = queue.addAll(CrashGenerations::uploadBatch(generation)); !added)
            co_return failed(added);
        say(QByteArray::number(generation));
    }
}

} // namespace CrashWriters
