/*
 * Checks that LocalFileSource resolves a local track whether its playable URL is a plain path or a
 * percent-encoded file: address. Both rows resolve to the same local file, and the announced
 * record is the input record unchanged.
 */
#include "support/qcoro_test.h"
#include "zelto_player/features/library/data/local_file_source.h"

#include <QTest>

class TestLocalFileSource : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A path and a file: address both open the file; the record is announced as it is.
    void filesOpenAsFileAddresses_data() {
        QTest::addColumn<QString>("playableUrl");
        QTest::newRow("path") << QStringLiteral("/music/a b/song #1.mp3");
        // Here %20 decodes to a space and %23 to "#", so this names the same file as the path row.
        QTest::newRow("file address") << QStringLiteral("file:///music/a%20b/song%20%231.mp3");
    }
    void filesOpenAsFileAddresses() {
        QFETCH(QString, playableUrl);
        const ZeltoMusicMetaDataModel track(QStringLiteral("song"), QStringLiteral("someone"), 10,
                                            QStringLiteral(".mp3"), ZeltoMusicSource::local,
                                            std::chrono::seconds(3), playableUrl, QString(), 0);
        LocalFileSource source;
        // awaitTask runs the coroutine to completion and returns its expected-style result.
        const auto resolved = awaitTask(source.resolve(track));
        QVERIFY(resolved.has_value());
        QCOMPARE(resolved->media.url.toLocalFile(), QStringLiteral("/music/a b/song #1.mp3"));
        QCOMPARE(resolved->announced, track);
    }
};

QTEST_GUILESS_MAIN(TestLocalFileSource)
#include "tst_local_file_source.moc"
