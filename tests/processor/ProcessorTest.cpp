/*
 * Drives PlimProcessor through the calls a host makes, without a host: parameter text, saved
 * states, bus layouts, latency, audio blocks, meters and the editor. The state tests put the knob
 * at a known value, restore a blob and read the knob back, so an unchanged value shows that the
 * blob was refused. The audio tests call prepareToPlay before the first block and then look at the
 * buffer or at the meters, whose block count the test holds and passes to take. Tests build their
 * own processors, so they can run in any order.
 */
#include "plugin/PlimProcessor.h"

#include "PackedState.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace
{
void setKnob (PlimProcessor& p, float value)
{
    p.knob() = value;
}

// What the state holds, before the processor's own clamp.
float knobValue (PlimProcessor& p)
{
    return p.knob().get();
}

// Packs XML the way the framework packs a state. Text that does not parse gives an empty blob,
// which a refusal test would accept for the wrong reason, so pass well-formed XML only; broken
// text goes through packedXmlBytes.
juce::MemoryBlock stateBlob (const juce::String& xmlText)
{
    juce::MemoryBlock blob;
    const auto xml = juce::parseXML (xmlText);
    if (xml != nullptr)
        juce::AudioProcessor::copyXmlToBinary (*xml, blob);
    return blob;
}

void restore (PlimProcessor& p, const juce::MemoryBlock& blob)
{
    p.setStateInformation (blob.getData(), static_cast<int> (blob.getSize()));
}

// Adds one bus a side even for a disabled set, so such a layout has a bus without channels, unlike
// a layout that has no bus at all.
juce::AudioProcessor::BusesLayout layoutOf (const juce::AudioChannelSet& in, const juce::AudioChannelSet& out)
{
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}
} // namespace

TEST (ProcessorParameter, HasTheOneKnobWithItsRangeAndDefault)
{
    PlimProcessor p;
    // The bypass is not a parameter of the processor, which agrees with the null
    // getBypassParameter checked further down.
    ASSERT_EQ (p.getParameters().size(), 1);

    juce::RangedAudioParameter& parameter = p.knob();
    // Hosts and saved states know it by this ID, in the tree as well.
    EXPECT_EQ (parameter.getParameterID(), "plim");
    // Compares addresses: the tree must hand out the very object that knob() returns, not a second
    // one with the same ID.
    EXPECT_EQ (p.parameters.getParameter ("plim"), &parameter);
    EXPECT_EQ (parameter.getName (100), "Plim");
    EXPECT_EQ (parameter.getLabel(), "");
    EXPECT_EQ (parameter.getNormalisableRange().start, 0.0f);
    EXPECT_EQ (parameter.getNormalisableRange().end, 100.0f);
    EXPECT_FLOAT_EQ (parameter.getNormalisableRange().interval, 0.1f);
    EXPECT_FLOAT_EQ (parameter.getNormalisableRange().skew, 1.0f);
    // The default is kept normalised, so it is converted back first: 0.3 of the linear range from
    // 0 to 100 is 30.
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getDefaultValue()), 30.0f);
    EXPECT_TRUE (parameter.isAutomatable());
    EXPECT_FALSE (parameter.isMetaParameter());
    EXPECT_EQ (parameter.getCategory(), juce::AudioProcessorParameter::genericParameter);

    EXPECT_FLOAT_EQ (knobValue (p), 30.0f);
    EXPECT_EQ (parameter.getCurrentValueAsText(), "30");
}

