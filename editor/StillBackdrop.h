#pragma once

#include <JuceHeader.h>

#include <functional>

/** What lies under every layer of the scene (the window's background and the panel),
    painted once into an opaque picture of the window's device pixels, so that each
    repaint copies its pixels instead of filling and blending them again. Rebuilt when the
    window's size or pixel scale changes; not kept for windows above the caller's pixel
    budget, where the caller paints the backdrop directly. */
class StillBackdrop
{
public:
    /** Draws the backdrop into g, painting it first through paintBackdrop when the
        window's size or scale is new. False (nothing drawn, nothing kept) when it does not
        apply, or the window covers more than budget device pixels. */
    bool draw (juce::Graphics& g, juce::Rectangle<int> window, juce::int64 budget,
               const std::function<void (juce::Graphics&)>& paintBackdrop);

    /** Forgets the picture, for instance when the art it came from changes. */
    void reset() { image = {}; }
    /** Bytes of the picture kept. */
    size_t bytes() const noexcept { return image.isValid() ? (size_t) image.getWidth() * (size_t) image.getHeight() * 3 : 0; }

private:
    juce::Image image;
    juce::Rectangle<int> builtFor;
    float builtScale = 0.0f;
};
