/*
 * Splits a dotted path into identifiers; one empty token, as in "a..b" or "knob.", makes the whole
 * key unusable.
 */
#include "zr/art/ArtKey.h"

namespace zr
{

ArtKey::ArtKey (const juce::String& dottedPath)
{
    usable = true;
    auto start = dottedPath.getCharPointer();

    for (;;)
    {
        auto end = start;

        while (! end.isEmpty() && *end != '.')
            ++end;

        if (end == start)
            usable = false; // an empty token; identifiers cannot be empty
        else
            tokens.add (juce::Identifier (start, end));

        if (end.isEmpty())
            break;

        start = end + 1;
    }

    // Tokens gathered before or after the empty one are dropped, so an unusable key never carries
    // a partial path.
    if (! usable)
        tokens.clear();
}

ArtKey ArtKey::layout (const juce::String& name)
{
    return ArtKey ("layout." + name);
}

ArtKey ArtKey::frames (const juce::String& layerName)
{
    return ArtKey ("frames." + layerName);
}

} // namespace zr