TEST (ProcessorParameter, TextRoundsToTheNearestIntegerWithHalvesToEven)
{
    struct Case
    {
        float value;
        const char* text;
    };
    // Past the range and not a number: what a host can send shows as the value the engine uses.
    constexpr float inf = std::numeric_limits<float>::infinity();
    // The halves come in pairs: 42.5 and 54.5 go down to 42 and 54, while 43.5 and 55.5 go up to
    // 44 and 56. Rounding halves up would fail the first pair and 0.5. Finite values past an end
    // show that end, but NaN and both infinities show the default of 30.
    const Case cases[] = { { 30.0f, "30" }, { 42.5f, "42" }, { 43.5f, "44" }, { 99.96f, "100" }, { 55.5f, "56" }, { 54.5f, "54" }, { 0.0f, "0" }, { 0.4f, "0" }, { 0.5f, "0" }, { 100.0f, "100" }, { -3.0f, "0" }, { 250.0f, "100" }, { 1.0e30f, "100" }, { -1.0e30f, "0" }, { std::numeric_limits<float>::quiet_NaN(), "30" }, { inf, "30" }, { -inf, "30" } };

    PlimProcessor p;
    juce::RangedAudioParameter& parameter = p.knob();
    for (const auto& c : cases)
    {
        EXPECT_EQ (PlimProcessor::valueToText (c.value), c.text) << c.value;
        // The same text through the parameter, whatever the length the host asks for
        // (an infinite value becomes an end of the range on the way there).
        if (std::isfinite (c.value))
        {
            // A length of 2 is shorter than "100", so this also shows that the text is not cut to
            // the requested length.
            EXPECT_EQ (parameter.getText (parameter.convertTo0to1 (c.value), 2), c.text) << c.value;
        }
    }

    // Text to value is the framework's: plain numbers parse.
    EXPECT_FLOAT_EQ (parameter.convertFrom0to1 (parameter.getValueForText ("64")), 64.0f);
}

TEST (ProcessorParameter, TextOfAnyNormalisedValueIsAKnobNumber)
{
    // What a host hands the parameter as a normalised value, in range or not.
    PlimProcessor p;
    juce::RangedAudioParameter& parameter = p.knob();
    for (const float normalised : { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(), -0.5f, 1.5f, 0.0f, 1.0f })
    {
        const auto text = parameter.getText (normalised, 100);
        // No exact text is expected, only digits that make a number from 0 to 100, so a minus
        // sign, a decimal point, "nan" or "inf" would fail.
        EXPECT_TRUE (text.containsOnly ("0123456789") && text.getIntValue() >= 0 && text.getIntValue() <= 100)
            << normalised << " shows as " << text;
    }
}

TEST (ProcessorState, RoundTripsThroughAnotherInstance)
{
    PlimProcessor a, b;
    // Not the default of 30, so b can only have got this value from the blob.
    setKnob (a, 55.5f);

    juce::MemoryBlock blob;
    a.getStateInformation (blob);
    restore (b, blob);

    EXPECT_FLOAT_EQ (knobValue (b), 55.5f);
    EXPECT_EQ (b.knob().getCurrentValueAsText(), "56");
}

TEST (ProcessorState, IsThePackedStateTreeWithOneParam)
{
    PlimProcessor p;
    setKnob (p, 72.3f);
    juce::MemoryBlock blob;
    p.getStateInformation (blob);

    // The two 4-byte integers in front and the closing zero byte take nine bytes, so anything
    // above that means there is text.
    ASSERT_GT (blob.getSize(), 9u);
    EXPECT_EQ (juce::ByteOrder::littleEndianInt (blob.getData()), 0x21324356u);

    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), static_cast<int> (blob.getSize()));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "STATE");
    ASSERT_EQ (xml->getNumChildElements(), 1);
    const auto* param = xml->getChildElement (0);
    EXPECT_EQ (param->getTagName(), "PARAM");
    EXPECT_EQ (param->getStringAttribute ("id"), "plim");
    // 72.3 has no exact float and comes back from the text as a double, hence the tolerance.
    EXPECT_NEAR (param->getDoubleAttribute ("value"), 72.3, 1e-4);
}

