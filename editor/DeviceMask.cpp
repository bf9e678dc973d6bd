/*
 * Turns a small mask into one weight per device pixel and multiplies a picture by those weights.
 * applied() calls resampled() first, which returns the weight image, then scales all four channels
 * of the picture by it into a second image. The two stages keep their results under separate
 * version numbers. Both return references to members, so a later call or clear() can change what a
 * caller is holding.
 */
#include "editor/DeviceMask.h"

#include <cmath>
#include <cstring>

namespace
{
/** For each of n target pixels, the source pixel left of its centre and the weight of the next. */
void samplePositions (int sourceSize, int targetSize, std::vector<int>& index, std::vector<float>& weight)
{
    index.resize ((size_t) targetSize);
    weight.resize ((size_t) targetSize);
    const float step = (float) sourceSize / (float) targetSize;

    for (int i = 0; i < targetSize; ++i)
    {
        // Centres map to centres, and the clamp repeats the edge pixels. With 4 source and 8
        // target pixels the step is 0.5: target 0 gives -0.25, clamped to 0, and target 3 gives
        // 1.25, so index 1 with weight 0.25.
        const float u = juce::jlimit (0.0f, (float) (sourceSize - 1), ((float) i + 0.5f) * step - 0.5f);
        const int i0 = juce::jmin ((int) u, sourceSize - 1);
        index[(size_t) i] = i0;
        weight[(size_t) i] = u - (float) i0;
    }
}
}

void DeviceMask::clear()
{
    image = {};
    masked = {};
    maskedSource = {};
    builtVersion = maskedVersion = -1;
}

size_t DeviceMask::bytes() const noexcept
{
    // A 100 x 50 area with both images counts 5000 + 20000 bytes. Row padding and the picture held
    // in maskedSource are left out.
    const auto of = [] (const juce::Image& i, size_t perPixel) {
        return i.isValid() ? (size_t) i.getWidth() * (size_t) i.getHeight() * perPixel : (size_t) 0;
    };
    return of (image, 1) + of (masked, 4);
}

const juce::Image& DeviceMask::resampled (const juce::Image& mask, int version, juce::Rectangle<int> deviceArea)
{
    // The mask itself is not compared, so a caller that changes its pixels must pass a new
    // version. Moving the area rebuilds even at the same size.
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

    if (! image.isValid() || image.getWidth() != w || image.getHeight() != h)
        image = juce::Image (juce::Image::SingleChannel, w, h, false, juce::SoftwareImageType());

    const int mw = mask.getWidth();
    const int mh = mask.getHeight();
    std::vector<int> xs, ys;
    std::vector<float> xw, yw;
    samplePositions (mw, w, xs, xw);
    samplePositions (mh, h, ys, yw);

    const juce::Image::BitmapData source (mask, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData target (image, juce::Image::BitmapData::writeOnly);

    // Rows of the mask stretched across once, then blended down the device rows.
    std::vector<float> stretched ((size_t) mh * (size_t) w);

    for (int y = 0; y < mh; ++y)
    {
        const auto* in = source.getLinePointer (y);
        auto* row = stretched.data() + (size_t) y * (size_t) w;

        for (int x = 0; x < w; ++x)
        {
            const int x0 = xs[(size_t) x];
            // The last column has no right neighbour and stands in for it.
            const int x1 = juce::jmin (x0 + 1, mw - 1);
            const float a = in[x0 * source.pixelStride];
            const float b = in[x1 * source.pixelStride];
            row[x] = a + (b - a) * xw[(size_t) x];
        }
    }

    for (int y = 0; y < h; ++y)
    {
        const int y0 = ys[(size_t) y];
        const int y1 = juce::jmin (y0 + 1, mh - 1);
        const float t = yw[(size_t) y];
        const auto* top = stretched.data() + (size_t) y0 * (size_t) w;
        const auto* bottom = stretched.data() + (size_t) y1 * (size_t) w;
        auto* out = target.getLinePointer (y);

        // Both blends stay within 0 to 255, so adding 0.5 and truncating rounds without a clamp:
        // 100 and 201 at t = 0.25 give 125.25, stored as 125.
        for (int x = 0; x < w; ++x)
            out[x * target.pixelStride] = (juce::uint8) (top[x] + (bottom[x] - top[x]) * t + 0.5f);
    }

    return image;
}

const juce::Image& DeviceMask::applied (const juce::Image& picture, const juce::Image& mask, int version,
                                        juce::Rectangle<int> deviceArea)
{
    const auto& alpha = resampled (mask, version, deviceArea);

    if (maskedVersion == version && maskedSource == picture && masked.isValid()
        && masked.getBounds() == picture.getBounds())
        return masked;

    maskedVersion = version;
    // Image equality means the same shared pixel data, not equal contents. Holding the picture
    // here keeps that data alive, so a new image cannot take over its identity.
    maskedSource = picture;

    // Without usable weights, an ARGB picture and matching sizes the result is a null image, which
    // callers must be ready for.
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

    // Premultiplied pixels: every channel scales with the mask. Most of a dissolving
    // mask is fully open or fully shut, which needs no arithmetic.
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
                // Adding 127 rounds to nearest: 200 at weight 128 gives 25727 / 255, stored as
                // 100. Colour and alpha go through the same formula, so no colour ends up above
                // its alpha.
                for (int c = 0; c < 4; ++c)
                    dst[c] = (juce::uint8) ((src[c] * w + 127u) / 255u);
            }
        }
    }

    return masked;
}
