#pragma once

#include "zr/art/ArtLayer.h"

#include <vector>

/** Face pictures resampled once to the exact device size they are drawn at, so that
    painting copies whole pixels instead of resampling every layer on every repaint.
    An entry is rebuilt when its layer's chosen picture or its device size changes. */
class DevicePictures
{
public:
    /** The source picture at w x h device pixels (the source itself when it fits). */
    const juce::Image& fit (const zr::ArtLayer* layer, const juce::Image& source, int w, int h);

private:
    struct Entry
    {
        const zr::ArtLayer* layer = nullptr;
        juce::Image source;
        juce::Image image;
    };

    std::vector<Entry> entries;
};
