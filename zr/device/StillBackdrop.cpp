#include "zr/device/StillBackdrop.h"

#include <cmath>
#include <cstring>

namespace zr
{

namespace
{
    /** Copies image onto g with its top-left corner on device pixel (0, y), unscaled. */
    void placeRows (juce::Graphics& g, const juce::Image& image, int y, float k)
    {
        // The small nudge keeps float error from pushing the position below a whole pixel.
        g.drawImageTransformed (image, juce::AffineTransform::translation (0.01f, (float) y + 0.01f).scaled (1.0f / k));
    }
}

bool StillBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> window, juce::int64 budget,
                          const std::function<void (juce::Graphics&)>& paintBackdrop, const Lower* lower)
{
    lowerDrawn = false;
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (k > 0.0f) || ! std::isfinite (k) || window.isEmpty())
    {
        reset();
        return false;
    }

    const int w = juce::roundToInt ((float) window.getWidth() * k);
    const int h = juce::roundToInt ((float) window.getHeight() * k);

    if (w <= 0 || h <= 0 || (juce::int64) w * h > budget)
    {
        reset();
        return false;
    }

    if (! image.isValid() || builtFor != window || builtScale != k)
    {
        // Painted the way the window paints it (same scale, same device pixels, blended
        // onto ARGB as the window's own pixels are), then kept without its alpha: the
        // backdrop is opaque, and opaque pixels copy without blending.
        juce::Image painted (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
        {
            juce::Graphics painter (painted);
            painter.addTransform (juce::AffineTransform::scale (k));
            paintBackdrop (painter);
        }
        image = painted.convertedToFormat (juce::Image::RGB);
        builtFor = window;
        builtScale = k;
        band = {};
    }

    const int top = lower != nullptr ? juce::jlimit (0, h, lower->top) : 0;
    const int bottom = lower != nullptr ? juce::jlimit (top, h, lower->bottom) : 0;

    if (top == bottom)
    {
        band = {};
        placeRows (g, image, 0, k);
        return true;
    }

    if (! band.isValid() || bandTop != top || band.getHeight() != bottom - top || bandKey != lower->key)
        buildBand (*lower, top, bottom, k);

    // The rows above and below the band, and the band: each device pixel copied once.
    if (top > 0)
        placeRows (g, image.getClippedImage ({ 0, 0, w, top }), 0, k);

    placeRows (g, band, top, k);

    if (bottom < h)
        placeRows (g, image.getClippedImage ({ 0, bottom, w, h - bottom }), bottom, k);

    lowerDrawn = true;
    return true;
}

void StillBackdrop::buildBand (const Lower& lower, int top, int bottom, float k)
{
    const int w = image.getWidth();

    if (! band.isValid() || band.getWidth() != w || band.getHeight() != bottom - top)
        band = juce::Image (juce::Image::RGB, w, bottom - top, false, juce::SoftwareImageType());

    bandTop = top;
    bandKey = lower.key;

    {
        const juce::Image::BitmapData from (image, 0, top, w, bottom - top, juce::Image::BitmapData::readOnly);
        const juce::Image::BitmapData to (band, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < to.height; ++y)
            std::memcpy (to.getLinePointer (y), from.getLinePointer (y), (size_t) w * (size_t) to.pixelStride);
    }

    // Blending onto opaque RGB gives the colours blending onto the window's opaque ARGB
    // gives; the band is offset by whole device rows only, so every layer lands on the
    // same device pixels as it would on the window.
    juce::Graphics painter (band);
    painter.addTransform (juce::AffineTransform::scale (k).translated (0.0f, (float) -top));
    lower.paint (painter, band, top);
}

} // namespace zr
