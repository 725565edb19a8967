#pragma once

#include <QColor>
#include <QImage>
#include <QList>

struct PaletteSwatch {
    QColor color;
    int population = 0;
};

// Median-cut palette: the image is reduced to at most `maxColors` representative colours, and
// colours close to white or black and pale red-orange (skin) tones are left out.
class PaletteExtractor {
public:
    explicit PaletteExtractor(int maxColors = 16);

    // Swatches ordered by the number of pixels they stand for, most first.
    QList<PaletteSwatch> extract(const QImage& image) const;

    static bool isUsable(QRgb color);

private:
    int m_maxColors;
};
