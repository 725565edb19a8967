/*
 * Checks which JavaScript runtime JsRuntimeLocator picks when it is handed two folders to search
 * in order. Each data row lists the programs for a "first" and a "second" folder. The test writes
 * a RuntimeStandIn program for each entry into a fresh temporary directory and awaits the
 * locator's find task. It then compares the result's name, version and path with the expected
 * triple, or expects no result when every runtime is too old.
 */
#include "platform/extractor/js_runtime_locator.h"

#include "support/qcoro_test.h"
#include "support/release_server/runtime_stand_in.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Programs of each folder: "name version" pairs ("node 22.1.0").
using Folder = QStringList;

class TestJsRuntimeLocator : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The rows show that a runtime judged too old (deno 2.2.0, node 20.19.2) is skipped, so the
    // search goes on to the next folder instead of stopping. They also show that deno in a later
    // folder is chosen over node in an earlier one.
    void findsTheFirstSupportedRuntime_data() {
        QTest::addColumn<Folder>("first");
        QTest::addColumn<Folder>("second");
        QTest::addColumn<QString>("expected"); // "name version folder", or "" for none

        QTest::newRow("old deno, then good node")
            << Folder{QStringLiteral("deno 2.2.0")} << Folder{QStringLiteral("node 22.12.0")}
            << QStringLiteral("node 22.12.0 second");
        QTest::newRow("Debian's node 20 does not hide a newer one")
            << Folder{QStringLiteral("node 20.19.2")} << Folder{QStringLiteral("node 22.1.0")}
            << QStringLiteral("node 22.1.0 second");
        QTest::newRow("deno preferred to an earlier node")
            << Folder{QStringLiteral("node 24.0.0")} << Folder{QStringLiteral("deno 2.3.0")}
            << QStringLiteral("deno 2.3.0 second");
        // The program file is named "qjs", but the name the locator reports is "quickjs". The
        // second folder stays empty.
        QTest::newRow("quickjs of 2023-12-09")
            << Folder{QStringLiteral("qjs 2023-12-09")} << Folder{}
            << QStringLiteral("quickjs 2023-12-09 first");
        // The first folder holds two programs and none of the three runtimes qualifies, so the
        // expected value is an empty string, meaning no result.
        QTest::newRow("too old everywhere")
            << Folder{QStringLiteral("qjs 2021-03-27"), QStringLiteral("node 18.19.0")}
            << Folder{QStringLiteral("deno 1.46.3")} << QString();
    }

    void findsTheFirstSupportedRuntime() {
        QFETCH(Folder, first);
        QFETCH(Folder, second);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QStringList folderNames = {QStringLiteral("first"), QStringLiteral("second")};
        const QList<Folder> contents = {first, second};
        QStringList folders;
        // Both folders are created even when a row leaves one empty, and they go into `folders` in
        // the order the locator searches them.
        for (qsizetype i = 0; i < folderNames.size(); ++i) {
            const QString folder = dir.filePath(folderNames[i]);
            QVERIFY(QDir().mkpath(folder));
            folders << folder;
            for (const QString& program : contents[i]) {
                // "deno 2.3.0" splits into the name "deno" and the version "2.3.0". section(…, 1)
                // keeps everything after the first space as the version.
                const QString name = program.section(QLatin1Char(' '), 0, 0);
                const QString version = program.section(QLatin1Char(' '), 1);
                // Any name other than deno or node gets the QuickJS program, which is how the
                // "qjs" entries are built.
                const QByteArray text =
                    name == QLatin1String("deno")   ? RuntimeStandIn::denoProgram(version)
                    : name == QLatin1String("node") ? RuntimeStandIn::nodeProgram(version)
                                                    : RuntimeStandIn::quickJsProgram(version);
                // The file is named after the entry's first word, so a "qjs" entry is installed as
                // a file called qjs.
                QVERIFY(RuntimeStandIn::install(QDir(folder).filePath(name), text));
            }
        }

        // find() returns a task that yields an optional JsRuntime; it is empty when no folder
        // holds a supported runtime.
        const std::optional<JsRuntime> found = awaitTask(JsRuntimeLocator(folders).find());
        if (expected.isEmpty()) {
            // If something was found when nothing should be, the failure message shows the path
            // that was wrongly chosen.
            QVERIFY2(!found, qPrintable(found ? found->path : QString()));
            return;
        }
        QVERIFY(found);
        // "node 22.12.0 second" splits into name, version and folder, and the folder is resolved
        // against the temporary directory.
        const QStringList parts = expected.split(QLatin1Char(' '));
        QCOMPARE(found->name, parts[0]);
        QCOMPARE(found->version, parts[1]);
        // The reported name "quickjs" maps back to the file name "qjs"; every other name is also
        // its file name.
        const QString program =
            parts[0] == QLatin1String("quickjs") ? QStringLiteral("qjs") : parts[0];
        QCOMPARE(found->path, QDir(dir.filePath(parts[2])).filePath(program));
    }
};

QTEST_GUILESS_MAIN(TestJsRuntimeLocator)
#include "tst_js_runtime_locator.moc"
