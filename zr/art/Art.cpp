#include "zr/art/Art.h"

namespace zr
{

namespace
{
    // A layer whose pictures do not decode is no layer: every control then takes its
    // plain path in full rather than half an art path.
    const ArtLayer* ifDecodes (const ArtLayer* layer)
    {
        return layer != nullptr && layer->decodes() ? layer : nullptr;
    }
}

Art::Art (const ArtStore& artStore)
    : knob (ifDecodes (artStore.findLayer ("knob"))),
      toggle (ifDecodes (artStore.findLayer ("toggle"))),
      button (ifDecodes (artStore.findLayer ("button"))),
      lamp (ifDecodes (artStore.findLayer ("lamp"))),
      bezel (ifDecodes (artStore.findLayer ("bezel"))),
      glyphs (ifDecodes (artStore.findLayer ("glyphs"))),
      panel (ifDecodes (artStore.findLayer ("panel"))),
      lettering (ifDecodes (artStore.findLayer ("lettering"))),
      selector (ifDecodes (artStore.findLayer ("selector"))),
      description (artStore.description()),
      store (&artStore)
{
}

const ArtLayer* Art::findLayer (const juce::String& stem) const
{
    return store != nullptr ? ifDecodes (store->findLayer (stem)) : nullptr;
}

float Art::pixelScale (const juce::Graphics& g) const
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() * zoom;
}

} // namespace zr
