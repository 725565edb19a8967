/*
 * Tests opening the library database file. A new file gets the current schema with write-ahead
 * logging and foreign keys on, and it keeps stored tracks across a reopen. A file that is not a
 * database is renamed aside and replaced. A file marked with a later schema version is refused and
 * left byte for byte as it was. Each case takes its own path under one temporary directory, so no
 * case opens a file another case made.
 */
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/library_database.h"
#include "zelto_player/features/library/data/library_tracks.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

namespace {
QString pragma(const LibraryDatabase& database, const QString& name) {
    QSqlQuery query(database.connection());
    return query.exec(QStringLiteral("PRAGMA ") + name) && query.next()
               ? query.value(0).toString()
               : QStringLiteral("<failed>");
}

// Reads a whole file. A file that cannot be opened reads as "<missing>", so a lost set-aside copy
// makes the content comparison fail.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Builds a scan result with one changed track at the given location, file values {10, 20} and only
// a title set. The removed list, the remaining list and the count are empty or zero.
MusicFolderScan oneTrack(const QString& location) {
    AudioTags tags;
    tags.title = QStringLiteral("kept");
    return {{ScannedTrack{location, {10, 20}, tags}}, {}, {}, 0};
}
} // namespace

class TestLibraryDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    // The counter is static, so every call yields a new subdirectory: case1, case2 and so on,
    // across all test functions and data rows. The subdirectory is not made here, so open is
    // expected to create it, except in the broken-file case, which makes it itself.
    QString freshPath() {
        static int made = 0;
        return m_dir.filePath(QStringLiteral("case%1/library.sqlite").arg(++made));
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // A new file gets the current schema, write-ahead logging and foreign keys; what is stored
    // is there after a reopen.
    void aNewDatabaseIsMadeAndKeepsWhatIsStored() {
        const QString path = freshPath();
        {
            // The inner block destroys this handle before the reopen below, so the second open
            // reads what reached the file instead of sharing this connection.
            auto database = LibraryDatabase::open(path);
            QVERIFY2(database.has_value(), errorText(database).constData());
            QCOMPARE((*database)->schemaVersion(), LibraryDatabase::currentSchemaVersion());
            QCOMPARE(pragma(**database, QStringLiteral("journal_mode")), QStringLiteral("wal"));
            QCOMPARE(pragma(**database, QStringLiteral("foreign_keys")), QStringLiteral("1"));
            // A fresh file has nothing set aside. setAside holds a path only when an unreadable
            // file was moved out of the way.
            QVERIFY(!(*database)->setAside());
            LibraryTracks tracks(**database);
            const auto applied = tracks.apply(oneTrack(QStringLiteral("/music/a.mp3")));
            QVERIFY2(applied.has_value(), errorText(applied).constData());
        }
        auto reopened = LibraryDatabase::open(path);
        QVERIFY(reopened.has_value());
        const auto tracks = LibraryTracks(**reopened).tracks();
        QVERIFY(tracks.has_value());
        QCOMPARE(tracks->size(), 1);
        QCOMPARE(tracks->first().tags.title, QStringLiteral("kept"));
    }

    // A file that is not a database is moved aside whole and a new database made in its place.
    void aBrokenFileIsSetAsideAndReplaced_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("text") << QByteArray("this is not a database\n").repeated(100);
        // The 16-byte SQLite header string, including its terminating zero, is followed by 4080
        // filler bytes, making 4096 bytes in all. The file looks like a database at the start but
        // holds no valid content after that.
        QByteArray header("SQLite format 3\0", 16);
        QTest::newRow("header with garbage") << header + QByteArray(4080, '\x7f');
    }
    void aBrokenFileIsSetAsideAndReplaced() {
        QFETCH(QByteArray, content);
        const QString path = freshPath();
        // The broken file is written before any open, so the parent folder has to exist first.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();

        auto database = LibraryDatabase::open(path);
        QVERIFY2(database.has_value(), errorText(database).constData());
        QVERIFY((*database)->setAside().has_value());
        // The renamed copy sits next to the original, named with a ".corrupt-" suffix, and holds
        // exactly the bytes written above.
        QVERIFY((*database)->setAside()->startsWith(path + QStringLiteral(".corrupt-")));
        QCOMPARE(contentOf(*(*database)->setAside()), content);
        QCOMPARE((*database)->schemaVersion(), LibraryDatabase::currentSchemaVersion());
        QVERIFY(LibraryTracks(**database).apply(oneTrack(QStringLiteral("/music/b.mp3"))));
    }

    // A database of a later program is neither changed nor set aside.
    void aNewerDatabaseIsRefusedUntouched() {
        const QString path = freshPath();
        {
            auto database = LibraryDatabase::open(path);
            QVERIFY(database.has_value());
            QSqlQuery query((*database)->connection());
            // Stores a schema version above the current one on a file that is otherwise valid. The
            // next open must refuse it.
            QVERIFY(query.exec(QStringLiteral("PRAGMA user_version = 99")));
        }
        // The snapshot is taken after the handle is closed, so any later change to the bytes would
        // come from the refused open.
        const QByteArray before = contentOf(path);
        const auto refused = LibraryDatabase::open(path);
        QVERIFY(!refused);
        QVERIFY2(refused.error().message.contains(QStringLiteral("newer")),
                 qPrintable(refused.error().message));
        QCOMPARE(contentOf(path), before);
        // No renamed copy may appear beside it: a newer database is not treated as broken.
        QCOMPARE(QDir(QFileInfo(path).absolutePath())
                     .entryList({QStringLiteral("*.corrupt-*")}, QDir::Files)
                     .size(),
                 0);
    }
};

QTEST_GUILESS_MAIN(TestLibraryDatabase)
#include "tst_library_database.moc"
