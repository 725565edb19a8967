/*
 * Checks that LRC lyrics come out in one form: each time stamp on its own line, sorted by time,
 * written as minutes, seconds and hundredths. Offset tags, ID tags, word stamps, malformed lines,
 * a byte order mark and CRLF endings are handled on the way; text with no time stamps keeps its
 * lines instead. plain() only trims lines and blank edges.
 */
#include "platform/lyrics/lrc_text.h"

#include <QTest>

class TestLrcText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void normalised_data() {
        QTest::addColumn<QString>("lrc");
        QTest::addColumn<QString>("expected");
        // A line with two stamps becomes two lines, placed by time among the others.
        QTest::newRow("several stamps on a line")
            << QStringLiteral("[00:12.00][00:45.50]chorus\n[00:20.00]verse")
            << QStringLiteral("[00:12.00]chorus\n[00:20.00]verse\n[00:45.50]chorus");
        // [1:02] becomes 01:02.00, .5 becomes .50, .345 is cut to .34, and [00:03:25] reads as
        // 3.25 s; minutes past 99 are kept.
        QTest::newRow("stamp forms")
            << QStringLiteral("[1:02]a\n[01:02.5]b\n[01:02.345]c\n[00:03:25]d\n[100:00.00]late")
            << QStringLiteral(
                   "[00:03.25]d\n[01:02.00]a\n[01:02.34]c\n[01:02.50]b\n[100:00.00]late");
        QTest::newRow("one time keeps the given order")
            << QStringLiteral("[00:02.00]b\n[00:01.00]a\n[00:02.00]c")
            << QStringLiteral("[00:01.00]a\n[00:02.00]b\n[00:02.00]c");
        // +500 ms moves lines earlier: 1.00 becomes 0.50, and 0.20 would be -0.30 so it stops at
        // 0.00.
        QTest::newRow("positive offset comes sooner, not before the start")
            << QStringLiteral("[offset:+500]\n[00:01.00]a\n[00:00.20]b")
            << QStringLiteral("[00:00.00]b\n[00:00.50]a");
        // The offset applies even when it comes after the lines; -250 moves 1.00 to 1.25.
        QTest::newRow("negative offset after the lines")
            << QStringLiteral("[00:01.00]a\n[offset: -250]") << QStringLiteral("[00:01.25]a");
        QTest::newRow("offsets beyond a day are none")
            << QStringLiteral("[offset:-9223372036854775807]\n[00:01.00]a\n"
                              "[offset:+9223372036854775807]")
            << QStringLiteral("[00:01.00]a");
        QTest::newRow("ID tags") << QStringLiteral(
                                        "[ar:Aurora Vale]\n[ti:Song]\n[al:Night]\n[length: 03:20]\n"
                                        "[by:someone]\n[re:editor]\n[#:a comment]\n[00:05.00]words")
                                 << QStringLiteral("[00:05.00]words");
        // Seconds of 75, non-digit minutes and a space before the closing bracket each drop the
        // line, as does text with no stamp.
        QTest::newRow("bad lines")
            << QStringLiteral("[00:01.00]one\nnot timed\n[00:75.00]bad seconds\n"
                              "[0x:01.00]bad minutes\n[00:02.00 ]bad close\n[00:02.00]two")
            << QStringLiteral("[00:01.00]one\n[00:02.00]two");
        QTest::newRow("byte order mark and CRLF")
            << QStringLiteral("\uFEFF[ar:x]\r\n[00:01.00]one\r\n[00:02.00]two\r\n")
            << QStringLiteral("[00:01.00]one\n[00:02.00]two");
        QTest::newRow("word stamps and spaces")
            << QStringLiteral("  [00:01.00] <00:01.00>one  <00:01.50>two ")
            << QStringLiteral("[00:01.00]one two");
        // The empty timed line stays to mark where the last line ends; the trailing line break
        // goes.
        QTest::newRow("an empty timed line ends the one before")
            << QStringLiteral("[00:01.00]one\n[00:03.00]\n")
            << QStringLiteral("[00:01.00]one\n[00:03.00]");
        // With no stamps at all the ID tag still goes, but "[Chorus: Ember]" stays as text, one
        // blank line inside is kept and blank edges are trimmed.
        QTest::newRow("untimed text keeps its lines and bracketed words")
            << QStringLiteral("[ar:Ember]\n\nFirst line\n[Chorus: Ember]\n\nSecond line\n\n")
            << QStringLiteral("First line\n[Chorus: Ember]\n\nSecond line");
        QTest::newRow("empty") << QString() << QString();
    }

    void normalised() {
        QFETCH(QString, lrc);
        QFETCH(QString, expected);
        QCOMPARE(LrcText::normalised(lrc), expected);
    }

    void plainTextKeepsItsLines() {
        // A lone \r also breaks a line, so three breaks after "[Chorus]" leave two blank lines
        // before "three".
        QCOMPARE(LrcText::plain(u"\r\n\n line one\r\n[Chorus] \r\n\r\n\rthree\n\n"),
                 QStringLiteral("line one\n[Chorus]\n\n\nthree"));
    }
};

QTEST_GUILESS_MAIN(TestLrcText)
#include "tst_lrc_text.moc"
