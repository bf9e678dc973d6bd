#include "zr/device/DeviceShear.h"

#include <cmath>
#include <cstring>

namespace zr
{

namespace
{
    /** Source rows a and b blended by wy (of 256) into one row of 16-bit channels, with a
    transparent pixel on either side so that sampling needs no bounds checks. */
    void blendRows (const juce::Image::BitmapData& in, int a, int b, int wy, juce::uint16* row)
    {
        const int w = in.width;
        std::fill (row, row + (w + 2) * 4, (juce::uint16) 0);
        const auto* top = in.getLinePointer (a);
        const auto* bottom = in.getLinePointer (b);
        auto* out = row + 4;

        if (wy == 0)
        {
            for (int i = 0; i < w * 4; ++i)
                out[i] = (juce::uint16) (top[i] << 8);
        }
        else
        {
            for (int i = 0; i < w * 4; ++i)
                out[i] = (juce::uint16) (top[i] * (256 - wy) + bottom[i] * wy);
        }
    }

    /** count output pixels sampled from the blended row at columns that start at u0 and
    advance by du source pixels per device pixel (16.16 fixed point). */
    void sampleRow (const juce::uint16* row, int sourceWidth, juce::int64 u0, juce::int64 du,
                    juce::uint8* out, int count)
    {
        juce::int64 u = u0;

        for (int x = 0; x < count; ++x, out += 4, u += du)
        {
            const int x0 = (int) (u >> 16); // -1 .. width - 1 reads inside the padded row

            if (x0 < -1 || x0 >= sourceWidth)
            {
                std::memset (out, 0, 4);
                continue;
            }

            const unsigned wx = (unsigned) ((u >> 8) & 255);
            const auto* p = row + (size_t) (x0 + 1) * 4;

            for (int c = 0; c < 4; ++c)
                out[c] = (juce::uint8) ((p[c] * (256u - wx) + p[c + 4] * wx + 32768u) >> 16);
        }
    }

    /** The same for a picture already at device size: a row moved by whole pixels plus one
    weight wx (of 256) for the fraction, read straight from the source row. */
    void shiftRow (const juce::uint8* in, int sourceWidth, int x0, unsigned wx, juce::uint8* out, int count)
    {
        const unsigned keep = 256u - wx;

        // Pixels with only one tap inside the picture, or none.
        const auto edge = [&] (int x) {
            const int from = x0 + x;
            const bool left = from >= 0 && from < sourceWidth;
            const bool right = from + 1 >= 0 && from + 1 < sourceWidth;
            auto* o = out + x * 4;

            if (! left && ! right)
            {
                std::memset (o, 0, 4);
                return;
            }

            const auto* p = in + (left ? from : from + 1) * 4;
            const unsigned weight = left ? keep : wx;

            for (int c = 0; c < 4; ++c)
                o[c] = (juce::uint8) ((p[c] * weight + 128u) >> 8);
        };

        // Both taps inside for x0 + x in 0 .. sourceWidth - 2.
        const int first = juce::jlimit (0, count, -x0);
        const int last = juce::jlimit (first, count, sourceWidth - 1 - x0);

        for (int x = 0; x < first; ++x)
            edge (x);

        // Channel by channel, so that the compiler runs many channels per instruction; the
        // weights sum to 256, so 16 bits hold every sum.
        const auto* a = in + (x0 + first) * 4;
        auto* o = out + first * 4;
        const auto n = (size_t) (last - first) * 4;
        const auto k = (juce::uint16) keep;
        const auto w = (juce::uint16) wx;

        for (size_t i = 0; i < n; ++i)
            o[i] = (juce::uint8) ((juce::uint16) (a[i] * k + a[i + 4] * w + 128u) >> 8);

        for (int x = last; x < count; ++x)
            edge (x);
    }
}

size_t DeviceShear::bytes() const noexcept
{
    size_t total = 0;

    for (const auto& e : entries)
    {
        if (e.leaned.image.isValid())
            total += (size_t) e.leaned.image.getWidth() * (size_t) e.leaned.image.getHeight() * 4;

        total += e.rows.capacity() * sizeof (juce::uint16);
    }

    return total;
}

/** The moves of a lean: row j (0 at the picture's top) goes right by first + j perRow
    device pixels. */
struct DeviceShear::Shift
{
    double first = 0.0, perRow = 0.0;

