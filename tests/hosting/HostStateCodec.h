#pragma once

#include <JuceHeader.h>

// How the framework's hosts carry a plug-in's own state chunk inside the state
// they hand out, so tests can damage exactly what the plug-in will read.
struct StateCodec
{
    // The plug-in's chunk inside a host state; empty when it cannot be found.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostState)> chunkOf;
    // The host state with its chunk replaced.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk)> withChunk;
};

// VST3: packed XML whose "IComponent" child holds the component's chunk in base 64.
StateCodec vst3StateCodec();
// LV2: a Turtle state whose plug-in property is the chunk as a base-64 string.
StateCodec lv2StateCodec();
// The LV2 host state with the plug-in's state string replaced by `text` as it stands, and
// without the knob's port value, so that only the plug-in's own state speaks for it (as in
// states saved before the knob was a port).
juce::MemoryBlock lv2WithStateString (const juce::MemoryBlock& hostState, const juce::String& text);
