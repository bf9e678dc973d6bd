#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** The component property under which a control keeps the host index of the parameter
    it edits ("zrControlParameterIndex"); the editor base reads it for the host. */
const juce::Identifier& controlParameterIndexKey();

} // namespace zr
