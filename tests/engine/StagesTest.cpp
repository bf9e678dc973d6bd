/*
 * Checks the small building blocks of the signal path: the sliding maximum, the moving sum, the
 * delay ring and the knob ramp. Each is fed one value at a time, or in runs for the delay, and
 * compared with a result worked out directly from the stored input. The vector forms of the
 * maximum and the sum are compared with sixteen scalar copies. Most comparisons are exact, so a
 * change in the order of floating-point operations can fail a test even when the result is
 * numerically close.
 */
#include "plugin/dsp/DelayRing.h"
#include "plugin/dsp/KnobRamp.h"
#include "plugin/dsp/LaneVectors.h"
#include "plugin/dsp/LookAheadMax.h"
#include "plugin/dsp/MovingAverage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

// Each stage of the signal path against the plain evaluation of what it
// stands for, over lengths from the degenerate to the 96 kHz look-ahead.
namespace
{
// Held reductions as the limiter makes them: runs of zeros, jumps, slow falls.
std::vector<float> reductions (size_t count, unsigned seed)
{
    // A fixed seed gives the same sequence on each run, so a failing length and value index can be
    // reproduced.
    std::mt19937 random (seed);
    std::uniform_real_distribution<float> level (0.0f, 30.0f);
    std::vector<float> values (count, 0.0f);
    float held = 0.0f;
    for (auto& value : values)
    {
        // A held value falls by 0.25 per step and stops at 0, so a jump to 30 takes 120 steps to
        // die away if nothing else interrupts it.
        held = std::max (0.0f, held - 0.25f);
        // About one value in 23 may jump. Taking the larger of the two means a jump never lowers
        // the held value.
        if (random() % 23 == 0)
            held = std::max (held, level (random));
        // The occasional drop straight to zero makes the maximum leave its window abruptly instead
        // of along a slope.
        if (random() % 97 == 0)
            held = 0.0f;
        value = held;
    }
    return values;
}

const int lengths[] = { 1, 2, 3, 12, 73, 145 };
} // namespace

TEST (Stages, LookAheadMaxIsTheMaximumOfTheLastValues)
{
    for (const int length : lengths)
    {
        const auto values = reductions (1000, static_cast<unsigned> (length));
        plim::LookAheadMax<float> stage;
        stage.prepare (length);
        for (size_t i = 0; i < values.size(); ++i)
        {
            // Start of the window of the last length values, cut off at the beginning of the
            // input. With length 3, i = 1 gives 0 and a window of two values, while i = 5 gives 3
            // and the window 3 to 5. The comparison comes first because the subtraction is
            // unsigned and would wrap.
            const size_t first = i + 1 >= static_cast<size_t> (length) ? i + 1 - static_cast<size_t> (length) : 0;
            const float expected = *std::max_element (values.begin() + static_cast<std::ptrdiff_t> (first), values.begin() + static_cast<std::ptrdiff_t> (i + 1));
            ASSERT_EQ (stage.push (values[i]), expected) << "length " << length << ", value " << i;
        }
        // The input can end on a nonzero maximum. Pushing 0 after the reset returns 0 only if the
        // old values are gone.
        stage.reset();
        EXPECT_EQ (stage.push (0.0f), 0.0f) << "a reset forgets what was pushed";
    }
}

TEST (Stages, MovingAverageSumsTheLastValuesWithoutDrift)
{
    for (const int length : lengths)
    {
        const auto values = reductions (5000, 100u + static_cast<unsigned> (length));
        plim::MovingAverage<float, double> stage;
        stage.prepare (length);
        for (size_t i = 0; i < values.size(); ++i)
        {
            // The direct sum runs from the oldest value to the newest in double, the same type as
            // the stage's sum.
            double expected = 0.0;
            for (size_t j = i + 1 >= static_cast<size_t> (length) ? i + 1 - static_cast<size_t> (length) : 0; j <= i; ++j)
                expected += values[j];
            const double sum = stage.push (values[i]);
            // The tolerance is relative for sums above 1 and 1e-9 below that, so windows full of
            // zeros still have a usable limit.
            ASSERT_NEAR (sum, expected, 1.0e-9 * std::max (1.0, expected)) << "length " << length << ", value " << i;
            // Once per lap the sum is rebuilt from the ring: exact, whatever came before.
            if ((i + 1) % static_cast<size_t> (length) == 0)
            {
                ASSERT_EQ (sum, expected) << "length " << length << ", value " << i;
            }
        }
    }
}

