/*
 * Keeps one rescaled picture per layer, keyed by the layer's address.
 */
#include "editor/DevicePictures.h"

const juce::Image& DevicePictures::fit (const zr::ArtLayer* layer, const juce::Image& source, int w, int h)
{
    if (source.getWidth() == w && source.getHeight() == h)
        return source;

    auto entry = std::find_if (entries.begin(), entries.end(), [layer] (const Entry& e) { return e.layer == layer; });

    // Adding an entry can move the vector's storage, so references returned earlier may not
    // outlive a call with a new layer.
    if (entry == entries.end())
        entry = entries.insert (entries.end(), Entry { layer, {}, {} });

    if (entry->source != source || entry->image.getWidth() != w || entry->image.getHeight() != h)
    {
        entry->source = source;
        entry->image = source.rescaled (w, h, juce::Graphics::highResamplingQuality);
    }

    return entry->image;
}
