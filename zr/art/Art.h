#pragma once

#include "zr/art/ArtStore.h"

namespace zr
{

/** An editor's handle on the shared art: the well-known layers, a copy of the
    description, the store and the editor's design-to-component zoom. */
struct Art
{
    /** An empty handle: no store, no layers, zoom 1; drawing through it takes the fallbacks. */
    Art() = default;
    explicit Art (const ArtStore& artStore);

    /** The store's layer of that stem, or null, also when none of its pictures decodes.
        The well-known layers below follow the same rule. */
    const ArtLayer* findLayer (const juce::String& stem) const;

    /** Physical pixels per design pixel for this context: the context's own pixel scale
        times the zoom. Every art drawing call passes this. */
    float pixelScale (const juce::Graphics& g) const;

    const ArtLayer* knob = nullptr;
    const ArtLayer* toggle = nullptr;
    const ArtLayer* button = nullptr;
    const ArtLayer* lamp = nullptr;
    const ArtLayer* bezel = nullptr;
    const ArtLayer* glyphs = nullptr;
    const ArtLayer* panel = nullptr;
    const ArtLayer* lettering = nullptr;
    const ArtLayer* selector = nullptr;

    ArtDescription description;
    const ArtStore* store = nullptr;
    float zoom = 1.0f;
};

} // namespace zr
