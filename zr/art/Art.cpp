#include "zr/art/Art.h"

namespace zr
{

Art::Art (const ArtStore& artStore)
    : knob (artStore.findLayer ("knob")),
      toggle (artStore.findLayer ("toggle")),
      button (artStore.findLayer ("button")),
      lamp (artStore.findLayer ("lamp")),
      bezel (artStore.findLayer ("bezel")),
      glyphs (artStore.findLayer ("glyphs")),
      panel (artStore.findLayer ("panel")),
      lettering (artStore.findLayer ("lettering")),
      selector (artStore.findLayer ("selector")),
      description (artStore.description()),
      store (&artStore)
{
}

const ArtLayer* Art::findLayer (const juce::String& stem) const
{
    return store != nullptr ? store->findLayer (stem) : nullptr;
}

float Art::pixelScale (const juce::Graphics& g) const
{
    return g.getInternalContext().getPhysicalPixelScaleFactor() * zoom;
}

} // namespace zr
