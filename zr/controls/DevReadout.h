#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** A slot for a line of diagnostic text over a face, for developers' own builds. In a
    release build it stays hidden, lets every mouse event through, is skipped by screen
    readers and draws nothing. */
class DevReadout : public juce::Component
{
public:
    DevReadout();

    void paint (juce::Graphics&) override;

    juce::String text;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DevReadout)
};

} // namespace zr
