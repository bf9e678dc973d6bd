#include "editor/StillBackdrop.h"

#include <cmath>

bool StillBackdrop::draw (juce::Graphics& g, juce::Rectangle<int> window, juce::int64 budget,
                          const std::function<void (juce::Graphics&)>& paintBackdrop)
{
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (k > 0.0f) || ! std::isfinite (k) || window.isEmpty())
    {
        image = {};
        return false;
    }

    const int w = juce::roundToInt ((float) window.getWidth() * k);
    const int h = juce::roundToInt ((float) window.getHeight() * k);

    if (w <= 0 || h <= 0 || (juce::int64) w * h > budget)
    {
        image = {};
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
    }

    // The small nudge keeps float error from pushing the position below a whole pixel.
    g.drawImageTransformed (image, juce::AffineTransform::translation (0.01f, 0.01f).scaled (1.0f / k));
    return true;
}
