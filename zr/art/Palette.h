/*
 * Holds the colours as opaque ARGB values, inline so that all files including them share one
 * object per colour.
 */
#pragma once

#include "zr/JuceModules.h"

namespace zr
{

/** The library's named colours, shared by everything it draws. */
struct Palette
{
    // Also the text colour on accent fills, such as lit buttons and highlighted menu rows, so it
    // must contrast with accent.
    static inline const juce::Colour background { 0xff1f1d1bu };
    static inline const juce::Colour surface { 0xff2a2724u };
    static inline const juce::Colour outline { 0xff4a453fu };
    static inline const juce::Colour text { 0xfff2e9dcu };
    static inline const juce::Colour textDim { 0xff9a918au };
    static inline const juce::Colour accent { 0xffff7a3du };
    static inline const juce::Colour accentDeep { 0xff8a4a2au };
    static inline const juce::Colour green { 0xff7ed07eu };
    static inline const juce::Colour amber { 0xffffc857u };
};

} // namespace zr
