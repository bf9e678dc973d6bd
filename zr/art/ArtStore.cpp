/*
 * Builds the store from a resource table: JSON texts go into the merged description and PNG
 * pictures into layers keyed by stem, one slot per density. forEachResource filters the table for
 * both, and passes on only resources with a parsed name, the wanted extension and some bytes.
 * Layers keep pointers to the source's bytes, and decoding is left to the layer.
 */
#include "zr/art/ArtStore.h"

#include "zr/art/DescriptionText.h"
#include "zr/art/ResourceName.h"

namespace zr
{

namespace
{
    template <typename Visit>
    void forEachResource (const ArtSource& source, const char* extension, Visit&& visit)
    {
        if (source.names == nullptr || ! source.fetch)
            return;

        for (int i = 0; i < source.count; ++i)
        {
            const auto parsed = parseResourceName (source.names[i]);

            if (! parsed.has_value() || parsed->extension != extension)
                continue;

            int size = 0;
            const char* data = source.fetch (source.names[i], size);

            if (data != nullptr && size > 0)
                visit (*parsed, data, size);
        }
    }
}

ArtStore::ArtStore (const ArtSource& source)
{
    // The table is walked once per stem, so "common" is added before "art" whatever the table
    // order, and art values override common ones.
    addDescriptions (source, "common");
    addDescriptions (source, "art");
    addPictures (source);
}

void ArtStore::addDescriptions (const ArtSource& source, const char* stem)
{
    forEachResource (source, "json", [this, stem] (const ResourceName& name, const char* data, int size) {
        if (name.stem == stem)
            artDescription.addDocument (parseDescriptionText (data, (size_t) size));
    });
}

void ArtStore::addPictures (const ArtSource& source)
{
    forEachResource (source, "png", [this] (const ResourceName& name, const char* data, int size) {
        auto& layer = layers[name.stem];

        if (layer == nullptr)
            layer = std::make_unique<ArtLayer>();

        auto& slot = layer->variants[(size_t) name.density - 1];
        slot.data = data; // a later registration of the same stem and density wins
        slot.size = size;
        slot.image = {};
        layer->maxScale = juce::jmax (layer->maxScale, name.density);
    });
}

const ArtLayer* ArtStore::findLayer (const juce::String& stem) const
{
    const auto it = layers.find (std::string_view (stem.toRawUTF8()));

    if (it == layers.end() || it->second->maxScale == 0)
        return nullptr;

    // The store owns the layer, so the pointer is good only while the store lives.
    return it->second.get();
}

} // namespace zr
