#pragma once

#include <JuceHeader.h>

#include <functional>

/** What lies under every layer of the scene (the window's background and the panel),
    painted once into an opaque picture of the window's device pixels, so that each
    repaint copies its pixels instead of filling and blending them again. Rebuilt when the
    window's size or pixel scale changes; not kept for windows above a pixel budget, where
    the caller paints the backdrop directly. */
class StillBackdrop
{
public:
    /** The most device pixels kept: a 4096 x 4096 window, 48 MB of RGB. */
    static constexpr juce::int64 pixelBudget = 4096 * 4096;

    /** Draws the backdrop into g, painting it first through paintBackdrop when the
        window's size or scale is new. False (nothing drawn) when it does not apply. */
    bool draw (juce::Graphics& g, juce::Rectangle<int> window, const std::function<void (juce::Graphics&)>& paintBackdrop);

    /** Forgets the picture, for instance when the art it came from changes. */
    void reset() { image = {}; }

private:
    juce::Image image;
    juce::Rectangle<int> builtFor;
    float builtScale = 0.0f;
};
