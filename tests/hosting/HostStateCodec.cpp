/*
 * Reads and rewrites the plug-in's chunk inside a host state through pairs of lambdas, one pair
 * per format. The VST3 pair unpacks and packs XML. The LV2 pair works on the Turtle as plain text:
 * one helper finds the quoted literal, which is then either decoded or replaced. Reading yields an
 * empty block when no chunk is found.
 */
#include "HostStateCodec.h"

StateCodec vst3StateCodec()
{
    StateCodec codec;
    codec.chunkOf = [] (const juce::MemoryBlock& hostState) {
        juce::MemoryBlock chunk;
        if (const auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), static_cast<int> (hostState.getSize())))
            if (const auto* component = xml->getChildByName ("IComponent"))
                chunk.fromBase64Encoding (component->getAllSubText());
        return chunk;
    };
    // The given host state is ignored: the result is a new document holding nothing but the
    // component's chunk.
    codec.withChunk = [] (const juce::MemoryBlock&, const juce::MemoryBlock& chunk) {
        juce::XmlElement state ("VST3PluginState");
        state.createNewChildElement ("IComponent")->addTextElement (chunk.toBase64Encoding());
        juce::MemoryBlock result;
        juce::AudioProcessor::copyXmlToBinary (state, result);
        return result;
    };
    return codec;
}

namespace
{
// The quoted base-64 literal of the plug-in's state property: start and end of its text.
juce::Range<int> lv2ChunkLiteral (const juce::String& turtle)
{
    const int property = turtle.indexOf ("StateString>");
    // In `StateString> "3.abc"` the quotes stand at 13 and 19, giving the range 14 to 19 without
    // them. Base-64 text holds no quote, so the next one closes it.
    const int open = property < 0 ? -1 : turtle.indexOfChar (property, '"');
    const int close = open < 0 ? -1 : turtle.indexOfChar (open + 1, '"');
    return close < 0 ? juce::Range<int>() : juce::Range<int> (open + 1, close);
}
} // namespace

StateCodec lv2StateCodec()
{
    StateCodec codec;
    codec.chunkOf = [] (const juce::MemoryBlock& hostState) {
        const auto turtle = hostState.toString();
        juce::MemoryBlock chunk;
        const auto literal = lv2ChunkLiteral (turtle);
        if (! literal.isEmpty())
            chunk.fromBase64Encoding (turtle.substring (literal.getStart(), literal.getEnd()));
        return chunk;
    };
    codec.withChunk = [] (const juce::MemoryBlock& hostState, const juce::MemoryBlock& chunk) {
        return lv2WithStateString (hostState, chunk.toBase64Encoding());
    };
    return codec;
}

juce::MemoryBlock lv2WithStateString (const juce::MemoryBlock& hostState, const juce::String& text)
{
    auto turtle = hostState.toString();
    const auto literal = lv2ChunkLiteral (turtle);
    // The literal's range counts in the unedited text, so this replacement comes before the port
    // entry is looked up and cut.
    turtle = turtle.replaceSection (literal.getStart(), literal.getLength(), text);

    // The knob's entry in the list of port values: "[ lv2:symbol "plim" ; pset:value v ]"
    // with the separator before or after it.
    const int symbol = turtle.indexOf ("lv2:symbol \"plim\"");
    if (symbol >= 0)
    {
        int start = turtle.substring (0, symbol).lastIndexOfChar ('[');
        int end = turtle.indexOfChar (symbol, ']') + 1;
        // One separator goes with the entry, so the list stays well formed: from `[a] , [plim] ,
        // [b]` the comma before it is cut and the one after remains.
        if (turtle.substring (0, start).trimEnd().endsWithChar (','))
            start = turtle.substring (0, start).trimEnd().length() - 1;
        else if (turtle.substring (end).trimStart().startsWithChar (','))
            end = turtle.indexOfChar (end, ',') + 1;
        turtle = turtle.replaceSection (start, end - start, {});
    }
    return juce::MemoryBlock (turtle.toRawUTF8(), turtle.getNumBytesAsUTF8());
}
