#pragma once

#include "zr/art/ArtKey.h"

#include <utility>
#include <vector>

namespace zr
{

/** The merged art description: parsed JSON documents in load order, shared defaults
    first and a product's own documents after them, so a later document wins path by
    path. Copies share the JSON objects. */
class ArtDescription
{
public:
    /** Appends a document; anything that is not a JSON object is ignored. */
    void addDocument (const juce::var& document);
    int getNumDocuments() const noexcept { return (int) documents.size(); }

    /** The value at a dotted path from the last document that has a non-void value there,
        or void. */
    juce::var lookup (const juce::String& dottedPath) const;
    juce::var lookup (const ArtKey& key) const;

    /** "layout.<name>" as x, y, width, height, or the fallback when it is not an array
        of at least four elements. */
    juce::Rectangle<float> layoutRect (const juce::String& name, juce::Rectangle<float> fallback) const;
    juce::Rectangle<float> layoutRect (const ArtKey& layoutKey, juce::Rectangle<float> fallback) const;

    bool hasLayout (const juce::String& name) const;
    bool hasLayout (const ArtKey& layoutKey) const;

    /** "frames.<layer>" raised to at least 1, or the fallback when absent. */
    int frameCount (const juce::String& layerName, int fallback) const;
    int frameCount (const ArtKey& framesKey, int fallback) const;

    /** "glyphs.order", or the fallback when absent. */
    juce::String glyphOrder (const juce::String& fallback) const;

    /** The art knobs' rotary range in radians from "knob.startDegrees" and
        "knob.endDegrees" (the end never below the start), or the fallback. */
    std::pair<float, float> knobAngleRange (std::pair<float, float> fallback) const;

private:
    std::vector<juce::var> documents;
};

} // namespace zr