TEST (Stages, ProbeLanesStagesMatchOneLaneStagesLaneByLane)
{
    // Sixteen independent lanes through the vector stages give, lane by lane,
    // the one-lane stages' results bit for bit (the matcher relies on it).
    constexpr size_t lanes = plim::ProbeLanes::size;
    for (const int length : { 1, 12, 73 })
    {
        plim::LookAheadMax<plim::ProbeLanes> wideMax;
        plim::MovingAverage<plim::ProbeLanes> wideAverage;
        wideMax.prepare (length);
        wideAverage.prepare (length);
        std::vector<plim::LookAheadMax<float>> maxima (lanes);
        std::vector<plim::MovingAverage<float>> averages (lanes);
        std::vector<std::vector<float>> values;
        for (size_t p = 0; p < lanes; ++p)
        {
            maxima[p].prepare (length);
            averages[p].prepare (length);
            values.push_back (reductions (600, 1000u + static_cast<unsigned> (p)));
        }
        for (size_t i = 0; i < 600; ++i)
        {
            // One float per lane, aligned to 32 bytes for the vector load and stores.
            alignas (32) float in[lanes], maximum[lanes], sum[lanes];
            for (size_t p = 0; p < lanes; ++p)
                in[p] = values[p][i];
            // The sum is fed from the maximum, as a chain. The scalar side does the same with
            // expectedMax, so once the maxima have compared equal, both sums have received
            // identical input.
            const auto m = wideMax.push (plim::ProbeLanes::load (in));
            m.store (maximum);
            wideAverage.push (m).store (sum);
            for (size_t p = 0; p < lanes; ++p)
            {
                const float expectedMax = maxima[p].push (in[p]);
                ASSERT_EQ (maximum[p], expectedMax) << "lane " << p << ", value " << i;
                ASSERT_EQ (sum[p], averages[p].push (expectedMax)) << "lane " << p << ", value " << i;
            }
        }
    }
}

TEST (Stages, DelayRingGivesBackWhatWentInOneLengthLessAgoInRunsOrOneByOne)
{
    // Lengths start at 2 because the delay is length - 1 values and the run size below is taken
    // modulo length - 1, which must not be zero.
    for (const int length : { 2, 3, 13, 73 })
    {
        const float initial = 0.5f;
        plim::DelayRing<float> single, runs;
        single.prepare (length, initial);
        runs.prepare (length, initial);
        std::vector<float> history;
        std::mt19937 random (static_cast<unsigned> (length));
        // The loop has no step of its own: the inner loop advances pushed by one per sample, so
        // the last run may go past 2000.
        for (int pushed = 0; pushed < 2000;)
        {
            // Runs of any length up to length - 1, as the engine's chunks are.
            const int run = 1 + static_cast<int> (random() % static_cast<unsigned> (length - 1));
            std::vector<float> in (static_cast<size_t> (run)), out (static_cast<size_t> (run));
            // Each sample's value is its own position in the stream, so a delay that is off by one
            // shows at once. The initial 0.5 is not a whole number and cannot be mistaken for a
            // sample.
            for (auto& x : in)
                x = static_cast<float> (pushed + (&x - in.data()));
            runs.exchange (in.data(), out.data(), run);
            for (int i = 0; i < run; ++i, ++pushed)
            {
                history.push_back (in[static_cast<size_t> (i)]);
                const size_t at = history.size() - 1;
                // With length 3, pushes 0 and 1 return the initial value and push 2 returns sample
                // 0, a delay of two samples.
                const float expected = at >= static_cast<size_t> (length - 1) ? history[at - static_cast<size_t> (length - 1)] : initial;
                ASSERT_EQ (single.push (in[static_cast<size_t> (i)]), expected) << "length " << length << ", push " << pushed;
                ASSERT_EQ (out[static_cast<size_t> (i)], expected) << "length " << length << ", push " << pushed;
            }
        }
    }
}

TEST (Stages, KnobRampRunsStraightAndEndsOnTheTarget)
{
    struct Case
    {
        float from, to;
        int steps;
        float retargetTo; // a new target halfway, or the same one
    };
    const Case cases[] = { { 30.0f, 80.0f, 960, 80.0f }, { 100.0f, 0.0f, 7, 0.0f }, { 30.0f, 80.0f, 960, 10.0f }, { 42.0f, 42.0f, 1, 42.0f } };
    for (const auto& c : cases)
    {
        plim::KnobRamp<float> ramp;
        ramp.setNow (c.from);
        ramp.setTarget (c.to, c.steps);
        // For 30 to 80 in 960 steps this is about 0.052 per step; for 100 to 0 in 7 steps it is
        // about -14.29.
        const float step = (c.to - c.from) / static_cast<float> (c.steps);
        float expected = c.from;
        const int half = c.steps / 2;
        for (int i = 0; i < half; ++i)
        {
            // The step is added repeatedly instead of multiplied by i, because the exact
            // comparison needs the same rounding as the ramp.
            expected = i + 1 == c.steps ? c.to : expected + step;
            ASSERT_EQ (ramp.next(), expected) << c.from << " to " << c.to << ", step " << i;
        }
        // In the third case the value stands near 55 after 480 steps and then heads for 10. With a
        // single step, half is 0 and the ramp is retargeted before it has moved.
        ramp.setTarget (c.retargetTo, c.steps);
        float last = 0.0f;
        for (int i = 0; i < c.steps; ++i)
            last = ramp.next();
        EXPECT_EQ (last, c.retargetTo) << "a fresh ramp from where the value stood ends exactly on its target";
        EXPECT_FALSE (ramp.isRunning());
        EXPECT_EQ (ramp.next(), c.retargetTo) << "and stays there";
    }
}
