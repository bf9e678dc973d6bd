/*
 * Shears a layer's picture sideways, shifting each device row by its own fraction of a pixel.
 * lean() looks up the layer's entry and returns the kept result when nothing differs; otherwise it
 * finds the range of shifts, sizes the output, lets sampleRow fill it row by row and widens the
 * inked areas to match. Pixels come straight from the source, so they are interpolated once; the
 * fitted picture supplies only the size and part of the cache key.
 */
#include "editor/DeviceShear.h"

#include <cmath>

namespace
{
/** One output row: the source rows a and b blended by wy (of 256), sampled at columns
    that start at u0 and advance by du source pixels per device pixel. */
void sampleRow (const juce::Image::BitmapData& in, int a, int b, int wy, double u0, double du, juce::uint8* out,
                int count)
{
    const int w = in.width;
    const auto* top = in.getLinePointer (a);
    const auto* bottom = in.getLinePointer (b);

    for (int x = 0; x < count; ++x, out += 4)
    {
        const double u = u0 + du * x;
        // floor, not a plain cast, keeps positions left of the picture negative: u = -0.25 gives
        // x0 = -1 and wx = 192, so column 0 counts for three quarters and the rest is transparent.
        const int x0 = (int) std::floor (u);
        const int wx = juce::jlimit (0, 256, (int) ((u - x0) * 256.0 + 0.5));

        // Here neither neighbour exists. At x0 = -1 or w - 1 one still does, which gives the sides
        // a soft edge.
        if (x0 < -1 || x0 >= w)
        {
            out[0] = out[1] = out[2] = out[3] = 0;
            continue;
        }

        for (int c = 0; c < 4; ++c)
        {
            const int left = x0 >= 0 ? top[x0 * 4 + c] * (256 - wy) + bottom[x0 * 4 + c] * wy : 0;
            const int right = x0 + 1 < w ? top[(x0 + 1) * 4 + c] * (256 - wy) + bottom[(x0 + 1) * 4 + c] * wy : 0;
            // The row and column weights each sum to 256, so the total is scaled by 65536; 32768
            // is half of that, for rounding.
            out[c] = (juce::uint8) ((left * (256 - wx) + right * wx + 32768) >> 16);
        }
    }
}
}

const DeviceShear::Leaned& DeviceShear::lean (const zr::ArtLayer* layer, const juce::Image& source,
                                              const DevicePictures::Fitted& fitted, float firstShift, float shiftPerRow)
{
    auto entry = std::find_if (entries.begin(), entries.end(), [layer] (const Entry& e) { return e.layer == layer; });

    if (entry == entries.end())
        entry = entries.insert (entries.end(), Entry { layer, {}, {}, 0.0f, 0.0f, {} });

    const auto& picture = fitted.image;

    if (entry->source == source && entry->picture == picture && entry->firstShift == firstShift
        && entry->shiftPerRow == shiftPerRow && entry->leaned.image.isValid())
        return entry->leaned;

    entry->source = source;
    entry->picture = picture;
    entry->firstShift = firstShift;
    entry->shiftPerRow = shiftPerRow;
    auto& leaned = entry->leaned;

    const int w = picture.getWidth();
    const int h = picture.getHeight();

    if (w <= 0 || h <= 0 || ! source.isValid() || source.getFormat() != juce::Image::ARGB)
    {
        leaned = {};
        return leaned;
    }

    const auto shiftOf = [=] (int row) { return (double) firstShift + (double) shiftPerRow * row; };
    const auto wholeOf = [&] (int row) { return (int) std::floor (shiftOf (row)); };
    // The shift is linear in the row, so the first and last rows hold its extremes.
    const int lowest = juce::jmin (wholeOf (0), wholeOf (h - 1));
    const int highest = juce::jmax (wholeOf (0), wholeOf (h - 1));

    leaned.offset = lowest;
    // A fractional shift spills past the picture's width, hence the spare columns. With firstShift
    // -2.5, shiftPerRow 0.5 and 7 rows, the whole shifts run from -3 to 0, so the offset is -3 and
    // the width w + 5.
    const int width = w + 2 + highest - lowest;

    if (! leaned.image.isValid() || leaned.image.getWidth() != width || leaned.image.getHeight() != h)
        leaned.image = juce::Image (juce::Image::ARGB, width, h, false, juce::SoftwareImageType());

    // Pixel centres map to pixel centres, as the renderer's resampling does.
    const double du = (double) source.getWidth() / w;
    const double dv = (double) source.getHeight() / h;
    const int lastRow = source.getHeight() - 1;

    {
        const juce::Image::BitmapData in (source, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData out (leaned.image, juce::Image::BitmapData::writeOnly);
        jassert (in.pixelStride == 4 && out.pixelStride == 4);

        for (int y = 0; y < h; ++y)
        {
            // Rows are clamped to the picture, so top and bottom do not fade as the sides do.
            const double v = juce::jlimit (0.0, (double) lastRow, (y + 0.5) * dv - 0.5);
            const int a = (int) v;
            const int b = juce::jmin (a + 1, lastRow);
            const int wy = juce::jlimit (0, 256, (int) ((v - a) * 256.0 + 0.5));
            // Output column x lies at device x + offset; the picture's column 0 starts at the row's shift.
            const double u0 = ((double) lowest + 0.5 - shiftOf (y)) * du - 0.5;
            sampleRow (in, a, b, wy, u0, du, out.getLinePointer (y), width);
        }
    }

    // Each inked area widens by the moves of its rows.
    leaned.inkedAreas.clear();

    for (const auto& area : fitted.inkedAreas)
    {
        // Whole shifts of the area's first and last rows, as columns of the output. Moves of 1 and
        // 3 turn x 10, width 20 into x 11, width 24.
        const int a = wholeOf (area.getY()) - lowest;
        const int b = wholeOf (area.getBottom() - 1) - lowest;
        leaned.inkedAreas.push_back (juce::Rectangle<int> (area.getX() + juce::jmin (a, b), area.getY(),
                                                           area.getWidth() + 2 + std::abs (b - a), area.getHeight())
                                         .getIntersection (leaned.image.getBounds()));
    }

    return leaned;
}