    double of (int row) const noexcept { return first + perRow * row; }
    int wholeOf (int row) const noexcept { return (int) std::floor (of (row)); }
};

DeviceShear::Entry& DeviceShear::entryFor (const ArtLayer* layer)
{
    const auto entry = std::find_if (entries.begin(), entries.end(), [layer] (const Entry& e) { return e.layer == layer; });

    if (entry != entries.end())
        return *entry;

    entries.emplace_back();
    entries.back().layer = layer;
    return entries.back();
}

const DeviceShear::Leaned& DeviceShear::lean (const ArtLayer* layer, const juce::Image& source,
                                              const DevicePictures::Fitted& fitted, float firstShift, float shiftPerRow)
{
    auto& entry = entryFor (layer);
    const auto& picture = fitted.image;

    if (entry.source == source && entry.picture == picture && entry.firstShift == firstShift
        && entry.shiftPerRow == shiftPerRow && entry.leaned.image.isValid())
        return entry.leaned;

    entry.source = source;
    entry.picture = picture;
    entry.firstShift = firstShift;
    entry.shiftPerRow = shiftPerRow;
    auto& leaned = entry.leaned;

    const int w = picture.getWidth();
    const int h = picture.getHeight();

    if (w <= 0 || h <= 0 || ! source.isValid() || source.getFormat() != juce::Image::ARGB)
    {
        leaned = {};
        return leaned;
    }

    const Shift shift { (double) firstShift, (double) shiftPerRow };
    const int lowest = juce::jmin (shift.wholeOf (0), shift.wholeOf (h - 1));
    const int highest = juce::jmax (shift.wholeOf (0), shift.wholeOf (h - 1));

    leaned.offset = lowest;
    const int width = w + 2 + highest - lowest;

    if (! leaned.image.isValid() || leaned.image.getWidth() != width || leaned.image.getHeight() != h)
        leaned.image = juce::Image (juce::Image::ARGB, width, h, false, juce::SoftwareImageType());

    if (source.getWidth() != w || source.getHeight() != h)
        resampleRows (entry, h);

    leanRows (entry, fitted, shift, w);
    widenInk (leaned, fitted, shift);
    return leaned;
}

void DeviceShear::resampleRows (Entry& entry, int h)
{
    // A lean moves rows only sideways, so the rows resampled to the device height are
    // made once per picture and reused by every lean of it.
    if (entry.rowsSource == entry.source && entry.rowsHeight == h)
        return;

    const auto& source = entry.source;
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    jassert (in.pixelStride == 4);
    const auto rowLength = (size_t) (source.getWidth() + 2) * 4;
    const double dv = (double) source.getHeight() / h;
    const int lastRow = source.getHeight() - 1;

    entry.rowsSource = source;
    entry.rowsHeight = h;
    entry.rows.resize (rowLength * (size_t) h);

    for (int y = 0; y < h; ++y)
    {
        const double v = juce::jlimit (0.0, (double) lastRow, (y + 0.5) * dv - 0.5);
        const int a = (int) v;
        const int wy = juce::jlimit (0, 256, (int) ((v - a) * 256.0 + 0.5));
        blendRows (in, a, juce::jmin (a + 1, lastRow), wy, entry.rows.data() + rowLength * (size_t) y);
    }
}

void DeviceShear::leanRows (Entry& entry, const DevicePictures::Fitted& fitted, const Shift& shift, int w)
{
    const auto& source = entry.source;
    auto& image = entry.leaned.image;
    const int width = image.getWidth(), h = image.getHeight();
    const int lowest = entry.leaned.offset;
    const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (image, juce::Image::BitmapData::writeOnly);
    jassert (in.pixelStride == 4 && out.pixelStride == 4);

    // Pixel centres map to pixel centres, as the renderer's resampling does.
    const double du = (double) source.getWidth() / w;
    const auto step = (juce::int64) std::llround (du * 65536.0);
    const bool exact = source.getWidth() == w && source.getHeight() == h;
    const auto rowLength = (size_t) (source.getWidth() + 2) * 4;

    for (int y = 0; y < h; ++y)
    {
        // Output column x lies at device x + offset; the picture's column 0 starts at the row's shift.
        const double u0 = ((double) lowest + 0.5 - shift.of (y)) * du - 0.5;
        auto* row = out.getLinePointer (y);
        std::memset (row, 0, (size_t) width * 4);

        // Only the columns that can hold ink in this row.
        for (const auto& inked : fitted.inkedAreas)
        {
            if (y < inked.getY() || y >= inked.getBottom())
                continue;

            const int whole = shift.wholeOf (y) - lowest;
            const int from = juce::jmax (0, inked.getX() + whole - 1);
            const int to = juce::jmin (width, inked.getRight() + whole + 2);
            const auto u = (juce::int64) std::llround ((u0 + du * from) * 65536.0);

            if (exact)
                shiftRow (in.getLinePointer (y), w, (int) (u >> 16), (unsigned) ((u >> 8) & 255), row + from * 4, to - from);
            else
                sampleRow (entry.rows.data() + rowLength * (size_t) y, source.getWidth(), u, step, row + from * 4, to - from);
        }
    }
}

void DeviceShear::widenInk (Leaned& leaned, const DevicePictures::Fitted& fitted, const Shift& shift)
{
    // Each inked area widens by the moves of its rows.
    leaned.inkedAreas.clear();

    for (const auto& area : fitted.inkedAreas)
    {
        const int a = shift.wholeOf (area.getY()) - leaned.offset;
        const int b = shift.wholeOf (area.getBottom() - 1) - leaned.offset;
        leaned.inkedAreas.push_back (juce::Rectangle<int> (area.getX() + juce::jmin (a, b), area.getY(),
                                                           area.getWidth() + 2 + std::abs (b - a), area.getHeight())
                                         .getIntersection (leaned.image.getBounds()));
    }
}

} // namespace zr
