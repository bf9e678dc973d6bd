#include "zr/art/ArtLayer.h"

#include <cmath>

namespace zr
{

namespace
{
    const juce::Image& invalidImage()
    {
        static const juce::Image none;
        return none;
    }
}

int wantedDensity (float scale) noexcept
{
    const float wanted = std::ceil (scale - 0.001f);

    if (! (wanted >= 1.0f)) // also catches NaN
        return 1;

    return wanted >= 3.0f ? 3 : (int) wanted;
}

const juce::Image& ArtLayer::imageFor (float scale) const
{
    if (maxScale <= 0)
        return invalidImage();

    const int wanted = wantedDensity (scale);
    const Variant* chosen = nullptr;

    // A larger picture scales down better than a smaller one scales up.
    for (int density = wanted; density <= 3 && chosen == nullptr; ++density)
        if (variants[(size_t) density - 1].data != nullptr)
            chosen = &variants[(size_t) density - 1];

    for (int density = wanted - 1; density >= 1 && chosen == nullptr; --density)
        if (variants[(size_t) density - 1].data != nullptr)
            chosen = &variants[(size_t) density - 1];

    if (chosen == nullptr)
        return invalidImage();

    if (! chosen->image.isValid() && chosen->size > 4)
        chosen->image = juce::ImageFileFormat::loadFrom (chosen->data, (size_t) chosen->size);

    return chosen->image;
}

bool ArtLayer::draw (juce::Graphics& g, juce::Rectangle<float> area, float scale,
                     juce::RectanglePlacement placement) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f)
        return false;

    const auto& image = imageFor (scale);

    if (! image.isValid())
        return false;

    g.drawImage (image, area, placement, false);
    return true;
}

bool ArtLayer::drawFrame (juce::Graphics& g, juce::Rectangle<float> area, float scale,
                          int frameIndex, int frameCount) const
{
    if (area.getWidth() <= 0.0f || area.getHeight() <= 0.0f || frameCount <= 0)
        return false;

    const auto& image = imageFor (scale);

    if (! image.isValid())
        return false;

    const int frameWidth = image.getWidth() / frameCount;

    if (frameWidth <= 0)
        return false;

    const int index = juce::jlimit (0, frameCount - 1, frameIndex);
    const auto cell = image.getClippedImage ({ index * frameWidth, 0, frameWidth, image.getHeight() });
    g.drawImage (cell, area, juce::RectanglePlacement::stretchToFit, false);
    return true;
}

} // namespace zr
