/*
 * Tests PaletteExtractor::extract on drawn images. A table of two-colour canvases checks which
 * colour comes first, or that no colour comes out. A gradient checks the cap of sixteen swatches,
 * their order by population, and that each swatch passes isUsable. Colours are compared with a
 * tolerance of 8 per channel.
 */
#include "zelto_player/core/audio_player/presentation/palette/palette_extractor.h"

#include <QPainter>
#include <QTest>

namespace {

// A canvas of `base` with a block of `accent` covering the given share of its area.
QImage canvas(QColor base, QColor accent = {}, double accentShare = 0) {
    // 200 by 100 pixels. An accent share of 0.2 paints the left 40 columns, a fifth of the area.
    QImage image(200, 100, QImage::Format_RGB32);
    image.fill(base);
    // The default accent is an invalid QColor, so a plain canvas gets no block.
    if (accent.isValid()) {
        QPainter painter(&image);
        painter.fillRect(QRect(0, 0, int(200 * accentShare), 100), accent);
    }
    return image;
}

// Each channel may differ by up to 8, so an extracted colour need not match exactly.
bool near(QColor a, QColor b) {
    return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 &&
           qAbs(a.blue() - b.blue()) <= 8;
}

} // namespace

class TestPaletteExtractor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void firstColourOfGeneratedImages_data() {
        QTest::addColumn<QImage>("image");
        QTest::addColumn<QColor>("expected"); // invalid: no usable colour
        const QColor teal(20, 140, 150), green(40, 160, 60), blue(30, 60, 200);
        QTest::newRow("one colour") << canvas(teal) << teal;
        // White and black covering most of the canvas are expected to be dropped, so the small
        // accent comes first.
        QTest::newRow("mostly white") << canvas(Qt::white, green, 0.2) << green;
        QTest::newRow("mostly black") << canvas(Qt::black, blue, 0.1) << blue;
        // Pale red-orange (hue ~25, saturation ~0.5) is left out, a vivid orange is not.
        QTest::newRow("mostly skin tone") << canvas(QColor(200, 150, 110), blue, 0.15) << blue;
        QTest::newRow("vivid orange kept")
            << canvas(QColor(250, 130, 0), blue, 0.15) << QColor(250, 130, 0);
        // Blue covers 70% and teal 30%, so blue, the larger share, is expected first.
        QTest::newRow("larger share first") << canvas(teal, blue, 0.7) << blue;
        // With only black and white, an empty list is expected.
        QTest::newRow("black and white only") << canvas(Qt::white, Qt::black, 0.5) << QColor();
        QTest::newRow("null image") << QImage() << QColor();
    }
    void firstColourOfGeneratedImages() {
        QFETCH(QImage, image);
        QFETCH(QColor, expected);
        const auto swatches = PaletteExtractor().extract(image);
        // An invalid expected colour means the list must be empty.
        if (!expected.isValid()) {
            QVERIFY(swatches.isEmpty());
            return;
        }
        QVERIFY(!swatches.isEmpty());
        QVERIFY2(
            near(swatches.first().color, expected),
            qPrintable(swatches.first().color.name() + QLatin1String(" vs ") + expected.name()));
    }

    // Many colours are cut down to at most sixteen, most pixels first.
    void gradientIsCutToSixteen() {
        QImage image(256, 64, QImage::Format_RGB32);
        for (int x = 0; x < image.width(); ++x)
            for (int y = 0; y < image.height(); ++y)
                image.setPixel(x, y, qRgb(x, 255 - x, (x * 3 + y) % 256));
        const auto swatches = PaletteExtractor().extract(image);
        QVERIFY(swatches.size() > 1 && swatches.size() <= 16);
        // Populations must never increase down the list.
        for (qsizetype i = 1; i < swatches.size(); ++i)
            QVERIFY(swatches[i - 1].population >= swatches[i].population);
        for (const auto& swatch : swatches)
            QVERIFY(PaletteExtractor::isUsable(swatch.color.rgb()));
    }
};

QTEST_GUILESS_MAIN(TestPaletteExtractor)
#include "tst_palette_extractor.moc"
