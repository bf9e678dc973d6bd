/*
 * Checks how one frame turns the meters of published blocks into values to draw, through next for
 * the scene and nextReducedLight for the reduced face. A test publishes a block, asks for frames
 * one by one and then looks at what the feed still holds. The input counts frames since the last
 * block, so the number and order of calls decide the results.
 */
#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PlimEditorFrameInput.h"

#include <limits>

// The frame input on its own, fed by a processor's meters as the audio thread leaves them.
class FrameInputTest : public ::testing::Test
{
protected:
    // publish takes the reduction and the clipping before the input peak, so the arguments change
    // places here.
    void block (float inputPeak, float grDb, float clipDb, float makeupDb = 0.0f)
    {
        processor.meters.publish (grDb, clipDb, inputPeak, makeupDb);
    }

    // What the feed still holds, looked at as a reader that saw one block less.
    plim::MeterTake leftInFeed()
    {
        std::int32_t seen = processor.meters.blockCount() - 1;
        return processor.meters.take (seen);
    }

    // Declared before the input, which refers to it: members are built in this order and destroyed
    // in reverse.
    PlimProcessor processor;
    PlimEditor::FrameInput input { processor };
};

TEST_F (FrameInputTest, TakesEachBlocksMetersOnceAndRestsAfterTenFramesWithout)
{
    block (0.1f, 6.0f, 1.0f);
    auto f = input.next (0.02f);
    EXPECT_TRUE (f.fresh);
    EXPECT_TRUE (f.active);
    EXPECT_NEAR (f.inputDb, -20.0f, 1e-3f);
    EXPECT_EQ (f.grDb, 6.0f);
    EXPECT_EQ (f.clipDb, 1.0f);
    EXPECT_FLOAT_EQ (f.heldGrDb, 6.0f);
    EXPECT_NEAR (f.light, 1.0f - std::exp (-1.0f), 1e-6f);
    EXPECT_FLOAT_EQ ((float) f.clock, 0.02f);

    // Taken: the peaks are left at zero for the audio thread to raise again.
    const auto left = leftInFeed();
    EXPECT_EQ (left.inputPeak, 0.0f);
    EXPECT_EQ (left.grDb, 0.0f);
    EXPECT_EQ (left.clipDb, 0.0f);

    const bool parity = f.parity;

    // No further block comes. Parity still flips on each frame, while the last readings stay up
    // through frame 10 and drop on frame 11.
    for (int i = 1; i <= 11; ++i)
    {
        f = input.next (0.01f);
        EXPECT_FALSE (f.fresh) << i;
        EXPECT_EQ (f.parity, i % 2 == 0 ? parity : ! parity) << i;
        EXPECT_EQ (f.active, i <= 10) << i;
        EXPECT_EQ (f.grDb, i <= 10 ? 6.0f : 0.0f) << i;
    }

    EXPECT_EQ (f.inputDb, -100.0f);
    EXPECT_EQ (input.framesWithoutBlock(), 11);
}

TEST_F (FrameInputTest, NonFiniteMetersAndKnobReadAsNothingAndTheDefault)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();

    struct Case
    {
        float input, gr, clip, makeup, knob;
    };
    // The last row holds finite negatives, which must read as nothing too.
    const Case cases[] = { { nan, nan, nan, nan, nan }, { inf, inf, -inf, inf, inf }, { -1.0f, -3.0f, -2.0f, -inf, -inf } };

    for (const auto& c : cases)
    {
        block (c.input, c.gr, c.clip, c.makeup);
        // Stored straight into the parameter's atomic, so no range clamps the value before the
        // input reads it.
        processor.parameters.getRawParameterValue (plim::knob::id)->store (c.knob);
        const auto f = input.next (0.01f);

        EXPECT_TRUE (std::isfinite (f.inputDb));
        EXPECT_EQ (f.grDb, 0.0f);
        EXPECT_EQ (f.clipDb, 0.0f);
        EXPECT_EQ (f.makeupDb, 0.0f);
        EXPECT_EQ (f.knob, plim::knob::defaultValue);
        EXPECT_TRUE (std::isfinite (f.light) && f.light >= 0.0f && f.light <= 1.0f);
    }
}

TEST_F (FrameInputTest, TheReducedLightTakesTheMetersAndDarkensWhenBlocksStop)
{
    block (0.5f, 12.0f, 2.0f);
    // The 0.5 here is 12 dB out of 24, not the input peak that is also 0.5.
    EXPECT_NEAR (input.nextReducedLight (0.0f), std::pow (0.5f, 0.6f), 1e-4f);
    const auto left = leftInFeed();
    EXPECT_EQ (left.inputPeak, 0.0f);
    EXPECT_EQ (left.clipDb, 0.0f);

    // No time passes in these calls, so the held value does not fall: six frames stay lit and the
    // seventh goes dark by the frame count alone.
    for (int i = 0; i < 6; ++i)
        EXPECT_GT (input.nextReducedLight (0.0f), 0.0f) << i;

    EXPECT_EQ (input.nextReducedLight (0.0f), 0.0f);
    EXPECT_EQ (input.reducedHeldDb(), 0.0f);
}
