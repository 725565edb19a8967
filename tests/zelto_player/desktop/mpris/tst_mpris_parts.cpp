/*
 * Exercises MprisJumpDetector and MprisCoverFiles apart from the rest of the service. The detector
 * is fed positions, play states and times, and must flag a position that does not follow from the
 * one before. MprisCoverFiles turns an in-app cover address into a file written once under a
 * folder. It passes web and file addresses through, and gives nothing for addresses another
 * process cannot open.
 */
#include "zelto_player/desktop/mpris/mpris_cover_files.h"
#include "zelto_player/desktop/mpris/mpris_jump_detector.h"

#include <QImage>
#include <QTemporaryDir>
#include <QTest>

// The pieces of the media controls that decide on their own: when a position counts as a jump,
// and which cover address a shell gets.
class TestMprisParts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void jumpDetector_data() {
        QTest::addColumn<QList<qint64>>("positions");
        QTest::addColumn<QList<qint64>>("times");
        QTest::addColumn<QList<bool>>("advancing");
        QTest::addColumn<QList<bool>>("jumps");
        // Between ticks the position grows by exactly the time passed (250, 650, 700), so none of
        // them is a jump, even when ticks come late.
        QTest::newRow("steady play, late ticks")
            << QList<qint64>{1000, 1250, 1900, 2600} << QList<qint64>{0, 250, 900, 1600}
            << QList<bool>{true, true, true, true} << QList<bool>{false, false, false, false};
        // 200 after 1200, steady play would be at 1400. 5200 lies 3800 beyond that, so it is
        // flagged.
        QTest::newRow("forward seek while playing")
            << QList<qint64>{1000, 1200, 5200} << QList<qint64>{0, 200, 400}
            << QList<bool>{true, true, true} << QList<bool>{false, false, true};
        // After the jump to 0, the tick 200 later at 200 is no jump, so the jumped-to position
        // serves as the new reference.
        QTest::newRow("back to the start while playing")
            << QList<qint64>{3000, 3200, 0, 200} << QList<qint64>{0, 200, 400, 600}
            << QList<bool>{true, true, true, true} << QList<bool>{false, false, true, false};
        // A paused position stands still: the same value long after is no jump, a moved one is.
        QTest::newRow("seek while paused")
            << QList<qint64>{2000, 2000, 2500, 4000} << QList<qint64>{0, 60000, 60100, 60200}
            << QList<bool>{false, false, false, false} << QList<bool>{false, false, false, true};
    }

    void jumpDetector() {
        QFETCH(QList<qint64>, positions);
        QFETCH(QList<qint64>, times);
        QFETCH(QList<bool>, advancing);
        QFETCH(QList<bool>, jumps);
        // The rows place the limit this 700 sets between the 500 of drift let through while paused
        // and the 1500 that is flagged.
        MprisJumpDetector detector(700);
        for (qsizetype i = 0; i < positions.size(); ++i)
            QVERIFY2(detector.jumped(positions[i], advancing[i], times[i]) == jumps[i],
                     qPrintable(QStringLiteral("position %1").arg(i)));
    }

    // After a rebase (a pause published late, a new track) the next position is measured from
    // the new reference, not from the last tick.
    void jumpDetectorRebase() {
        MprisJumpDetector detector(700);
        QVERIFY(!detector.jumped(1000, true, 0));
        detector.rebase(1100, false, 100);
        // Measured from the last tick, steady play would be near 91000 at time 90000 and 1150
        // would be far off. Measured from the paused rebase at 1100, it is only 50 away.
        QVERIFY(!detector.jumped(1150, true, 90000));
        detector.reset();
        // After reset there is nothing to measure from, so the next position is not a jump,
        // however far it lies.
        QVERIFY(!detector.jumped(50000, true, 90100));
    }

    void coverFiles() {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        // Counts loader calls, to show that a cover already written is not loaded again.
        int reads = 0;
        MprisCoverFiles covers(dir.filePath(QStringLiteral("covers")),
                               [&reads](const QUrl& address) {
                                   ++reads;
                                   // An address ending in "none" makes the loader return no image.
                                   if (address.toString().endsWith(u"none"))
                                       return std::optional<QImage>();
                                   QImage image(40, 30, QImage::Format_RGB32);
                                   image.fill(Qt::red);
                                   return std::optional<QImage>(image);
                               });
        const QString local = QStringLiteral("image://cover/%2Fmusic%2Fa.mp3");
        const QString first = covers.artUrl(local);
        const QUrl written(first);
        QVERIFY2(written.isLocalFile(), qPrintable(first));
        const QImage read(written.toLocalFile());
        QCOMPARE(read.size(), QSize(40, 30));
        QCOMPARE(covers.artUrl(local), first); // written once, found again
        QCOMPARE(reads, 1);
        // A different source address gives a different file.
        QVERIFY(covers.artUrl(QStringLiteral("image://cover/other")) != first);

        // No image from the loader means no art address at all.
        QCOMPARE(covers.artUrl(QStringLiteral("image://cover/none")), QString());
        const QString web = QStringLiteral("https://i.ytimg.com/vi/abc/hqdefault.jpg");
        QCOMPARE(covers.artUrl(web), web);
        const QString file = QStringLiteral("file:///music/cover.jpg");
        QCOMPARE(covers.artUrl(file), file);
        // A resource compiled into the app cannot be read by another process, so it is dropped
        // rather than passed on.
        QCOMPARE(covers.artUrl(QStringLiteral("qrc:/ZeltoMusic/assets/default_album_art.svg")),
                 QString());
    }
};

QTEST_GUILESS_MAIN(TestMprisParts)
#include "tst_mpris_parts.moc"
