// Search-as-you-type over a library of 100,000 tracks: each keystroke from the search field's
// change to the rows a view first shows (the first 20 records read). Target: under 16 ms (one
// frame) per keystroke. Run from a release build:
//   QT_QPA_PLATFORM=offscreen build/release/bench/library/bench_library_search [tracks]
#include "synthetic_library.h"

#include "support/playback/player_stack.h"
#include "zelto_player/features/library/data/library_catalog.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/presentation/library_browser.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// What a view does on a reset: asks for the rows on screen.
void readFirstRows(QAbstractItemModel& rows) {
    for (int row = 0; row < std::min(20, rows.rowCount()); ++row)
        (void)rows.data(rows.index(row, 0), TrackListModel::TitleRole);
}

} // namespace

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 100'000;
    QTemporaryDir dir;
    auto database = LibraryDatabase::open(dir.filePath(QStringLiteral("library.sqlite")));
    if (!database || !fillSyntheticLibrary(**database, count)) {
        std::fprintf(stderr, "the library could not be made\n");
        return 1;
    }
    LibraryCatalog catalog(**database, QStringLiteral("qrc:/cover.svg"));
    PlayerStack player;
    LibraryBrowser browser(&catalog, nullptr, player.player, QStringLiteral("qrc:/cover.svg"));
    QElapsedTimer timer;
    timer.start();
    browser.load();
    readFirstRows(*browser.tracks());
    const double loadMs = timer.nsecsElapsed() / 1e6;

    // Typed letter by letter, then taken back one by one.
    const QString typed = QStringLiteral("summer rain ete");
    QStringList queries;
    for (qsizetype length = 1; length <= typed.size(); ++length)
        queries << typed.left(length);
    for (qsizetype length = typed.size() - 1; length >= 0; --length)
        queries << typed.left(length);
    QList<double> times;
    QList<int> found;
    for (const QString& query : std::as_const(queries)) {
        timer.restart();
        browser.setQuery(query);
        readFirstRows(*browser.tracks());
        times << timer.nsecsElapsed() / 1e6;
        found << browser.tracks()->count();
    }
    QList<double> sorted = times;
    std::ranges::sort(sorted);
    std::printf("library of %d tracks: first load and first rows %.0f ms\n", count, loadMs);
    std::printf("search as you type, %lld keystrokes (typing \"%s\", then deleting it):\n"
                "  median %.2f ms, max %.2f ms (target: under 16 ms each) %s\n",
                static_cast<long long>(times.size()), qPrintable(typed), sorted[sorted.size() / 2],
                sorted.last(), sorted.last() < 16 ? "met" : "NOT MET");
    for (qsizetype i = 0; i < queries.size(); ++i)
        std::printf("  %-16s %6.2f ms  %d found\n", qPrintable(u'"' + queries.at(i) + u'"'),
                    times.at(i), found.at(i));
    return 0;
}
