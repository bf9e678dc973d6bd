/*
 * Stretches a small mask to device size and multiplies a picture's pixels by it. There are two
 * paths: applied() keeps the masked picture for later repaints and gets its weights from
 * resampled(), while blendOnto() is static, keeps nothing and blends straight into an RGB target.
 * Both take their weights from Stretch and their per-pixel arithmetic from maskPixel, which keeps
 * their results alike. The caches trust the caller's version number, so a changed mask must come
 * with a new one.
 */
#include "zr/device/DeviceMask.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace zr
{

namespace
{
    /** A premultiplied pixel times a mask weight (0..255), every channel alike. Most of a
    dissolving mask is fully open or fully shut, which needs no arithmetic. */
    inline void maskPixel (const juce::uint8* src, unsigned w, juce::uint8* dst) noexcept
    {
        if (w == 255u)
        {
            std::memcpy (dst, src, 4);
        }
        else if (w == 0u)
        {
            std::memset (dst, 0, 4);
        }
        else
        {
            // Adding 127 before dividing rounds to the nearest value: 200 at weight 128 gives
            // 25727 / 255, so 100. Since alpha and colour go through the same formula, no colour
            // channel can end up above its alpha, and the pixel stays validly premultiplied.
            for (int c = 0; c < 4; ++c)
                dst[c] = (juce::uint8) ((src[c] * w + 127u) / 255u);
        }
    }

    /** For each of n target pixels, the source pixel left of its centre and the weight of the next. */
    void samplePositions (int sourceSize, int targetSize, std::vector<int>& index, std::vector<float>& weight)
    {
        // Both sizes must be at least 1, or the step and the clamp below make no sense; callers
        // turn away invalid masks and empty rectangles first.
        index.resize ((size_t) targetSize);
        weight.resize ((size_t) targetSize);
        const float step = (float) sourceSize / (float) targetSize;

        for (int i = 0; i < targetSize; ++i)
        {
            // Pixel centres map to pixel centres, clamped to the source. Going from 2 pixels to 4,
            // the positions are 0, 0.25, 0.75 and 1, so the outer target pixels repeat the edge
            // values instead of reading outside.
            const float u = juce::jlimit (0.0f, (float) (sourceSize - 1), ((float) i + 0.5f) * step - 0.5f);
            const int i0 = juce::jmin ((int) u, sourceSize - 1);
            index[(size_t) i] = i0;
            weight[(size_t) i] = u - (float) i0;
        }
    }
}

void DeviceMask::clear()
{
    // The area can stay as it is, because an invalid image already forces a rebuild.
    image = {};
    masked = {};
    maskedSource = {};
    builtVersion = maskedVersion = -1;
}

size_t DeviceMask::bytes() const noexcept
{
    // One byte for each mask pixel and four for each picture pixel. The source picture held for
    // comparison is not counted.
    const auto of = [] (const juce::Image& i, size_t perPixel) {
        return i.isValid() ? (size_t) i.getWidth() * (size_t) i.getHeight() * perPixel : (size_t) 0;
    };
    return of (image, 1) + of (masked, 4);
}

/** A small mask stretched bilinearly over a device rectangle, one device row at a time. */
class DeviceMask::Stretch
{
public:
    // Does the whole horizontal stretch up front, so that each later row() call only has to blend
    // two finished rows. The cost is one float for every device column in each mask row.
    Stretch (const juce::Image& mask, int w, int h)
        : source (mask, juce::Image::BitmapData::readOnly), width (w)
    {
        samplePositions (mask.getWidth(), w, xs, xw);
        samplePositions (mask.getHeight(), h, ys, yw);
        const int mw = mask.getWidth();
        const int mh = mask.getHeight();

        // Rows of the mask stretched across once, then blended down the device rows.
        stretched.resize ((size_t) mh * (size_t) w);

        for (int y = 0; y < mh; ++y)
        {
            const auto* in = source.getLinePointer (y);
            auto* row = stretched.data() + (size_t) y * (size_t) w;

            for (int x = 0; x < w; ++x)
            {
                const int x0 = xs[(size_t) x];
                // The last column has no right neighbour, so it is paired with itself.
                const int x1 = juce::jmin (x0 + 1, mw - 1);
                const float a = in[x0 * source.pixelStride];
                const float b = in[x1 * source.pixelStride];
                row[x] = a + (b - a) * xw[(size_t) x];
            }
        }

        lastRow = mh - 1;
    }

    /** Device row y of the stretched mask into out (width values, one apart). */
    void row (int y, juce::uint8* out) const
    {
        // y must lie in 0 to h - 1, as it indexes the tables unchecked.
        const int y0 = ys[(size_t) y];
        const int y1 = juce::jmin (y0 + 1, lastRow);
        const float t = yw[(size_t) y];
        const auto* top = stretched.data() + (size_t) y0 * (size_t) width;
        const auto* bottom = stretched.data() + (size_t) y1 * (size_t) width;

        // The blend stays within 0 to 255 because both rows do, so adding 0.5 rounds to the
        // nearest value without overflowing the byte.
        for (int x = 0; x < width; ++x)
            out[x] = (juce::uint8) (top[x] + (bottom[x] - top[x]) * t + 0.5f);
    }

private:
    const juce::Image::BitmapData source;
    const int width;
    int lastRow = 0;
    std::vector<int> xs, ys;
    std::vector<float> xw, yw;
    std::vector<float> stretched;
};

const juce::Image& DeviceMask::resampled (const juce::Image& mask, int version, juce::Rectangle<int> deviceArea)
{
    // The mask itself is not compared, only its version. The validity test makes a call after a
    // failure or clear() try again, even with the same version and area.
    if (version == builtVersion && deviceArea == area && image.isValid())
        return image;

    builtVersion = version;
    area = deviceArea;

    if (! mask.isValid() || deviceArea.isEmpty())
    {
        image = {};
        return image;
    }

    const int w = deviceArea.getWidth();
    const int h = deviceArea.getHeight();

    // A picture of the right size is reused uncleared, since every pixel is written below. Copies
    // of a juce::Image share their pixels, so a copy kept by a caller changes with the next
    // rebuild.
    if (! image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::SingleChannel, w, h, false, juce::SoftwareImageType());

    const Stretch stretch (mask, w, h);
    const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);
    std::vector<juce::uint8> row ((size_t) w);

    for (int y = 0; y < h; ++y)
    {
        stretch.row (y, row.data());
        auto* out = target.getLinePointer (y);

        for (int x = 0; x < w; ++x)
            out[x * target.pixelStride] = row[(size_t) x];
    }

    return image;
}

