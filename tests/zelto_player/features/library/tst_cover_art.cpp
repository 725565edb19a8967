#include "support/audio_files/audio_file_writer.h"
#include "zelto_player/features/library/data/cover_art.h"
#include "zelto_player/features/library/presentation/cover_image_provider.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Covers of music files: the embedded picture first, else a cover image of the folder.
class TestCoverArt : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString& name) const { return m_dir.filePath(name); }

    static bool saveImage(const QString& file, const QColor& colour, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        return image.save(file);
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeAudioFile(path(QStringLiteral("embedded/song.mp3")), {{}, true}).isEmpty());
        QVERIFY(saveImage(path(QStringLiteral("embedded/cover.jpg")), Qt::green, {40, 40}));
        QVERIFY(writeAudioFile(path(QStringLiteral("album #1/song?.flac")), {}).isEmpty());
        QVERIFY(saveImage(path(QStringLiteral("album #1/folder.jpg")), Qt::blue, {600, 300}));
        QVERIFY(writeAudioFile(path(QStringLiteral("bare/song.ogg")), {}).isEmpty());
    }

    void theEmbeddedPictureComesFirst() {
        const auto cover = coverArtFor(path(QStringLiteral("embedded/song.mp3")));
        QVERIFY(cover.has_value());
        QCOMPARE(*cover, QImage::fromData(fixtureCoverPng()));
    }

    // Without one, the folder's cover image serves, scaled down to fit the size asked for.
    void elseTheFoldersImageScaledDown() {
        const QString song = path(QStringLiteral("album #1/song?.flac"));
        QVERIFY(folderHasCover(QFileInfo(song).absolutePath()));
        const auto cover = coverArtFor(song, QSize(100, 100));
        QVERIFY(cover.has_value());
        QCOMPARE(cover->size(), QSize(100, 50));
        QVERIFY(qAbs(cover->pixelColor(50, 25).blue() - 255) < 10);
        QCOMPARE(coverArtFor(song)->size(), QSize(600, 300));

        QVERIFY(!coverArtFor(path(QStringLiteral("bare/song.ogg"))));
        QVERIFY(!folderHasCover(path(QStringLiteral("bare"))));
    }

    // The address carries any file name there and back, and names nothing else.
    void addressesNameTheirFile() {
        const QString odd = QStringLiteral("/music/a #1/b?c&d/été 中 100%.mp3");
        const QString address = coverAddressFor(odd);
        QVERIFY(address.startsWith(QStringLiteral("image://cover/")));
        QCOMPARE(QUrl(address).host(), QStringLiteral("cover"));
        QCOMPARE(locationOfCoverAddress(address), odd);
        // As views hand it to the provider: the address's path, some characters decoded.
        const QString id =
            QUrl(address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        QCOMPARE(locationOfCoverId(id), odd);
        QCOMPARE(locationOfCoverAddress(QUrl(address).toString(QUrl::FullyEncoded)), odd);
        QCOMPARE(locationOfCoverAddress(QStringLiteral("https://example.com/x.jpg")), QString());
    }

    // The provider keeps what it read: a cover asked for again is there even if the file went.
    void theProviderKeepsWhatItRead() {
        const QString song = path(QStringLiteral("gone/song.mp3"));
        QVERIFY(writeAudioFile(song, {{}, true}).isEmpty());
        CoverImageProvider provider;
        const QImage first = provider.coverFor(song, QSize(16, 16));
        QCOMPARE(first.size(), QSize(16, 16));
        QVERIFY(QFile::remove(song));
        QCOMPARE(provider.coverFor(song, QSize(16, 16)), first);
        QVERIFY(provider.coverFor(song, QSize(8, 8)).isNull());
    }
};

QTEST_GUILESS_MAIN(TestCoverArt)
#include "tst_cover_art.moc"
