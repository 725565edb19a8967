/*
 * Checks that safeFileName turns any title into a name the common file systems accept, keeps the
 * given extension and cuts long names on a character boundary. It also checks that freeFileName
 * numbers a name that is already taken in a folder. Each table row pairs a raw title with the
 * exact name expected. The other two cases make real files in a temporary directory, so each
 * result is also tried on disk.
 */
#include "zelto_player/core/utils/safe_file_name.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestSafeFileName : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesEveryFileSystemTakes_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("name");
        // Decodes the literals as UTF-8 so the accented and kana rows reach the function as the
        // intended characters.
        const auto s = [](const char* text) { return QString::fromUtf8(text); };
        QTest::newRow("plain") << s("Song - Live (2019)") << s("Song - Live (2019).mp3");
        QTest::newRow("refused characters") << s("a<b>c:d\"e/f\\g|h?i*j") << s("abcdefghij.mp3");
        QTest::newRow("control characters") << s("a\tb\nc\x01") << s("abc.mp3");
        // Built with QChar(0) because a NUL inside a C string literal would end the text early.
        QTest::newRow("NUL inside") << QStringLiteral("a") + QChar(0) + s("b") << s("ab.mp3");
        QTest::newRow("separators and direction marks")
            << s("a\u2028b\u2029c\u0085d\u202Ee\u2066f") << s("abcdef.mp3");
        QTest::newRow("trailing dots and spaces") << s("T.N.T. . ") << s("T.N.T.mp3");
        // The lower-case device name is still caught, and it gets an underscore rather than being
        // dropped.
        QTest::newRow("reserved device name") << s("con") << s("con_.mp3");
        QTest::newRow("reserved before a dot") << s("NUL.old") << s("NUL_.old.mp3");
        QTest::newRow("reserved word inside is fine") << s("console") << s("console.mp3");
        QTest::newRow("nothing left") << s("?*") << s("untitled.mp3");
        QTest::newRow("accents and kana kept") << s("Été 夏") << s("Été 夏.mp3");
    }
    void namesEveryFileSystemTakes() {
        QFETCH(QString, base);
        QFETCH(QString, name);
        QCOMPARE(safeFileName(base, QStringLiteral(".mp3")), name);
    }

    // 300 bytes of Japanese (3 bytes a character) are cut on a character to fit 200 bytes with
    // the extension, and the cut name can be made on disk.
    void longNamesAreCutOnACharacter() {
        const QString japanese = QString(100, QChar(0x65E5)); // 日
        const QString name = safeFileName(japanese, QStringLiteral(".mp3"));
        QVERIFY(name.endsWith(QStringLiteral(".mp3")));
        QVERIFY(name.toUtf8().size() <= 200);
        // After the 4 bytes of ".mp3", 196 bytes remain. At 3 bytes a character that holds 196 / 3
        // = 65 characters, which is 195 bytes, so the whole name comes to 199.
        QCOMPARE(name.toUtf8().size(), 196 / 3 * 3 + 4);
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }

    void aClashGetsANumber() {
        QTemporaryDir dir;
        QCOMPARE(freeFileName(dir.path(), QStringLiteral("a.mp3")), QStringLiteral("a.mp3"));
        for (const char* taken : {"a.mp3", "a (2).mp3"}) {
            QFile file(dir.filePath(QString::fromLatin1(taken)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        // With "a.mp3" and "a (2).mp3" both taken, numbering starts at 2 and moves on to the first
        // free number.
        QCOMPARE(freeFileName(dir.path(), QStringLiteral("a.mp3")), QStringLiteral("a (3).mp3"));
    }
};

QTEST_GUILESS_MAIN(TestSafeFileName)
#include "tst_safe_file_name.moc"