const juce::Image& DeviceMask::applied (const juce::Image& picture, const juce::Image& mask, int version,
                                        juce::Rectangle<int> deviceArea)
{
    // Comes before the cache test, so the resampled mask follows the given area even when the
    // masked picture is reused.
    const auto& alpha = resampled (mask, version, deviceArea);

    // Image equality means the same pixel data, not equal contents, so a picture redrawn in place
    // is not noticed under an unchanged version. Holding maskedSource also keeps that data alive,
    // so a new picture cannot pass for it by reusing its address.
    if (maskedVersion == version && maskedSource == picture && masked.isValid()
        && masked.getBounds() == picture.getBounds())
        return masked;

    maskedVersion = version;
    maskedSource = picture;

    // The result is then an invalid image, which callers must check for; it also makes the next
    // call try again.
    if (! alpha.isValid() || picture.getFormat() != juce::Image::ARGB || picture.getBounds() != alpha.getBounds())
    {
        masked = {};
        return masked;
    }

    if (! masked.isValid() || masked.getBounds() != picture.getBounds())
        masked = juce::Image (juce::Image::ARGB, picture.getWidth(), picture.getHeight(), false, juce::SoftwareImageType());

    const juce::Image::BitmapData in (picture, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData m (alpha, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData out (masked, juce::Image::BitmapData::writeOnly);

    // Premultiplied pixels: every channel scales with the mask.
    jassert (in.pixelStride == 4 && out.pixelStride == 4);
    const int width = picture.getWidth();

    for (int y = 0; y < picture.getHeight(); ++y)
    {
        const auto* src = in.getLinePointer (y);
        const auto* weights = m.getLinePointer (y);
        auto* dst = out.getLinePointer (y);

        for (int x = 0; x < width; ++x, src += 4, dst += 4)
        {
            const unsigned w = weights[x * m.pixelStride];

            maskPixel (src, w, dst);
        }
    }

    return masked;
}

bool DeviceMask::blendOnto (const juce::Image& picture, const juce::Image& mask, juce::Rectangle<int> deviceArea,
                            juce::Image& target, juce::Point<int> at)
{
    // All checks come before the target is touched, so false means its pixels are unchanged.
    if (! mask.isValid() || deviceArea.isEmpty() || picture.getFormat() != juce::Image::ARGB
        || picture.getWidth() != deviceArea.getWidth() || picture.getHeight() != deviceArea.getHeight()
        || target.getFormat() != juce::Image::RGB)
        return false;

    // The picture's part that lands on the target.
    const auto onTarget = target.getBounds().getIntersection (picture.getBounds() + at);

    // A picture wholly outside the target fits but has nothing to draw, which counts as success.
    if (onTarget.isEmpty())
        return true;

    // Built for the full rectangle even when only part of it lands on the target, so clipping does
    // not shift the weights.
    const Stretch stretch (mask, deviceArea.getWidth(), deviceArea.getHeight());
    const juce::Image::BitmapData in (picture, juce::Image::BitmapData::readOnly);
    // Blending reads the old colour as well as writing the new one, so write-only access would not
    // do.
    const juce::Image::BitmapData out (target, juce::Image::BitmapData::readWrite);
    jassert (in.pixelStride == 4 && out.pixelStride == 3);
    std::vector<juce::uint8> weights ((size_t) deviceArea.getWidth());

    for (int y = onTarget.getY(); y < onTarget.getBottom(); ++y)
    {
        // Target coordinates minus at give picture coordinates: with at.y = -3, target row 0 takes
        // picture row 3. The intersection above keeps these indices in range.
        stretch.row (y - at.y, weights.data());
        const auto* src = in.getLinePointer (y - at.y);
        auto* dst = reinterpret_cast<juce::PixelRGB*> (out.getLinePointer (y));

        for (int x = onTarget.getX(); x < onTarget.getRight(); ++x)
        {
            const unsigned w = weights[(size_t) (x - at.x)];

            // A shut pixel adds nothing: blending a clear pixel leaves the target as it is.
            if (w == 0u)
                continue;

            const auto* from = src + (x - at.x) * 4;

            // Nor does a clear pixel (all four channels 0), which most of a picture's
            // margins are.
            juce::uint32 packed;
            // Copied rather than read through a cast pointer, which avoids alignment and aliasing
            // trouble.
            std::memcpy (&packed, from, 4);

            if (packed == 0u)
                continue;

            // An opaque pixel fully open replaces the target's colour, as blending it does.
            if (w == 255u && from[juce::PixelARGB::indexA] == 255u)
            {
                dst[x].set (*reinterpret_cast<const juce::PixelARGB*> (from));
                continue;
            }

            // The mask scales alpha too, so it decides how much of the target remains: an opaque
            // pixel at weight 128 gets alpha 128, and about half the old colour shows through.
            juce::PixelARGB p;
            maskPixel (from, w, reinterpret_cast<juce::uint8*> (&p));
            dst[x].blend (p);
        }
    }

    return true;
}

} // namespace zr
