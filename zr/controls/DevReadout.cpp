/*
 * The constructor turns off visibility, mouse input and accessibility; painting is empty.
 */
#include "zr/controls/DevReadout.h"

namespace zr
{

DevReadout::DevReadout()
{
    setInterceptsMouseClicks (false, false);
    setAccessible (false);
    setVisible (false);
}

void DevReadout::paint (juce::Graphics&)
{
}

} // namespace zr
