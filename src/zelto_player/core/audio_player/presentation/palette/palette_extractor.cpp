/*
 * Builds a median-cut palette. Pixels sampled on a grid are quantized to 15-bit colours and
 * counted, and unusable colours are dropped. The remaining entries are split box by box, largest
 * volume first, until m_maxColors boxes exist or none can split. Each box's weighted average
 * becomes a swatch; swatches that are still usable are kept and sorted by population.
 */
#include "palette_extractor.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <queue>
#include <vector>

namespace {

// Quantized to 5 bits a channel, as the colour-cut quantizers of image palettes do.
constexpr int channelBits = 5;
constexpr int channelMask = (1 << channelBits) - 1;
// Pixels sampled at most, about a 112 x 112 image.
constexpr qint64 sampleArea = 112 * 112;

// Packs red into bits 10-14, green into 5-9 and blue into 0-4; for example, (255, 128, 0) gives
// 31<<10 | 16<<5 = 32256.
int quantize(QRgb rgb) {
    return ((qRed(rgb) >> 3) << 10) | ((qGreen(rgb) >> 3) << 5) | (qBlue(rgb) >> 3);
}

// Index 0 reads red, 1 green and 2 blue, matching quantize's layout.
int channel(int packed, int index) {
    return (packed >> (channelBits * (2 - index))) & channelMask;
}

QRgb expand(int packed) {
    // Copies the top bits into the low three, so 31 widens to 255, 16 to 132 and 0 to 0.
    auto widen = [](int v) { return (v << 3) | (v >> 2); };
    return qRgb(widen(channel(packed, 0)), widen(channel(packed, 1)), widen(channel(packed, 2)));
}

struct Hsl {
    double hue = 0; // degrees
    double saturation = 0;
    double lightness = 0;
};

Hsl toHsl(QRgb rgb) {
    const double r = qRed(rgb) / 255.0, g = qGreen(rgb) / 255.0, b = qBlue(rgb) / 255.0;
    const double max = std::max({r, g, b}), min = std::min({r, g, b});
    const double delta = max - min;
    Hsl hsl;
    hsl.lightness = (max + min) / 2;
    // Greys have no hue and no saturation; both stay 0.
    if (delta == 0)
        return hsl;
    double h = max == r   ? std::fmod((g - b) / delta, 6.0)
               : max == g ? (b - r) / delta + 2
                          : (r - g) / delta + 4;
    h *= 60;
    hsl.hue = h < 0 ? h + 360 : h;
    // Because delta > 0 here, lightness lies strictly between 0 and 1, so the divisor is never 0.
    hsl.saturation = delta / (1 - std::abs(2 * hsl.lightness - 1));
    return hsl;
}

struct Entry {
    int color; // packed 5-5-5
    int population;
};

// A box over a range of entries; split at the population median along its widest channel.
struct Box {
    int begin;
    int end;
    std::array<int, 3> low{};
    std::array<int, 3> high{};
    int population = 0;

    // Recomputes the bounds and population from the entries, and must run after the range changes.
    void fit(const std::vector<Entry>& entries) {
        low = {channelMask, channelMask, channelMask};
        high = {0, 0, 0};
        population = 0;
        for (int i = begin; i < end; ++i) {
            for (int c = 0; c < 3; ++c) {
                low[c] = std::min(low[c], channel(entries[i].color, c));
                high[c] = std::max(high[c], channel(entries[i].color, c));
            }
            population += entries[i].population;
        }
    }
    int volume() const {
        return (high[0] - low[0] + 1) * (high[1] - low[1] + 1) * (high[2] - low[2] + 1);
    }
    bool canSplit() const { return end - begin > 1; }
    int widestChannel() const {
        int widest = 0;
        for (int c = 1; c < 3; ++c)
            if (high[c] - low[c] > high[widest] - low[widest])
                widest = c;
        return widest;
    }
    // Makes std::priority_queue<Box> return the box with the largest colour volume first.
    bool operator<(const Box& other) const { return volume() < other.volume(); }
};

Box split(Box& box, std::vector<Entry>& entries) {
    const int c = box.widestChannel();
    std::sort(
        entries.begin() + box.begin, entries.begin() + box.end,
        [c](const Entry& a, const Entry& b) { return channel(a.color, c) < channel(b.color, c); });
    // Both halves keep at least one colour.
    int running = 0;
    int at = box.begin;
    // Stops at the first entry where the running population reaches half, and never goes past end
    // - 2. For populations 5, 1, 1, 1 (total 8), the first entry already reaches 4, so the box
    // splits into 1 and 3 entries.
    for (; at < box.end - 2; ++at) {
        running += entries[at].population;
        if (running >= box.population / 2)
            break;
    }
    Box upper{at + 1, box.end};
    box.end = at + 1;
    box.fit(entries);
    upper.fit(entries);
    return upper;
}

PaletteSwatch average(const Box& box, const std::vector<Entry>& entries) {
    std::array<qint64, 3> sum{};
    for (int i = box.begin; i < box.end; ++i) {
        const QRgb rgb = expand(entries[i].color);
        sum[0] += qint64(qRed(rgb)) * entries[i].population;
        sum[1] += qint64(qGreen(rgb)) * entries[i].population;
        sum[2] += qint64(qBlue(rgb)) * entries[i].population;
    }
    const qint64 n = std::max(box.population, 1);
    return {QColor(int(sum[0] / n), int(sum[1] / n), int(sum[2] / n)), box.population};
}

} // namespace

