/*
 * Checks FolderSnapshot::changesTo, which compares two maps of path to FolderEntry and reports the
 * differences as a list of FolderEvents. A data table covers files and sub-folders being created,
 * removed, modified, renamed or replaced. A separate test shows that a sub-folder's changed time
 * stamp alone is not reported.
 */
#include "zelto_player/features/library/data/folder_snapshot.h"

#include <QTest>

namespace {
using Kind = FolderEvent::Kind;
using Entries = QHash<QString, FolderEntry>;

// Two distinct modification times; only that they differ matters here.
const qint64 early = 1'000'000'000'000;
const qint64 late = 2'000'000'000'000;
// A file defaults to the early time, so a row can change its size or its time alone.
FolderEntry file(qint64 size, qint64 modified = early) {
    return {false, size, modified};
}
const FolderEntry folder{true, 0, 0};
QString p(const char* name) {
    return QStringLiteral("/music/") + QLatin1String(name);
}
} // namespace

// Registered so these types can be QTest columns and be fetched with QFETCH.
Q_DECLARE_METATYPE(Entries)
Q_DECLARE_METATYPE(QList<FolderEvent>)

class TestFolderSnapshot : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tellsEachChange_data() {
        QTest::addColumn<Entries>("before");
        QTest::addColumn<Entries>("after");
        QTest::addColumn<QList<FolderEvent>>("events");

        QTest::newRow("nothing changed")
            << Entries{{p("a"), file(1)}} << Entries{{p("a"), file(1)}} << QList<FolderEvent>{};
        QTest::newRow("created") << Entries{} << Entries{{p("a"), file(1)}}
                                 << QList<FolderEvent>{{Kind::Created, p("a"), {}}};
        QTest::newRow("removed") << Entries{{p("a"), file(1)}} << Entries{}
                                 << QList<FolderEvent>{{Kind::Removed, p("a"), {}}};
        QTest::newRow("grown") << Entries{{p("a"), file(1)}} << Entries{{p("a"), file(2)}}
                               << QList<FolderEvent>{{Kind::Modified, p("a"), {}}};
        QTest::newRow("rewritten, same size")
            << Entries{{p("a"), file(1)}} << Entries{{p("a"), file(1, late)}}
            << QList<FolderEvent>{{Kind::Modified, p("a"), {}}};
        // The same size and time under a new path read as one move from the old path to the new.
        QTest::newRow("renamed") << Entries{{p("a"), file(1)}} << Entries{{p("b"), file(1)}}
                                 << QList<FolderEvent>{{Kind::Moved, p("a"), p("b")}};
        // A different size under the new path is not taken for a rename, so it reads as a removal
        // and a creation.
        QTest::newRow("replaced by another file")
            << Entries{{p("a"), file(1)}} << Entries{{p("b"), file(7)}}
            << QList<FolderEvent>{{Kind::Removed, p("a"), {}}, {Kind::Created, p("b"), {}}};
        QTest::newRow("sub-folder created") << Entries{} << Entries{{p("sub"), folder}}
                                            << QList<FolderEvent>{{Kind::Created, p("sub"), {}}};
        QTest::newRow("sub-folder renamed")
            << Entries{{p("sub"), folder}} << Entries{{p("other"), folder}}
            << QList<FolderEvent>{{Kind::Moved, p("sub"), p("other")}};
        // A folder turning into a file at the same path reads as a modification of that path.
        QTest::newRow("file in place of a folder")
            << Entries{{p("x"), folder}} << Entries{{p("x"), file(0)}}
            << QList<FolderEvent>{{Kind::Modified, p("x"), {}}};
    }
    void tellsEachChange() {
        QFETCH(Entries, before);
        QFETCH(Entries, after);
        QFETCH(QList<FolderEvent>, events);
        // Lists are compared in order, so the order of the events counts too.
        QCOMPARE(FolderSnapshot(before).changesTo(FolderSnapshot(after)), events);
    }

    void aSubFolderChangesOnlyByComingOrGoing() {
        // What happens inside a sub-folder changes its time stamp, which is not a change here.
        FolderEntry touched = folder;
        touched.modifiedNs = late;
        // Only the sub-folder's time stamp differs, and no event follows from it.
        QVERIFY(FolderSnapshot(Entries{{p("sub"), folder}})
                    .changesTo(FolderSnapshot(Entries{{p("sub"), touched}}))
                    .isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestFolderSnapshot)
#include "tst_folder_snapshot.moc"
