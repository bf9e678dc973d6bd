#pragma once

#include "zr/device/DevicePictures.h"

#include <vector>

namespace zr
{

/** A layer's picture leaned sideways at device size: every device row moved by its own
    fraction of a pixel, sampled from the layer's source picture with the same bilinear
    weights as the general transform, so the lean has no steps. Kept per layer until the
    picture or the lean changes, so that the several repaints of one frame lean it once. */
class DeviceShear
{
public:
    struct Leaned
    {
        juce::Image image;
        /** Device column of the image's left edge, relative to the picture's own. */
        int offset = 0;
        /** Areas of the image that hold the picture's ink, as in DevicePictures. */
        std::vector<juce::Rectangle<int>> inkedAreas;
    };

    /** The source stretched over the fitted picture's size, with device row j (0 at its
        top) moved right by firstShift + j shiftPerRow device pixels. The fitted picture's
        inked areas tell where there is anything to draw. */
    const Leaned& lean (const ArtLayer* layer, const juce::Image& source, const DevicePictures::Fitted& fitted,
                        float firstShift, float shiftPerRow);

    /** Lets every leaned picture go. */
    void clear() { entries.clear(); }
    /** Bytes of the leaned pictures and their resampled rows. */
    size_t bytes() const noexcept;

private:
    struct Entry
    {
        const ArtLayer* layer = nullptr;
        juce::Image source, picture;
        float firstShift = 0.0f, shiftPerRow = 0.0f;
        Leaned leaned;
        /** The source's rows resampled to the device height, 16 bits a channel. */
        std::vector<juce::uint16> rows;
        juce::Image rowsSource;
        int rowsHeight = 0;
    };

    struct Shift;

    Entry& entryFor (const ArtLayer* layer);
    /** Entry's source resampled row by row to h device rows, unless it already is. */
    static void resampleRows (Entry& entry, int h);
    /** Fills the leaned image row by row from the source (or its resampled rows, when the
        picture is not at the source's size w). */
    static void leanRows (Entry& entry, const DevicePictures::Fitted& fitted, const Shift& shift, int w);
    static void widenInk (Leaned& leaned, const DevicePictures::Fitted& fitted, const Shift& shift);

    std::vector<Entry> entries;
};

} // namespace zr
