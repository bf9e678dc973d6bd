#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** The library's regular font at a height, in the default typeface. */
juce::Font plainFont (float height);

/** The same in bold. */
juce::Font boldFont (float height);

} // namespace zr
