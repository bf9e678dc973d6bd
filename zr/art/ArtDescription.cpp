/*
 * Answers questions about the art from a stack of JSON documents. Queries go through lookup, which
 * searches from the newest document to the oldest for a non-void value; the typed queries then
 * check or convert what it found and use the caller's fallback for an absent value. The checks
 * come after the search, so a malformed layout entry in a later document leads to the fallback and
 * not to an earlier document's good value.
 */
#include "zr/art/ArtDescription.h"

#include "zr/art/DescriptionNumbers.h"

namespace zr
{

namespace
{
    const juce::var* findIn (const juce::var& document, const ArtKey& key)
    {
        // The result points into the document and lives only as long as it does. A key without
        // tokens would yield the document itself; lookup turns unusable keys away first.
        const juce::var* current = &document;

        for (const auto& token : key.getTokens())
        {
            auto* object = current->getDynamicObject();

            if (object == nullptr)
                return nullptr;

            current = object->getProperties().getVarPointer (token);

            if (current == nullptr)
                return nullptr;
        }

        return current;
    }

    /** The first four elements of a layout entry, or nothing when the value is not an
        array of at least four elements or one of them is not a finite number. */
    std::optional<juce::Rectangle<float>> layoutEntry (const juce::var& value)
    {
        const auto* array = value.getArray();

        if (array == nullptr || array->size() < 4)
            return std::nullopt;

        float xywh[4] {};

        for (int i = 0; i < 4; ++i)
        {
            const auto number = descriptionFloat (array->getReference (i), maxLayoutMagnitude);

            if (! number.has_value())
                return std::nullopt;

            xywh[i] = *number;
        }

        return juce::Rectangle<float> (xywh[0], xywh[1], xywh[2], xywh[3]);
    }

    const ArtKey& glyphOrderKey()
    {
        // A function-local static is built on the first call, so later lookups reuse the split
        // path.
        static const ArtKey key ("glyphs.order");
        return key;
    }

    const ArtKey& knobStartKey()
    {
        static const ArtKey key ("knob.startDegrees");
        return key;
    }

    const ArtKey& knobEndKey()
    {
        static const ArtKey key ("knob.endDegrees");
        return key;
    }
}

void ArtDescription::addDocument (const juce::var& document)
{
    if (document.getDynamicObject() != nullptr)
        documents.push_back (document);
}

juce::var ArtDescription::lookup (const juce::String& dottedPath) const
{
    return lookup (ArtKey (dottedPath));
}

juce::var ArtDescription::lookup (const ArtKey& key) const
{
    if (! key.isUsable())
        return {};

    // With documents A then B, a path found in both comes from B, and one that B lacks or sets to
    // null comes from A.
    for (auto it = documents.rbegin(); it != documents.rend(); ++it)
        if (const auto* value = findIn (*it, key))
            if (! value->isVoid()) // a JSON null never hides an earlier document's value
                return *value;

    return {};
}

juce::Rectangle<float> ArtDescription::layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const
{
    return layoutRect (ArtKey::layout (name), fallback);
}

juce::Rectangle<float> ArtDescription::layoutRect (const ArtKey& layoutKey, juce::Rectangle<float> fallback) const
{
    return layoutEntry (lookup (layoutKey)).value_or (fallback);
}

bool ArtDescription::hasLayout (const juce::String& name) const
{
    return hasLayout (ArtKey::layout (name));
}

bool ArtDescription::hasLayout (const ArtKey& layoutKey) const
{
    return layoutEntry (lookup (layoutKey)).has_value();
}

int ArtDescription::frameCount (const juce::String& layerName, int fallback) const
{
    return frameCount (ArtKey::frames (layerName), fallback);
}

int ArtDescription::frameCount (const ArtKey& framesKey, int fallback) const
{
    const auto value = lookup (framesKey);

    if (value.isVoid())
        return fallback;

    // A count that reads as 0 or -3 becomes 1, whereas an unreadable one gives the fallback, which
    // is returned as passed.
    const auto count = descriptionInt (value);
    return count.has_value() ? juce::jmax (1, *count) : fallback;
}

juce::String ArtDescription::glyphOrder (const juce::String& fallback) const
{
    const auto value = lookup (glyphOrderKey());
    return value.isVoid() ? fallback : value.toString();
}

std::pair<float, float> ArtDescription::knobAngleRange (std::pair<float, float> fallback) const
{
    const auto startDegrees = lookup (knobStartKey());
    const auto endDegrees = lookup (knobEndKey());

    // One angle alone is not paired with half of the fallback; both must be present and readable.
    if (startDegrees.isVoid() || endDegrees.isVoid())
        return fallback;

    // Whole turns beyond a few hundred mean nothing to a knob; the limit keeps the
    // conversion to radians finite.
    constexpr float degreeLimit = 1.0e6f;
    const auto startValue = descriptionFloat (startDegrees, degreeLimit);
    const auto endValue = descriptionFloat (endDegrees, degreeLimit);

    if (! startValue.has_value() || ! endValue.has_value())
        return fallback;

    // The factor is pi / 180, so -135 and 135 degrees give about -2.356 and 2.356. An end below
    // its start is raised to it: 90 and 30 give an empty range at about 1.571.
    const float start = *startValue * 0.017453292f;
    const float end = *endValue * 0.017453292f;
    return { start, juce::jmax (start, end) };
}

} // namespace zr
