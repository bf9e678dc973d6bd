#pragma once

#include "zr/art/ArtLayer.h"

#include <vector>

namespace zr
{

/** Layer pictures resampled once to the exact device size they are drawn at, so that
    painting copies whole pixels instead of resampling every layer on every repaint.
    Each picture also knows where it has ink, so the wide transparent parts of a layer
    (the margins around and between its shapes) cost nothing to draw. An entry is rebuilt
    when its layer's chosen picture or its device size changes. */
class DevicePictures
{
public:
    struct Fitted
    {
        juce::Image image;
        /** Areas of the image that hold every pixel with any alpha, and those areas cut out. */
        std::vector<juce::Rectangle<int>> inkedAreas;
        std::vector<juce::Image> inkedPieces;
    };

    /** The source picture at w x h device pixels. */
    const Fitted& fit (const ArtLayer* layer, const juce::Image& source, int w, int h);

    /** Lets every picture go. */
    void clear() { entries.clear(); }
    /** Bytes of the pictures made here (a source used at its own size is not counted). */
    size_t bytes() const noexcept;

private:
    struct Entry
    {
        const ArtLayer* layer = nullptr;
        juce::Image source;
        Fitted fitted;
    };

    std::vector<Entry> entries;
};

} // namespace zr