TEST (ProcessorState, ForeignOrBrokenBlobsLeaveTheKnobAlone)
{
    // A fixed seed gives the same noise on each run, so a failure can be repeated.
    juce::Random random (1234);
    juce::MemoryBlock noise (512);
    random.fillBitsRandomly (noise.getData(), noise.getSize());

    juce::MemoryBlock lyingLength;
    {
        // The false makes the stream start at the beginning of the block instead of appending. The
        // inner scope matters: the stream brings the block to its final size when it is destroyed,
        // before the block is copied into the cases.
        juce::MemoryOutputStream out (lyingLength, false);
        out.writeInt (0x21324356);
        out.writeInt (0x7fffffff); // claims far more text than follows
        out.writeString ("<STATE><PARAM id=\"plim\" value=\"80\"/>");
    }

    juce::MemoryBlock truncated = stateBlob (R"(<STATE><PARAM id="plim" value="80"/></STATE>)");
    // Half the blob still has the whole header, whose length now reaches past the end, while the
    // closing tags are gone.
    truncated.setSize (truncated.getSize() / 2);

    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
    };
    // The blobs that name a value carry 80 and the knob starts at 42, so 42 afterwards shows that
    // nothing got through. The 45 bytes of plain XML are its 44 characters and the terminator.
    const Case cases[] = {
        { "empty", {} },
        { "random bytes", noise },
        { "other root tag", stateBlob (R"(<OTHER><PARAM id="plim" value="80"/></OTHER>)") },
        { "plain XML without the packing", juce::MemoryBlock ("<STATE><PARAM id=\"plim\" value=\"80\"/></STATE>", 45) },
        { "length past the end", lyingLength },
        { "truncated", truncated },
    };

    for (const auto& c : cases)
    {
        PlimProcessor p;
        setKnob (p, 42.0f);
        restore (p, c.blob);
        EXPECT_FLOAT_EQ (knobValue (p), 42.0f) << c.name;
    }

    // Neither a null pointer with a positive size nor a real pointer with a negative size may be
    // read. The knob of this new processor was never set, so untouched means 30 here.
    PlimProcessor p;
    p.setStateInformation (nullptr, 100);
    p.setStateInformation (noise.getData(), -5);
    EXPECT_FLOAT_EQ (knobValue (p), 30.0f);
}

TEST (ProcessorState, StoredValuesOutsideTheRangeStayUsable)
{
    struct Case
    {
        const char* value;
        float expected;
    };
    // These states are taken, not refused, and only the value is corrected: 150 and -20 go to the
    // nearer end of the range, while "nan" and "inf" give the default of 30. Infinity does not
    // count as a large number. 55.5 shows that a value in range passes unchanged.
    const Case cases[] = { { "150", 100.0f }, { "-20", 0.0f }, { "nan", 30.0f }, { "inf", 30.0f }, { "55.5", 55.5f } };

    for (const auto& c : cases)
    {
        PlimProcessor p;
        restore (p, stateBlob (juce::String (R"(<STATE><PARAM id="plim" value=")") + c.value + "\"/></STATE>"));
        const float value = knobValue (p);
        EXPECT_TRUE (std::isfinite (value)) << c.value;
        EXPECT_FLOAT_EQ (value, c.expected) << c.value;
    }
}

TEST (ProcessorLayouts, AcceptsMonoAndStereoOnBothSidesOnly)
{
    using Set = juce::AudioChannelSet;
    struct Case
    {
        Set in, out;
        bool accepted;
    };
    // A layout has to meet two conditions: the same set on both sides, and that set mono or
    // stereo. Mono to stereo fails the first although each side is allowed alone; 5.1 to 5.1 fails
    // the second although the sides match.
    const Case cases[] = {
        { Set::mono(), Set::mono(), true },
        { Set::stereo(), Set::stereo(), true },
        { Set::mono(), Set::stereo(), false },
        { Set::stereo(), Set::mono(), false },
        { Set::create5point1(), Set::create5point1(), false },
        { Set::quadraphonic(), Set::quadraphonic(), false },
        { Set::ambisonic (1), Set::ambisonic (1), false },
        { Set::disabled(), Set::stereo(), false },
        { Set::stereo(), Set::disabled(), false },
        { Set::disabled(), Set::disabled(), false },
    };

    PlimProcessor p;
    for (const auto& c : cases)
        EXPECT_EQ (p.checkBusesLayoutSupported (layoutOf (c.in, c.out)), c.accepted)
            << c.in.getDescription() << " -> " << c.out.getDescription();

    // Both bus lists are empty here, so the check must not count on a first bus being there.
    juce::AudioProcessor::BusesLayout noBuses;
    EXPECT_FALSE (p.checkBusesLayoutSupported (noBuses));
}

