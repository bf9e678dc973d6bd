#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** A dotted description path split once into identifiers, so that code which asks the
    same question on every paint does not split and intern the path each time. */
class ArtKey
{
public:
    ArtKey() = default;
    explicit ArtKey (const juce::String& dottedPath);

    /** "layout." followed by the name. */
    static ArtKey layout (const juce::String& name);
    /** "frames." followed by the layer name. */
    static ArtKey frames (const juce::String& layerName);

    /** False when the path has an empty token, which no object can have. */
    bool isUsable() const noexcept { return usable; }
    const juce::Array<juce::Identifier>& getTokens() const noexcept { return tokens; }

private:
    juce::Array<juce::Identifier> tokens;
    bool usable = false;
};

} // namespace zr
