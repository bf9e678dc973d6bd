/*
 * Turns a layer's picture into the rectangle a repaint has to cover. ink and difference look up a
 * fraction rectangle in a map, scan decoded pixels only when the entry is missing, and hand the
 * fraction to place, which scales it into the caller's rectangle. The maps are keyed by layer
 * address and keep their entries, so a layer must keep its address and picture while this object
 * is in use.
 */
#include "zr/device/InkBounds.h"

#include "zr/art/PictureDecoder.h"

#include <cstring>

namespace zr
{

namespace
{
    const juce::Rectangle<float> whole (0.0f, 0.0f, 1.0f, 1.0f);

    /** The pixel bounds where keep(x, y) holds, as fractions of the picture. */
    template <typename Keep>
    juce::Rectangle<float> boundsWhere (int w, int h, Keep keep)
    {
        // The edges start inside out, so the first hit sets all four; right stays -1 when nothing
        // hits.
        int left = w, top = h, right = -1, bottom = -1;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (keep (x, y))
                {
                    left = juce::jmin (left, x);
                    right = juce::jmax (right, x);
                    top = juce::jmin (top, y);
                    bottom = juce::jmax (bottom, y);
                }

        if (right < 0)
            return {};

        // right and bottom are inclusive, hence the + 1: hits in columns 2 to 4 of a picture 10
        // wide give left 0.2 and width 0.3.
        return { (float) left / (float) w, (float) top / (float) h, (float) (right + 1 - left) / (float) w,
                 (float) (bottom + 1 - top) / (float) h };
    }
}

const juce::Image& InkBounds::picture (const ArtLayer* layer)
{
    auto found = pictures.find (layer);

    if (found != pictures.end())
        return found->second;

    juce::Image image;

    if (layer != nullptr)
        for (const auto& variant : layer->variants)
            if (variant.data != nullptr && variant.size > 0)
            {
                image = zr::decodePicture (variant.data, (size_t) variant.size);

                if (image.isValid())
                    break;
            }

    // One format for all pictures: the alpha read and the four-byte compare below both rely on
    // ARGB pixels.
    if (image.isValid())
        image = image.convertedToFormat (juce::Image::ARGB);

    // A failed decode is stored too, so it is not tried again. Map insertions leave references
    // valid, which lets difference hold two results at once.
    return pictures.emplace (layer, image).first->second;
}

juce::Rectangle<float> InkBounds::place (Fraction f, juce::Rectangle<float> r)
{
    // Without this exit, margin would grow an empty fraction into a small patch at r's corner.
    if (f.isEmpty())
        return {};

    const juce::Rectangle<float> found (r.getX() + f.getX() * r.getWidth(), r.getY() + f.getY() * r.getHeight(),
                                        f.getWidth() * r.getWidth(), f.getHeight() * r.getHeight());
    // With r from 0 to 100, a fraction from 0.2 to 0.5 covers 20 to 50 and grows to 17 to 53.
    return found.expanded (margin).getIntersection (r);
}

juce::Rectangle<float> InkBounds::ink (const ArtLayer* layer, juce::Rectangle<float> r)
{
    return place (inkFraction (layer), r);
}

InkBounds::Fraction InkBounds::inkFraction (const ArtLayer* layer)
{
    auto found = inks.find (layer);

    if (found == inks.end())
    {
        const auto& image = picture (layer);
        Fraction f = whole;

        if (image.isValid())
        {
            const juce::Image::BitmapData data (image, juce::Image::BitmapData::readOnly);
            f = boundsWhere (image.getWidth(), image.getHeight(),
                             [&data] (int x, int y) { return data.getPixelPointer (x, y)[juce::PixelARGB::indexA] != 0; });
        }

        found = inks.emplace (layer, f).first;
    }

    return found->second;
}

juce::Rectangle<float> InkBounds::difference (const ArtLayer* a, const ArtLayer* b, juce::Rectangle<float> r)
{
    if (a == b)
        return {};

    // Ordering the pair lets (a, b) and (b, a) share one entry.
    const auto key = a < b ? std::make_pair (a, b) : std::make_pair (b, a);
    auto found = differences.find (key);

    if (found == differences.end())
    {
        const auto& first = picture (a);
        const auto& second = picture (b);
        Fraction f = whole;

        if (first.isValid() && second.isValid() && first.getBounds() == second.getBounds())
        {
            const juce::Image::BitmapData one (first, juce::Image::BitmapData::readOnly);
            const juce::Image::BitmapData two (second, juce::Image::BitmapData::readOnly);
            f = boundsWhere (first.getWidth(), first.getHeight(), [&] (int x, int y) {
                return std::memcmp (one.getPixelPointer (x, y), two.getPixelPointer (x, y), 4) != 0;
            });
        }
        else
        {
            // Pictures of different sizes: whatever either covers.
            const auto inkA = inkFraction (a);
            const auto inkB = inkFraction (b);
            // A picture that did not decode has the whole rectangle as its ink, so the result is
            // then the whole too.
            f = inkA.isEmpty() ? inkB : (inkB.isEmpty() ? inkA : inkA.getUnion (inkB));
        }

        found = differences.emplace (key, f).first;
    }

    return place (found->second, r);
}

} // namespace zr
