#pragma once

#include "editor/PlimEditor.h"

/** Rank noise and the dissolve masks made from it, for pictures that fade one into another. */
struct PlimEditor::Dissolve
{
    /** A smooth random grey picture whose values are spread evenly over 0..255. */
    static void makeRankNoise (juce::Image& image, int width, int height, int seed, int cells, int octaves);
    /** The dissolve mask for progress t: transparent at 0, opaque at 1, the lowest noise
        ranks appearing first. */
    static void maskAt (const juce::Image& noise, juce::Image& mask, float t);
};
