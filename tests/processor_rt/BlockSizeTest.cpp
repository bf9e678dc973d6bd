/*
 * Checks that the processor's output does not depend on how the host cuts the signal into blocks.
 * Each test renders one input in blocks of 512 as a reference, renders it again with every pattern
 * in the table, and compares sample by sample. One test does this with the effect running at
 * several knob settings, the other bypassed.
 */
#include "RtSupport.h"

#include <gtest/gtest.h>

namespace
{
// Block sizes a host may send, each as a generator; "random" mixes 1 to 5000
// samples, more than the 512 announced at prepare.
struct BlockPattern
{
    const char* name;
    // Returns a fresh generator for each render, so "random" restarts from its seed and gives
    // every knob setting the same block sizes.
    std::function<std::function<int()>()> make;
};

std::function<int()> fixed (int size)
{
    return [size] { return size; };
}

const BlockPattern patterns[] = {
    { "1", [] { return fixed (1); } },
    { "7", [] { return fixed (7); } },
    { "64", [] { return fixed (64); } },
    { "4096", [] { return fixed (4096); } },
    { "random", [] { return std::function<int()> ([random = juce::Random (1234)]() mutable { return 1 + random.nextInt (5000); }); } },
};

// A new processor for each render, so that no state from an earlier one can cause or hide a
// difference.
juce::AudioBuffer<float> render (const juce::AudioBuffer<float>& input, float knob, const std::function<int()>& blocks, bool bypassed)
{
    PlimProcessor processor;
    rt::setKnob (processor, knob);
    processor.prepareToPlay (48000.0, 512);
    return rt::process (processor, input, blocks, bypassed);
}

// Exact equality, with no tolerance. A failed ASSERT leaves only this helper, so the first
// differing sample is reported and the caller goes on to its next pattern.
void expectIdentical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b, const std::string& what)
{
    ASSERT_EQ (a.getNumSamples(), b.getNumSamples());
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            ASSERT_EQ (a.getSample (c, i), b.getSample (c, i)) << what << " channel " << c << " sample " << i;
}
} // namespace

TEST (BlockSizes, OutputIsBitIdenticalWhateverTheHostSends)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    const auto input = rt::demo (6.0);
    for (const float knob : { 30.0f, 80.0f, 100.0f })
    {
        // The knob changes the output, so each setting needs its own reference.
        const auto reference = render (input, knob, fixed (512), false);
        for (const auto& pattern : patterns)
            expectIdentical (render (input, knob, pattern.make(), false), reference,
                             "knob " + std::to_string (knob) + " blocks " + pattern.name);
    }
}

TEST (BlockSizes, BypassIsBitIdenticalWhateverTheHostSends)
{
    if (rt::underThreadSanitizer)
        GTEST_SKIP() << "single-threaded";
    const auto input = rt::demo (2.0);
    const auto reference = render (input, 70.0f, fixed (512), true);
    for (const auto& pattern : patterns)
        expectIdentical (render (input, 70.0f, pattern.make(), true), reference, std::string ("bypassed blocks ") + pattern.name);
}
