#include "zr/art/Fonts.h"

namespace zr
{

// The one place that says how the library's fonts are made on this framework version.
juce::Font plainFont (float height)
{
    return juce::Font (height, juce::Font::plain);
}

juce::Font boldFont (float height)
{
    return juce::Font (height, juce::Font::bold);
}

} // namespace zr
