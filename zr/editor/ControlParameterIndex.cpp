/*
 * Builds the shared property name once, on the first call.
 */
#include "zr/editor/ControlParameterIndex.h"

namespace zr
{

const juce::Identifier& controlParameterIndexKey()
{
    static const juce::Identifier key ("zrControlParameterIndex");
    return key;
}

} // namespace zr
