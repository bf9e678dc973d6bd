/*
 * Runs the real engine and the plain reference over identical audio and requires their outputs to
 * agree. Each case builds a scaled demo signal, optionally puts noise in front, copies it, and
 * lets both engines overwrite their own copy in place. Both get the same calls in the same order:
 * prepare, knob set at once, first half, knob target, second half. The largest sample difference
 * and the readings left after the last call are then compared.
 */
#include "EngineTestSupport.h"
#include "ReferenceEngine.h"

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using enginetest::Channels;

// The engine skips work whose result cannot change and lays the probes out for
// the vector unit; its output must stay within 1e-6 of the plain formulas.
TEST (EngineAgainstReference, StaysWithinOneMillionthOnTestSignals)
{
    struct Case
    {
        double rate;
        int channels;
        float knob, moveTo;
        float gain;
        double noiseSeconds = 0.0; // full-scale noise first: the means start over on the demo after it
    };
    const Case cases[] = {
        { 48000.0, 2, 0.0f, 0.0f, 1.0f },
        { 48000.0, 2, 30.0f, 30.0f, 1.0f },
        { 48000.0, 2, 65.0f, 72.5f, 2.0f },
        { 48000.0, 2, 80.0f, 80.0f, 1.0f },
        { 48000.0, 2, 100.0f, 100.0f, 4.0f },
        { 48000.0, 1, 35.0f, 95.0f, 1.0f },
        { 44100.0, 2, 100.0f, 20.0f, 1.0f },
        { 96000.0, 2, 90.0f, 90.0f, 1.0f },
        { 48000.0, 2, 30.0f, 30.0f, 1.0f, 4.0 },
    };
    for (const auto& c : cases)
    {
        auto audio = plim::makeDemoSnare (c.rate, 8.0, c.channels).channels;
        for (auto& channel : audio)
            for (auto& sample : channel)
                sample *= c.gain;
        // The state is shared by the channels of a case, so a second channel continues the
        // sequence and gets different noise. It starts from the same seed for each case, which
        // keeps failures repeatable.
        std::uint32_t state = 0x2545f491u;
        for (auto& channel : audio)
        {
            // With noiseSeconds at 0 this vector is empty and the insert below changes nothing.
            std::vector<float> noise (static_cast<size_t> (c.noiseSeconds * c.rate));
            for (auto& sample : noise)
            {
                state = state * 1664525u + 1013904223u;
                // Reading the 32 random bits as signed and dividing by 2^31 spreads the noise over
                // -1 to 1.
                sample = static_cast<float> (static_cast<std::int32_t> (state)) * (1.0f / 2147483648.0f);
            }
            channel.insert (channel.begin(), noise.begin(), noise.end());
        }
        // The copy must be taken after the gain and the noise, because both engines write over
        // their input.
        auto expected = audio;

        plim::SnareEngine engine;
        ReferenceEngine reference;
        engine.prepare (c.rate, c.channels);
        reference.prepare (c.rate, c.channels);
        engine.setKnobNow (c.knob);
        reference.setKnobNow (c.knob);

        // Half of the whole signal, noise included. With an odd length the second half takes the
        // extra sample.
        const size_t half = audio[0].size() / 2;
        Channels firstHalf, secondHalf, firstExpected, secondExpected;
        auto p = enginetest::pointers (audio);
        auto q = enginetest::pointers (expected);
        const int first = static_cast<int> (half), second = static_cast<int> (audio[0].size() - half);
        engine.process (p.data(), c.channels, first);
        reference.process (q.data(), c.channels, first);
        engine.setKnobTarget (c.moveTo);
        reference.setKnobTarget (c.moveTo);
        for (auto& pointer : p)
            pointer += half;
        for (auto& pointer : q)
            pointer += half;
        engine.process (p.data(), c.channels, second);
        reference.process (q.data(), c.channels, second);

        double largest = 0.0;
        for (size_t ch = 0; ch < audio.size(); ++ch)
            for (size_t i = 0; i < audio[ch].size(); ++i)
                largest = std::max (largest, static_cast<double> (std::abs (audio[ch][i] - expected[ch][i])));
        EXPECT_LE (largest, 1e-6) << c.rate << " " << c.knob << " -> " << c.moveTo;
        EXPECT_NEAR (engine.appliedMakeupDb, reference.appliedMakeupDb, 1e-6) << c.knob;
        EXPECT_NEAR (engine.blockMaxGrDb, reference.blockMaxGrDb, 1e-5) << c.knob;
        EXPECT_NEAR (engine.blockClipPeakDb, reference.blockClipPeakDb, 1e-5) << c.knob;
        // The loud noise before the demo must count as exactly one change of material, and the
        // demo alone as none.
        EXPECT_EQ (engine.getMatcher().getMaterialChanges(), c.noiseSeconds > 0.0 ? 1 : 0) << c.knob;
    }
}
