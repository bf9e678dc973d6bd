/*
 * Picks, decodes and draws one layer's picture. Both drawing methods ask imageFor for the density
 * that suits the scale, and it decodes a variant when first needed and keeps the image in the
 * slot. decodes answers from the same slots but stores no picture of its own; the two share the
 * undecodable mark, so neither retries bytes that failed for the other.
 */
#include "zr/art/ArtLayer.h"

#include "zr/art/PictureDecoder.h"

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
    // A scale of 1.5 asks for 2, and 2.0005 becomes 1.9995 before rounding up, so it stays at 2;
    // 2.01 asks for 3.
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

    // A larger picture scales down better than a smaller one scales up.
    const auto decoded = [this] (int density) -> const juce::Image* {
        const auto& slot = variants[(size_t) density - 1];

        if (slot.data == nullptr || slot.undecodable)
            return nullptr;

        if (! slot.image.isValid())
        {
            if (slot.size > 4)
                slot.image = decodePicture (slot.data, (size_t) slot.size);

            slot.undecodable = ! slot.image.isValid();
        }

        return slot.image.isValid() ? &slot.image : nullptr;
    };

    // For a wanted density of 2 the order tried is 2, 3, then 1.
    for (int density = wanted; density <= 3; ++density)
        if (const auto* image = decoded (density))
            return *image;

    for (int density = wanted - 1; density >= 1; --density)
        if (const auto* image = decoded (density))
            return *image;

    return invalidImage();
}

bool ArtLayer::decodes() const
{
    if (decodeCheck != Decodes::unknown)
        return decodeCheck == Decodes::yes;

    decodeCheck = Decodes::no;

    // A picture that imageFor has already decoded settles the question without decoding anything.
    for (const auto& slot : variants)
    {
        if (slot.image.isValid())
        {
            decodeCheck = Decodes::yes;
            return true;
        }
    }

    for (const auto& slot : variants)
    {
        if (slot.data == nullptr || slot.undecodable)
            continue;

        const bool ok = slot.size > 4 && decodePicture (slot.data, (size_t) slot.size).isValid();
        slot.undecodable = ! ok;

        if (ok)
        {
            decodeCheck = Decodes::yes;
            break;
        }
    }

    return decodeCheck == Decodes::yes;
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

    // Integer division leaves spare columns at the right unused: 100 pixels in 8 frames give cells
    // of 12 with 4 left over. More frames than pixels give 0, refused below.
    const int frameWidth = image.getWidth() / frameCount;

    if (frameWidth <= 0)
        return false;

    const int index = juce::jlimit (0, frameCount - 1, frameIndex);
    // The clipped image refers to the strip's pixels rather than copying them.
    const auto cell = image.getClippedImage ({ index * frameWidth, 0, frameWidth, image.getHeight() });
    g.drawImage (cell, area, juce::RectanglePlacement::stretchToFit, false);
    return true;
}

} // namespace zr