TEST (ProcessorAnswers, FixedAnswersToTheHost)
{
    PlimProcessor p;
    EXPECT_EQ (p.getName(), "Plim");
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_EQ (p.getProgramName (0), "Default");
    // With no bypass parameter, the framework's wrappers bypass through processBlockBypassed,
    // which is why that path is tested by itself below.
    EXPECT_EQ (p.getBypassParameter(), nullptr);
    EXPECT_FALSE (p.supportsDoublePrecisionProcessing());
    EXPECT_EQ (p.getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (p.getBus (false, 0)->getName(), "Output");
    // The layout before a host has asked for anything is stereo on both sides, and the processing
    // tests below rely on it.
    EXPECT_EQ (p.getMainBusNumInputChannels(), 2);
    EXPECT_EQ (p.getMainBusNumOutputChannels(), 2);
}

TEST (ProcessorPrepare, ReportsTheLookAheadAsLatency)
{
    struct Case
    {
        double rate;
        int latency;
    };
    // 1.5 ms in whole samples: 44100 * 0.0015 = 66.15 gives 66, 48000 gives 72 and 96000 gives
    // 144.
    const Case cases[] = { { 44100.0, 66 }, { 48000.0, 72 }, { 96000.0, 144 } };
    for (const auto& c : cases)
    {
        PlimProcessor p;
        EXPECT_EQ (p.getLatencySamples(), 66) << "before any prepare: 1.5 ms at the engine's default rate";
        p.prepareToPlay (c.rate, 512);
        EXPECT_EQ (p.getLatencySamples(), c.latency) << c.rate;
    }

    // Every prepare reports again, whatever came before.
    PlimProcessor p;
    // The rate goes down here, so the latency has to fall from 144 to 72; a report that could only
    // grow would fail.
    p.prepareToPlay (96000.0, 64);
    p.prepareToPlay (48000.0, 512);
    EXPECT_EQ (p.getLatencySamples(), 72);
}

TEST (ProcessorProcess, SilencesChannelsBeyondTheLayout)
{
    for (const bool bypassed : { false, true })
    {
        PlimProcessor p;
        p.prepareToPlay (48000.0, 256);
        // The layout is stereo, so channels 2 and 3 are beyond it. They are filled with 0.5 first,
        // so they can only read as silent if the processor clears them, on the normal and on the
        // bypassed path.
        juce::AudioBuffer<float> buffer (4, 256);
        for (int c = 0; c < 4; ++c)
            juce::FloatVectorOperations::fill (buffer.getWritePointer (c), 0.5f, 256);

        juce::MidiBuffer midi;
        if (bypassed)
            p.processBlockBypassed (buffer, midi);
        else
            p.processBlock (buffer, midi);

        EXPECT_EQ (buffer.getMagnitude (2, 0, 256), 0.0f) << bypassed;
        EXPECT_EQ (buffer.getMagnitude (3, 0, 256), 0.0f) << bypassed;
    }
}

TEST (ProcessorProcess, ToleratesBuffersWithFewerChannelsThanTheLayout)
{
    PlimProcessor p;
    p.prepareToPlay (48000.0, 64);
    // One channel where the layout has two: the processor has to go by the buffer's channel count,
    // not by the layout's.
    juce::AudioBuffer<float> buffer (1, 64);
    buffer.clear();
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    p.processBlockBypassed (buffer, midi);
    juce::AudioBuffer<float> empty;
    p.processBlock (empty, midi);
    // Bypassed blocks count, and so does the buffer without channels or samples.
    EXPECT_EQ (p.meters.blockCount(), 3);
}

TEST (ProcessorMeters, PublishesPeaksAndCountsBlocks)
{
    PlimProcessor p;
    p.prepareToPlay (48000.0, 128);
    // The reader keeps this count itself; take brings it up to the number of blocks processed so
    // far.
    std::int32_t seen = p.meters.blockCount();
    EXPECT_EQ (seen, 0);

    juce::AudioBuffer<float> buffer (2, 128);
    buffer.clear();
    // Negative and in the second channel, so 0.25 comes out only if the peak is taken from
    // absolute values over both channels.
    buffer.setSample (1, 40, -0.25f);
    juce::MidiBuffer midi;
    p.processBlock (buffer, midi);
    EXPECT_FLOAT_EQ (p.meters.take (seen).inputPeak, 0.25f);
    EXPECT_EQ (seen, 1);

    // A quieter block after the read reports its own peak; a louder peak is never lowered.
    buffer.clear();
    buffer.setSample (0, 3, 0.125f);
    p.processBlock (buffer, midi);
    buffer.clear();
    p.processBlock (buffer, midi);
    // Two blocks have passed since the last read, the second of them silent. The result is the
    // highest peak since that read: silence does not lower 0.125, and the 0.25 already read does
    // not come back.
    EXPECT_FLOAT_EQ (p.meters.take (seen).inputPeak, 0.125f);

    // Bypass clears the gain reduction and leaves the input peak alone.
    const auto hit = [&] {
        buffer.clear();
        buffer.setSample (0, 3, 0.5f);
        p.processBlock (buffer, midi);
    };
    hit();
    EXPECT_GT (p.meters.take (seen).grDb, 0.0f) << "a hit over the threshold";
    // There is no read between this hit and the bypassed block, so the next take covers both: the
    // gain reduction comes from the bypass, the peak from the hit.
    hit();
    p.processBlockBypassed (buffer, midi);
    const auto bypassed = p.meters.take (seen);
    EXPECT_EQ (bypassed.grDb, 0.0f);
    EXPECT_FLOAT_EQ (bypassed.inputPeak, 0.5f);
    // The count runs from the first block: one, then two, then one hit, then a hit and a bypassed
    // block make 6.
    EXPECT_EQ (seen, 6);
}

TEST (ProcessorProcess, BypassDelaysTheInputByTheReportedLatency)
{
    PlimProcessor p;
    p.prepareToPlay (48000.0, 100);
    const int latency = p.getLatencySamples();

    juce::Random random (7);
    const int total = 1000;
    juce::AudioBuffer<float> input (2, total), output (2, total);
    // Noise from -1 to 1 instead of a constant or a tone, so output shifted by a wrong number of
    // samples cannot match by chance.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            input.setSample (c, i, random.nextFloat() * 2.0f - 1.0f);

    juce::MidiBuffer midi;
    // The blocks are longer than the latency of 72 samples, so the first 72 samples of each block
    // after the first come from the block before it. The delay therefore has to carry over from
    // call to call.
    for (int pos = 0; pos < total; pos += 100)
    {
        juce::AudioBuffer<float> block (2, 100);
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, input, c, pos, 100);
        p.processBlockBypassed (block, midi);
        for (int c = 0; c < 2; ++c)
            output.copyFrom (c, pos, block, c, 0, 100);
    }

    // The comparison is exact, as bypassed audio may be delayed but not altered. Samples 0 to 71
    // are silent, and sample 72 equals input sample 0.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < total; ++i)
            ASSERT_EQ (output.getSample (c, i), i < latency ? 0.0f : input.getSample (c, i - latency)) << c << " " << i;
    std::int32_t seen = 0;
    const auto take = p.meters.take (seen);
    EXPECT_EQ (seen, 10);
    EXPECT_EQ (take.grDb, 0.0f);
}

