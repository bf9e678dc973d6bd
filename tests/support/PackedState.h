#pragma once

#include <JuceHeader.h>

#include <string>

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

// Raw bytes in the packed form, with the length field as given: hostile states
// carry bytes and lengths that no juce::String would.
inline juce::MemoryBlock packedXmlBytes (const std::string& text, juce::uint32 declaredLength)
{
    juce::MemoryBlock blob;
    juce::MemoryOutputStream out (blob, false);
    out.writeInt (0x21324356);
    out.writeInt (static_cast<int> (declaredLength));
    out.write (text.data(), text.size());
    return blob;
}

inline juce::MemoryBlock packedXmlBytes (const std::string& text)
{
    return packedXmlBytes (text, static_cast<juce::uint32> (text.size()));
}

// A valid knob entry (value 80), then elements whose "<" is the overlong UTF-8
// pair C0 BC: a byte count sees no tags, the framework's parser nests them all.
inline juce::MemoryBlock overlongNestedState (int levels)
{
    std::string text (R"(<STATE><PARAM id="plim" value="80"/>)");
    text.reserve (text.size() + static_cast<size_t> (levels) * 4 + 16);
    for (int i = 0; i < levels; ++i)
        text += "\xC0\xBC"
                "a>";
    return packedXmlBytes (text + std::string (1, '\0'));
}

// 42 bytes: a value cut off by a four-byte UTF-8 lead before the terminator; the
// framework's parser decodes past the end of the text.
inline juce::MemoryBlock leadByteBeforeTheEndState()
{
    return packedXmlBytes (std::string (R"(<STATE><PARAM id="plim" value="5)") + "\xF1" + std::string (1, '\0'));
}
