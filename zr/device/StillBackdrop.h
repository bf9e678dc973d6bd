#pragma once

#include "zr/JuceModules.h"

#include <array>
#include <functional>

namespace zr
{

/** What lies under every moving layer of the scene (the window's background and the
    panel), painted once into an opaque picture of the window's device pixels, so that each
    repaint copies its pixels instead of filling and blending them again. Rebuilt when the
    window's size or pixel scale changes; not kept for windows above the caller's pixel
    budget, where the caller paints the backdrop directly.

    Optionally a band of rows also holds the lowest layers of the scene, which change far
    less often than the layers over them: they are blended into the band once per change
    instead of on every repaint that touches them. */
class StillBackdrop
{
public:
    /** The lowest layers: the device rows they can paint, a key that changes whenever
        their drawn state does, and how to paint them: through a context in window
        coordinates, or straight onto the band's pixels (opaque RGB, its row 0 on device
        row top). */
    struct Lower
    {
        int top = 0, bottom = 0;
        std::array<double, 4> key {};
        std::function<void (juce::Graphics&, juce::Image& band, int top)> paint;
    };

    /** Draws the backdrop into g, painting it first through paintBackdrop when the
        window's size or scale is new, with the lower layers in their band when lower is
        given. False (nothing drawn, nothing kept) when it does not apply, or the window
        covers more than budget device pixels. */
    bool draw (juce::Graphics& g, juce::Rectangle<int> window, juce::int64 budget,
               const std::function<void (juce::Graphics&)>& paintBackdrop, const Lower* lower = nullptr);

    /** Whether the last draw also drew the lower layers. */
    bool drewLower() const noexcept { return lowerDrawn; }

    /** Forgets the pictures, for instance when the art they came from changes. */
    void reset()
    {
        image = {};
        band = {};
    }
    /** Bytes of the pictures kept. */
    size_t bytes() const noexcept { return bytesOf (image) + bytesOf (band); }

private:
    static size_t bytesOf (const juce::Image& i) noexcept
    {
        return i.isValid() ? (size_t) i.getWidth() * (size_t) i.getHeight() * 3 : 0;
    }

    /** Makes the band for rows [top, bottom) from the backdrop and the lower layers. */
    void buildBand (const Lower& lower, int top, int bottom, float k);

    juce::Image image;
    juce::Rectangle<int> builtFor;
    float builtScale = 0.0f;

    juce::Image band; // rows bandTop.. of the backdrop with the lower layers on them
    int bandTop = 0;
    std::array<double, 4> bandKey {};
    bool lowerDrawn = false;
};

} // namespace zr