TEST (ProcessorEditor, CreatesAnEditorTheCallerOwns)
{
    PlimProcessor p;
    // Declared after the processor, so it is destroyed first; an editor must not outlive its
    // processor.
    std::unique_ptr<juce::AudioProcessorEditor> editor (p.createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getAudioProcessor(), &p);
}

namespace
{
// Restores a state on a thread with the given stack, as a host's thread would.
class RestoreOnThread final : public juce::Thread
{
public:
    // The stack size has to reach the base class here, because it takes effect when the thread is
    // started.
    RestoreOnThread (PlimProcessor& p, const juce::MemoryBlock& blob, size_t stackBytes)
        : juce::Thread ("restore", stackBytes), processor (p), state (blob)
    {
    }

    void run() override { restore (processor, state); }

private:
    // Both members are references, so the processor and the blob must outlive the thread.
    PlimProcessor& processor;
    const juce::MemoryBlock& state;
};
} // namespace

TEST (ProcessorState, DeepNestingIsRefusedBeforeAnyParserRecurses)
{
    struct Case
    {
        const char* name;
        int levels;
        size_t stackBytes;
        float expected;
    };
    // The limit lies between 31 levels, which restore 80, and 32, which leave 42. In the deep
    // cases a parser that recursed would have about 280 bytes of stack a level (8 MB / 30000) or
    // 262 (1 MB / 4000), and running out would end the whole test program, not just fail a check.
    const Case cases[] = {
        { "30000 levels, 8 MB stack", 30000, 8u << 20, 42.0f },
        { "4000 levels, 1 MB stack", 4000, 1u << 20, 42.0f },
        { "just past the limit", 32, 1u << 20, 42.0f },
        { "at the limit", 31, 1u << 20, 80.0f },
        { "no nesting, 1 MB stack", 0, 1u << 20, 80.0f },
    };

    for (const auto& c : cases)
    {
        PlimProcessor p;
        setKnob (p, 42.0f);
        const auto blob = deeplyNestedState (c.levels);
        RestoreOnThread thread (p, blob, c.stackBytes);
        ASSERT_TRUE (thread.startThread()) << c.name;
        // The knob is read only after the thread has ended, so the two threads never use the
        // processor at once.
        ASSERT_TRUE (thread.waitForThreadToExit (60000)) << c.name;
        EXPECT_FLOAT_EQ (knobValue (p), c.expected) << c.name;
    }
}

