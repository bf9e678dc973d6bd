#pragma once

#include "zr/art/ArtLayer.h"

#include <map>
#include <utility>

namespace zr
{

/** Where a layer's picture holds ink, and where two pictures of one rectangle differ, in
    design pixels, so that a change repaints only the pixels it can touch. Found once per
    layer (or pair) from the smallest density of the picture, decoded privately so that
    the shared store keeps only the densities that are painted. A picture that does not
    decode counts as covering its whole rectangle. */
class InkBounds
{
public:
    /** How far, in design pixels, any density's edge pixels and the resampling to device
        pixels can reach beyond the ink found at the smallest density. */
    static constexpr float margin = 3.0f;

    /** The part of r (where the layer is drawn) that its picture can paint. */
    juce::Rectangle<float> ink (const ArtLayer* layer, juce::Rectangle<float> r);
    /** The part of r where the two layers' pictures, both drawn stretched into r, differ. */
    juce::Rectangle<float> difference (const ArtLayer* a, const ArtLayer* b, juce::Rectangle<float> r);

private:
    /** Bounds as fractions of the picture (0..1 each way); empty when nothing is there. */
    using Fraction = juce::Rectangle<float>;

    const juce::Image& picture (const ArtLayer* layer);
    Fraction inkFraction (const ArtLayer* layer);
    static juce::Rectangle<float> place (Fraction f, juce::Rectangle<float> r);

    std::map<const ArtLayer*, juce::Image> pictures;
    std::map<const ArtLayer*, Fraction> inks;
    std::map<std::pair<const ArtLayer*, const ArtLayer*>, Fraction> differences;
};

} // namespace zr