PaletteExtractor::PaletteExtractor(int maxColors)
    : m_maxColors(std::max(1, maxColors)) {}

// Rules out near-white and near-black by lightness, and hues of 10-37 degrees unless their
// saturation exceeds 0.82.
bool PaletteExtractor::isUsable(QRgb color) {
    const Hsl hsl = toHsl(color);
    if (hsl.lightness >= 0.95 || hsl.lightness <= 0.05)
        return false;
    return !(hsl.hue >= 10 && hsl.hue <= 37 && hsl.saturation <= 0.82);
}

QList<PaletteSwatch> PaletteExtractor::extract(const QImage& source) const {
    if (source.isNull())
        return {};
    const QImage image =
        source.format() == QImage::Format_ARGB32 || source.format() == QImage::Format_RGB32
            ? source
            : source.convertToFormat(QImage::Format_ARGB32);
    const qint64 area = qint64(image.width()) * image.height();
    // Sets the sampling stride. A 1000 x 1000 image gives sqrt(1000000 / 12544) ≈ 8.9, so every
    // 8th pixel in each direction is read, about 125 x 125 samples. Images at or under the sample
    // area use every pixel.
    const int step = std::max(1, int(std::sqrt(double(area) / sampleArea)));

    std::vector<int> histogram(1 << (3 * channelBits), 0);
    // Any other format was converted to ARGB32 above, so only that case needs the alpha test;
    // pixels under half opacity are not counted.
    const bool opaque = image.format() == QImage::Format_RGB32;
    for (int y = 0; y < image.height(); y += step) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); x += step)
            if (opaque || qAlpha(row[x]) >= 128)
                ++histogram[quantize(row[x])];
    }

    std::vector<Entry> entries;
    // The check uses the widened colour, the same value that average later works from.
    for (int color = 0; color < int(histogram.size()); ++color)
        if (histogram[color] > 0 && isUsable(expand(color)))
            entries.push_back({color, histogram[color]});
    if (entries.empty())
        return {};

    std::priority_queue<Box> queue;
    Box all{0, int(entries.size())};
    all.fit(entries);
    queue.push(all);
    std::vector<Box> done;
    // Stops once the queued and finished boxes together reach m_maxColors; boxes of a single
    // colour move to done without splitting.
    while (!queue.empty() && int(queue.size() + done.size()) < m_maxColors) {
        Box box = queue.top();
        queue.pop();
        if (!box.canSplit()) {
            done.push_back(box);
            continue;
        }
        Box upper = split(box, entries);
        queue.push(box);
        queue.push(upper);
    }
    for (; !queue.empty(); queue.pop())
        done.push_back(queue.top());

    QList<PaletteSwatch> swatches;
    for (const Box& box : done) {
        const PaletteSwatch swatch = average(box, entries);
        // An average of usable colours can itself fall in an excluded range, so it is tested
        // again. This can leave fewer than m_maxColors swatches.
        if (isUsable(swatch.color.rgb()))
            swatches.append(swatch);
    }
    std::sort(swatches.begin(), swatches.end(), [](const PaletteSwatch& a, const PaletteSwatch& b) {
        return a.population > b.population;
    });
    return swatches;
}