TEST (ProcessorState, MutatedBlobsNeverLeaveTheKnobUnusable)
{
    // A fixed sample of damaged saves: bits flipped, bytes replaced, the length
    // field rewritten, cut short. Each leaves a knob in range (restored or kept).
    PlimProcessor source;
    setKnob (source, 64.5f);
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    // One processor takes all the damaged blobs in turn, so harm done by one restore could also
    // show in a later one. The knob goes back to 42 before each.
    PlimProcessor p;
    juce::Random random (20261221);
    for (int attempt = 0; attempt < 3000; ++attempt)
    {
        juce::MemoryBlock blob (valid);
        auto* bytes = static_cast<juce::uint8*> (blob.getData());
        const int size = static_cast<int> (blob.getSize());
        // The four kinds of damage take turns, 750 attempts each.
        switch (attempt % 4)
        {
            case 0:
                // Flips one to four bits. The same bit can be drawn twice, which undoes the
                // change, so some blobs may still be intact.
                for (int n = 1 + random.nextInt (4); --n >= 0;)
                    bytes[random.nextInt (size)] ^= static_cast<juce::uint8> (1 << random.nextInt (8));
                break;
            case 1:
                bytes[random.nextInt (size)] = static_cast<juce::uint8> (random.nextInt (256));
                break;
            case 2:
                // Bytes 4 to 7 hold the text length, right after the four bytes that mark the
                // format.
                for (int i = 4; i < 8; ++i)
                    bytes[i] = static_cast<juce::uint8> (random.nextInt (256));
                break;
            default:
                // The new size runs from 0 to size - 1, so at least one byte is lost and the blob
                // can end up empty.
                blob.setSize (static_cast<size_t> (random.nextInt (size)));
                break;
        }

        setKnob (p, 42.0f);
        restore (p, blob);
        const float value = knobValue (p);
        // Neither 42 nor 64.5 can be demanded: damage may leave a well-formed state with another
        // number. Flipping the lowest bit of the 6 in "64.5", for example, makes it "74.5".
        ASSERT_TRUE (std::isfinite (value) && value >= 0.0f && value <= 100.0f) << "attempt " << attempt << ": " << value;
    }
}

