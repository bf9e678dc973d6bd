/*
 * Keeps one device-size picture per layer, along with the rectangles of it that are not fully
 * transparent. fit() looks up the layer's entry, rescales the source if the size differs, then has
 * findInk scan the result in square tiles and cuts out a piece for each area found. Entries stay
 * until clear(), and the layer pointer serves only as a key.
 */
#include "zr/device/DevicePictures.h"

namespace zr
{

namespace
{
    // Smaller tiles would trim transparent margins more closely but give more rectangles to draw.
    constexpr int tile = 32;

    bool hasInk (const juce::Image::BitmapData& data, juce::Rectangle<int> area)
    {
        for (int y = area.getY(); y < area.getBottom(); ++y)
        {
            const auto* line = data.getLinePointer (y);

            // Reads the alpha byte of an ARGB pixel, or the first byte in other formats, and stops
            // at the first that is not zero.
            for (int x = area.getX(); x < area.getRight(); ++x)
                if (line[x * data.pixelStride + (data.pixelFormat == juce::Image::ARGB ? 3 : 0)] != 0)
                    return true;
        }

        return false;
    }

    /** Runs of inked tiles, strip by strip; strips with the same runs merge downwards. */
    std::vector<juce::Rectangle<int>> findInk (const juce::Image& image)
    {
        const auto whole = image.getBounds();

        // Without an ARGB alpha channel there are no clear parts to look for, so the whole image
        // is one area.
        if (! image.hasAlphaChannel() || image.getFormat() == juce::Image::SingleChannel)
            return { whole };

        const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
        std::vector<juce::Rectangle<int>> areas;
        std::vector<juce::Rectangle<int>> previous;

        for (int y = 0; y < whole.getHeight(); y += tile)
        {
            const int h = juce::jmin (tile, whole.getHeight() - y);
            std::vector<juce::Rectangle<int>> runs;

            for (int x = 0; x < whole.getWidth(); x += tile)
            {
                const juce::Rectangle<int> cell (x, y, juce::jmin (tile, whole.getWidth() - x), h);

                if (! hasInk (data, cell))
                    continue;

                // Touching tiles grow one run: ink in the tiles at x 0, 32 and 96 gives runs 0 to
                // 64 and 96 to 128.
                if (! runs.empty() && runs.back().getRight() == x)
                    runs.back().setRight (cell.getRight());
                else
                    runs.push_back (cell);
            }

            // Only left and right edges are compared, as the strips always differ in y.
            const bool sameColumns = runs.size() == previous.size()
                                     && std::equal (runs.begin(), runs.end(), previous.begin(), [] (auto a, auto b) { return a.getX() == b.getX() && a.getRight() == b.getRight(); });

            if (sameColumns && ! runs.empty())
            {
                // The previous strip's runs are still the last ones in areas, in the same order,
                // so they are stretched down in place. Three matching strips of a 70-pixel-high
                // image become areas ending at 32, then 64, then 70.
                for (size_t i = 0; i < runs.size(); ++i)
                    areas[areas.size() - runs.size() + i].setBottom (y + h);
            }
            else
            {
                areas.insert (areas.end(), runs.begin(), runs.end());
            }

            // Stored even when empty, so a blank strip keeps matching shapes above and below it
            // apart.
            previous = runs;
        }

        return areas;
    }
}

size_t DevicePictures::bytes() const noexcept
{
    size_t total = 0;

    // The cut-out pieces are left out because they share the fitted image's pixels.
    for (const auto& e : entries)
        if (e.fitted.image.isValid() && e.fitted.image != e.source)
            total += (size_t) e.fitted.image.getWidth() * (size_t) e.fitted.image.getHeight() * 4;

    return total;
}

// The reference points into the entries vector, so a later call for a new layer, or clear(), can
// leave it dangling. Use it before fitting the next layer.
const DevicePictures::Fitted& DevicePictures::fit (const ArtLayer* layer, const juce::Image& source, int w, int h)
{
    auto entry = std::find_if (entries.begin(), entries.end(), [layer] (const Entry& e) { return e.layer == layer; });

    if (entry == entries.end())
        entry = entries.insert (entries.end(), Entry { layer, {}, {} });

    auto& fitted = entry->fitted;

    // Sources are compared by identity, so pixels changed in place do not trigger a rebuild.
    if (entry->source != source || fitted.image.getWidth() != w || fitted.image.getHeight() != h)
    {
        entry->source = source;
        fitted.image = source.getWidth() == w && source.getHeight() == h
                           ? source
                           : source.rescaled (w, h, juce::Graphics::highResamplingQuality);
        fitted.inkedAreas = findInk (fitted.image);
        // Pieces and areas must keep matching indices, so the old pieces go before the new ones
        // are added in the order of the areas.
        fitted.inkedPieces.clear();

        for (const auto& area : fitted.inkedAreas)
            fitted.inkedPieces.push_back (fitted.image.getClippedImage (area));
    }

    return fitted;
}

} // namespace zr
