#include "plugin/dsp/MeterFeed.h"

#include <gtest/gtest.h>

namespace
{
void expectPeaks (const plim::MeterTake& take, float grDb, float clipDb, float inputPeak)
{
    EXPECT_EQ (take.grDb, grDb);
    EXPECT_EQ (take.clipDb, clipDb);
    EXPECT_EQ (take.inputPeak, inputPeak);
}
} // namespace

// The feed's rules on one thread; the same under two threads is the processor's
// threaded suite.
TEST (MeterFeed, PeaksWaitForALookThatSeesTheCounterMove)
{
    plim::MeterFeed feed;
    std::int32_t seen = feed.blockCount();
    EXPECT_FALSE (feed.take (seen).moved);

    // Two blocks between looks: the larger of each peak, the latest make-up.
    feed.publish (6.0f, 0.5f, 0.25f, 3.0f);
    feed.publish (2.0f, 1.5f, 0.125f, 4.0f);
    const auto first = feed.take (seen);
    EXPECT_TRUE (first.moved);
    EXPECT_EQ (seen, 2);
    expectPeaks (first, 6.0f, 1.5f, 0.25f);
    EXPECT_EQ (feed.makeupDb(), 4.0f);

    // A take starts new peak periods: a quieter block reports its own peaks.
    feed.publish (1.0f, 0.0f, 0.0625f, 4.0f);
    expectPeaks (feed.take (seen), 1.0f, 0.0f, 0.0625f);

    // A look that finds the counter standing reads nothing.
    const auto stale = feed.take (seen);
    EXPECT_FALSE (stale.moved);
    EXPECT_EQ (stale.grDb, 0.0f);
    EXPECT_EQ (seen, 3);
}

TEST (MeterFeed, BypassAndTheGainReductionOnlyReader)
{
    plim::MeterFeed feed;
    std::int32_t seen = 0;

    // Bypass clears the gain reduction and leaves the other values standing.
    feed.publish (9.0f, 2.0f, 0.5f, 7.0f);
    feed.publishBypassed();
    expectPeaks (feed.take (seen), 0.0f, 2.0f, 0.5f);
    EXPECT_EQ (feed.makeupDb(), 7.0f);

    // The reader that shows only the gain reduction takes it and drops the other
    // peaks, so they cannot pile up for anyone.
    feed.publish (5.0f, 2.0f, 0.5f, 7.0f);
    const auto light = feed.takeGainReduction (seen);
    EXPECT_TRUE (light.moved);
    EXPECT_EQ (light.grDb, 5.0f);
    EXPECT_FALSE (feed.takeGainReduction (seen).moved);

    feed.publish (0.0f, 0.0f, 0.0f, 7.0f);
    expectPeaks (feed.take (seen), 0.0f, 0.0f, 0.0f);
}