TEST (ProcessorState, TakesOnlyWhatItCanHaveWritten)
{
    // Each of these is refused before the framework's parser sees it, or taken
    // whole; the overlong and lead-byte states crash or over-read in that parser.
    const std::string entry = R"(<STATE><PARAM id="plim" value="80"/></STATE>)";
    // Built by count, because a literal "\0" would convert to an empty string and the terminator
    // would be missing.
    const std::string zero (1, '\0');
    struct Case
    {
        const char* name;
        juce::MemoryBlock blob;
        float knob; // after the restore; 42 where the state is refused
    };
    // entry.substr (7) is what follows the seven characters of <STATE>, so a byte can be put right
    // behind the root tag. A wrong length alone is no reason to refuse: one too short by the
    // terminator and one of 100000 both give 80, as the text is complete. The overlong length in
    // the earlier test is refused with a text that never closes its root.
    const Case cases[] = {
        { "overlong '<' (C0 BC), 99999 levels", overlongNestedState (99999), 42.0f },
        { "overlong '<', a single level", overlongNestedState (1), 42.0f },
        { "four-byte lead before the terminator (42 bytes)", leadByteBeforeTheEndState(), 42.0f },
        { "the same value closed, plain ASCII", packedXmlBytes (R"(<STATE><PARAM id="plim" value="5"/></STATE>)" + zero), 5.0f },
        { "valid UTF-8 in a value", packedXmlBytes ("<STATE><PARAM id=\"plim\" value=\"8\xC3\xA9\"/></STATE>" + zero), 42.0f },
        { "DEL in a value", packedXmlBytes ("<STATE><PARAM id=\"plim\" value=\"8\x7F\"/></STATE>" + zero), 42.0f },
        { "a control byte in the text", packedXmlBytes ("<STATE>\x01" + entry.substr (7) + zero), 42.0f },
        { "a zero byte inside, text after it", packedXmlBytes (entry.substr (0, 7) + zero + entry.substr (7) + zero), 42.0f },
        { "a quote left open", packedXmlBytes (R"(<STATE><PARAM id="plim" value="80)" + zero), 42.0f },
        { "a tag left open", packedXmlBytes (R"(<STATE><PARAM id="plim" value="80")" + zero), 42.0f },
        { "terminator counted in the length", packedXmlBytes (entry + zero), 80.0f },
        { "terminator left out", packedXmlBytes (entry), 80.0f },
        { "length short of the text's end", packedXmlBytes (entry + zero, static_cast<juce::uint32> (entry.size())), 80.0f },
        { "length past the blob's end", packedXmlBytes (entry + zero, 100000), 80.0f },
        { "line breaks and tabs of a hand-written save", packedXmlBytes ("<?xml version=\"1.0\"?>\r\n<STATE>\n\t<PARAM id=\"plim\" value=\"80\"/>\n</STATE>\n" + zero), 80.0f },
        { "a text with no element", packedXmlBytes ("<!-- -->" + zero), 42.0f },
    };

    for (const auto& c : cases)
    {
        PlimProcessor p;
        setKnob (p, 42.0f);
        restore (p, c.blob);
        // 42 doubles as the mark of a refusal, so no state that is meant to be taken may carry 42
        // itself.
        EXPECT_EQ (p.lastStateWasTaken(), c.knob != 42.0f) << c.name;
        EXPECT_FLOAT_EQ (knobValue (p), c.knob) << c.name;
    }
}

TEST (ProcessorState, SaysWhetherTheLastStateWasTaken)
{
    PlimProcessor source, p;
    juce::MemoryBlock valid;
    source.getStateInformation (valid);

    // The two fail at different stages: this one is not packed as a state at all, while the next
    // unpacks into proper XML with the wrong root tag.
    const juce::MemoryBlock noise ("not a state at all", 18);
    const auto foreign = stateBlob ("<OTHER><PARAM id=\"plim\" value=\"80\"/></OTHER>");
    for (const auto* blob : { &noise, &foreign })
    {
        // A good state comes first each time, so the answer has to change from true to false. The
        // restore after the loop shows that a refusal does not stick either.
        restore (p, valid);
        ASSERT_TRUE (p.lastStateWasTaken());
        restore (p, *blob);
        EXPECT_FALSE (p.lastStateWasTaken()) << "a refusal after a taken state";
    }
    restore (p, valid);
    EXPECT_TRUE (p.lastStateWasTaken());
}
