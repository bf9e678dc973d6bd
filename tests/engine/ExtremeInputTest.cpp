#include "EngineTestSupport.h"

#include "DemoSnare.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iostream>
#include <string>

using enginetest::Channels;

namespace
{
constexpr double rate = 48000.0;
constexpr int block = 480; // 10 ms

// Extreme but finite input: one wild sample, or a burst of them, in the demo.
struct Event
{
    const char* name;
    float value;
    double at; // seconds
    int samples;
};

void PrintTo (const Event& e, std::ostream* os) { *os << e.name; }

struct Trace
{
    std::vector<double> makeup; // per block
    std::vector<float> reduction, clip;
    Channels audio;
    bool finite = true;
};

Trace run (float knob, const Event* event, double seconds)
{
    plim::SnareEngine engine;
    engine.prepare (rate, 2);
    engine.setKnobNow (knob);
    Trace t;
    t.audio = plim::makeDemoSnare (rate, seconds, 2).channels;
    if (event != nullptr)
    {
        const auto first = static_cast<size_t> (event->at * rate);
        for (size_t i = first; i < first + static_cast<size_t> (event->samples); ++i)
            t.audio[0][i] = t.audio[1][i] = event->value;
    }
    const auto p = enginetest::pointers (t.audio);
    for (size_t start = 0; start + block <= t.audio[0].size(); start += block)
    {
        float* chunk[2] = { p[0] + start, p[1] + start };
        engine.process (chunk, 2, block);
        t.makeup.push_back (engine.appliedMakeupDb);
        t.reduction.push_back (engine.blockMaxGrDb);
        t.clip.push_back (engine.blockClipPeakDb);
        t.finite = t.finite && std::isfinite (engine.appliedMakeupDb) && std::isfinite (engine.blockMaxGrDb)
                   && std::isfinite (engine.blockClipPeakDb) && std::isfinite (engine.getAppliedMakeupGain());
    }
    for (const auto& channel : t.audio)
        for (const float sample : channel)
            t.finite = t.finite && std::isfinite (sample);

    // A host's re-prepare keeps the make-up, and nothing poisoned with it.
    engine.prepare (rate, 2);
    t.finite = t.finite && std::isfinite (engine.appliedMakeupDb) && std::abs (engine.appliedMakeupDb - t.makeup.back()) < 1e-9;
    return t;
}

class ExtremeInput : public ::testing::TestWithParam<Event>
{
};
} // namespace

// The make-up moves by at most 1 dB, and from two seconds after the event it is
// within a quarter dB of where it would have been (half a second of lost audio
// is missing from the 8 s mean); the output, the make-up and the meters stay
// finite; a second after the event the engine reduces as it would have.
TEST_P (ExtremeInput, BarelyMovesTheMakeupAndLeavesNothingBehind)
{
    const auto& event = GetParam();
    constexpr double seconds = 16.0;
    for (const float knob : { 30.0f, 100.0f })
    {
        const auto clean = run (knob, nullptr, seconds);
        const auto hit = run (knob, &event, seconds);
        ASSERT_TRUE (hit.finite) << event.name << " knob " << knob;

        const auto end = static_cast<size_t> ((event.at + event.samples / rate) * rate / block) + 1;
        double largest = 0.0, after = 0.0, reductionAfter = 0.0;
        for (size_t b = 0; b < clean.makeup.size(); ++b)
        {
            const double change = std::abs (hit.makeup[b] - clean.makeup[b]);
            largest = std::max (largest, change);
            if (b >= end + 200)
                after = std::max (after, change);
            if (b >= end + 100)
                reductionAfter = std::max (reductionAfter, static_cast<double> (std::abs (hit.reduction[b] - clean.reduction[b])));
        }
        std::cout << event.name << " knob " << knob << ": make-up moved at most " << largest << " dB, " << after
                  << " dB from 2 s after; reduction from 1 s after within " << reductionAfter << " dB\n";
        EXPECT_LE (largest, 1.0) << event.name << " knob " << knob;
        EXPECT_LE (after, 0.25) << event.name << " knob " << knob;
        EXPECT_LE (reductionAfter, 0.01) << event.name << " knob " << knob;
    }
}

INSTANTIATE_TEST_SUITE_P (Events,
                          ExtremeInput,
                          ::testing::Values (Event { "sample_of_100_in_warm_up", 100.0f, 0.5, 1 },
                                             Event { "sample_of_1e4_in_warm_up", 1.0e4f, 0.5, 1 },
                                             Event { "sample_of_1e30_in_warm_up", 1.0e30f, 0.5, 1 },
                                             Event { "burst_at_3p4e38_in_warm_up", 3.4e38f, 0.5, 100 },
                                             Event { "sample_of_1e4_warmed_up", 1.0e4f, 12.0, 1 },
                                             Event { "negative_burst_at_3p4e38_warmed_up", -3.4e38f, 12.0, 100 },
                                             Event { "long_burst_at_3p4e38_warmed_up", 3.4e38f, 11.0, 24000 }),
                          [] (const ::testing::TestParamInfo<Event>& info) { return std::string (info.param.name); });
