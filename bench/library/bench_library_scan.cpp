// The first scan of 10,000 tagged music files, beside TagLib alone reading the same files in
// one loop in the same run (target: at most 1.3x that loop), then a rescan with nothing
// changed (target: under 1 s). The files are copies of small files of five formats that ffmpeg
// writes, each copy tagged anew with TagLib, in folders of artist and album. Run from a release
// build:
//   build/release/bench/library/bench_library_scan [files] [folder to write them in]
#include "platform/audio_tags/audio_tags.h"
#include "support/audio_files/audio_file_writer.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_scanner.h"
#include "zelto_player/features/library/data/library_tracks.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>

#include <taglib/fileref.h>
#include <taglib/tag.h>

#include <algorithm>
#include <cstdio>

namespace {

const QStringList formats{QStringLiteral("mp3"), QStringLiteral("flac"), QStringLiteral("ogg"),
                          QStringLiteral("opus"), QStringLiteral("m4a")};

TagLib::String tagText(const QString& text) {
    return TagLib::String(text.toStdString(), TagLib::String::UTF8);
}

// The files, written once per folder and kept for later runs.
QStringList makeFiles(const QString& root, int count) {
    QStringList templates;
    for (const QString& format : formats) {
        const QString path = root + QStringLiteral("/templates/t.") + format;
        if (!QFile::exists(path) &&
            !writeAudioFile(path, {{}, format == u"mp3" || format == u"flac", 0.5}).isEmpty())
            return {};
        templates << path;
    }
    QStringList files;
    for (int i = 0; i < count; ++i) {
        const QString path = QStringLiteral("%1/music/artist %2/album %3/%4 track.%5")
                                 .arg(root)
                                 .arg(i / 100)
                                 .arg(i / 10)
                                 .arg(i, 5, 10, QLatin1Char('0'))
                                 .arg(formats.at(i % formats.size()));
        files << path;
        if (QFile::exists(path))
            continue;
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::copy(templates.at(i % templates.size()), path))
            return {};
        TagLib::FileRef file(QFile::encodeName(path).constData());
        if (file.isNull())
            return {};
        file.tag()->setTitle(tagText(QStringLiteral("Track %1").arg(i)));
        file.tag()->setArtist(tagText(QStringLiteral("Artist %1").arg(i / 100)));
        file.tag()->setAlbum(tagText(QStringLiteral("Album %1").arg(i / 10)));
        file.tag()->setTrack(unsigned(i % 10 + 1));
        file.save();
    }
    return files;
}

// TagLib alone: tags and audio properties of every file, as a player's scan needs them.
double tagLibLoopMs(const QStringList& files) {
    QElapsedTimer timer;
    timer.start();
    qint64 lengths = 0;
    for (const QString& path : files) {
        TagLib::FileRef file(QFile::encodeName(path).constData(), true,
                             TagLib::AudioProperties::Average);
        if (!file.isNull() && file.tag() && file.audioProperties())
            lengths += file.audioProperties()->lengthInMilliseconds() + file.tag()->title().size();
    }
    if (lengths == 0)
        std::fprintf(stderr, "TagLib read nothing\n");
    return timer.nsecsElapsed() / 1e6;
}

double median(QList<double> values) {
    std::ranges::sort(values);
    return values.at(values.size() / 2);
}

double scanMs(LibraryScanner& scanner, const QString& folder, int* changed) {
    QEventLoop loop;
    QObject::connect(&scanner, &LibraryScanner::finished, &loop,
                     [&loop, changed](const MusicFolderScan& scan) {
                         *changed = int(scan.changed.size());
                         loop.quit();
                     });
    QElapsedTimer timer;
    timer.start();
    scanner.scan({folder});
    loop.exec();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 10'000;
    constexpr int rounds = 5;
    QTemporaryDir scratch;
    const QString root = argc > 2 ? QString::fromLocal8Bit(argv[2]) : scratch.path();
    std::printf("writing %d music files in %s (kept there for later runs)...\n", count,
                qPrintable(root));
    const QStringList files = makeFiles(root, count);
    if (files.size() != count) {
        std::fprintf(stderr, "the music files could not be made\n");
        return 1;
    }
    tagLibLoopMs(files); // the files are in the page cache for every reader alike

    // Rounds of the loop and of a first scan into a new database, side by side: the medians
    // are compared, so a slow moment of the machine weighs on neither alone.
    QTemporaryDir data;
    QList<double> loops;
    QList<double> firsts;
    QList<double> agains;
    int firstChanged = 0;
    int changed = 0;
    for (int round = 0; round < rounds; ++round) {
        loops << tagLibLoopMs(files);
        auto database =
            LibraryDatabase::open(data.filePath(QStringLiteral("%1.sqlite").arg(round)));
        if (!database) {
            std::fprintf(stderr, "%s\n", qPrintable(database.error().message));
            return 1;
        }
        LibraryTracks tracks(**database);
        LibraryScanner scanner(tracks);
        firsts << scanMs(scanner, root + QStringLiteral("/music"), &firstChanged);
        agains << scanMs(scanner, root + QStringLiteral("/music"), &changed);
    }
    const double tagLib = median(loops);
    const double first = median(firsts);
    const double again = median(agains);

    // Where a first scan's time goes: the walk with the tag reading, and the database; and what
    // the app's own tag reading costs over TagLib's, file by file on one thread.
    QElapsedTimer timer;
    timer.start();
    for (const QString& path : files)
        (void)readAudioTags(path);
    const double ownReaderMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    const MusicFolderScan walked = scanMusicFolders({root + QStringLiteral("/music")}, {});
    const double walkMs = timer.nsecsElapsed() / 1e6;
    auto other = LibraryDatabase::open(data.filePath(QStringLiteral("other.sqlite")));
    timer.restart();
    if (!other || !LibraryTracks(**other).apply(walked))
        std::fprintf(stderr, "the walk's tracks could not be stored\n");
    const double storeMs = timer.nsecsElapsed() / 1e6;
    std::printf("medians of %d rounds\n", rounds);
    std::printf("TagLib alone, one loop over the %d files: %.0f ms\n", count, tagLib);
    std::printf("first scan: %.0f ms, %d tracks stored: %.2fx the loop (target at most 1.3x) %s\n",
                first, firstChanged, first / tagLib, first <= 1.3 * tagLib ? "met" : "NOT MET");
    std::printf("  of a first scan: walk and tags %.0f ms, database %.0f ms\n", walkMs, storeMs);
    std::printf("  the app's tag reader alone, one loop on one thread: %.0f ms\n", ownReaderMs);
    std::printf("rescan, nothing changed: %.0f ms, %d tracks read again (target under 1 s) %s\n",
                again, changed, again < 1000 ? "met" : "NOT MET");
    return 0;
}
