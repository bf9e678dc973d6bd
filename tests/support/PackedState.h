#pragma once

#include <JuceHeader.h>

// Saved states written by hand in the framework's packed XML form (magic number,
// length, text, zero byte): the framework's own XML parser would overflow on the
// deeply nested texts the state tests are about.
inline juce::MemoryBlock packedXmlText (const juce::String& text)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (text.getNumBytesAsUTF8() + 1));
    out.write (text.toRawUTF8(), text.getNumBytesAsUTF8() + 1);
    return blob;
}

// A "STATE" tree whose knob entry (value 80) follows a chain of nested elements.
inline juce::MemoryBlock deeplyNestedState (int levels)
{
    juce::String text ("<STATE>");
    text.preallocateBytes (static_cast<size_t> (levels) * 7 + 64);
    for (int i = 0; i < levels; ++i)
        text << "<a>";
    for (int i = 0; i < levels; ++i)
        text << "</a>";
    return packedXmlText (text + R"(<PARAM id="plim" value="80"/></STATE>)");
}
