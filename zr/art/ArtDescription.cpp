#include "zr/art/ArtDescription.h"

namespace zr
{

namespace
{
    const juce::var* findIn (const juce::var& document, const ArtKey& key)
    {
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

    bool isLayoutEntry (const juce::var& value)
    {
        const auto* array = value.getArray();
        return array != nullptr && array->size() >= 4;
    }

    const ArtKey& glyphOrderKey()
    {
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
    const auto value = lookup (layoutKey);

    if (! isLayoutEntry (value))
        return fallback;

    return { (float) value[0], (float) value[1], (float) value[2], (float) value[3] };
}

bool ArtDescription::hasLayout (const juce::String& name) const
{
    return hasLayout (ArtKey::layout (name));
}

bool ArtDescription::hasLayout (const ArtKey& layoutKey) const
{
    return isLayoutEntry (lookup (layoutKey));
}

int ArtDescription::frameCount (const juce::String& layerName, int fallback) const
{
    return frameCount (ArtKey::frames (layerName), fallback);
}

int ArtDescription::frameCount (const ArtKey& framesKey, int fallback) const
{
    const auto value = lookup (framesKey);
    return value.isVoid() ? fallback : juce::jmax (1, (int) value);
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

    if (startDegrees.isVoid() || endDegrees.isVoid())
        return fallback;

    const float start = (float) startDegrees * 0.017453292f;
    const float end = (float) endDegrees * 0.017453292f;
    return { start, juce::jmax (start, end) };
}

} // namespace zr
