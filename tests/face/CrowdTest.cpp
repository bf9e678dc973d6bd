/*
 * Runs the whole editor on published meter blocks and checks how the crowd's presence and flash
 * level follow the make-up gain. Each step publishes makeupDb with its block before ticking, so a
 * gain set here takes effect from the next step, while stale ticks without publishing anything.
 */
#include "FaceFixture.h"

TEST_F (FaceTest, TheCrowdSettlesWithTheMakeUpGain)
{
    struct Case
    {
        float makeup;
        float crowd;
    };
    const Case cases[] = { { 9.0f, 0.54f }, { 0.0f, 0.08f }, { 18.0f, 1.0f }, { -6.0f, 0.08f } };

    for (const auto& c : cases)
    {
        makeupDb = c.makeup;
        // Presence carries over between cases, so 12 s must be enough to settle both upwards (0.54
        // after the start, 1 after 0.08) and downwards (0.08 after 1).
        hold (-30.0f, 12.0);
        EXPECT_NEAR (face->crowd().presence(), c.crowd, 1e-3f) << c.makeup;
    }

    // Host stopped: the scene rests and the crowd fades away.
    stale (120);
    EXPECT_EQ (face->crowd().presence(), 0.0f);
}

TEST_F (FaceTest, TheFlashesFlickerOnlyOverABusyCrowd)
{
    makeupDb = 0.0f;
    hold (-30.0f, 3.0);

    for (int i = 0; i < 60; ++i)
    {
        step (-30.0f);
        EXPECT_EQ (face->crowd().flashLevel(), 1.0f);
    }

    makeupDb = 18.0f;
    hold (-30.0f, 3.0);
    ASSERT_GT (face->crowd().presence(), 0.25f);

    // Frames of 10 ms: a new brightness every 0.12 s, always within 0.25..1.
    std::vector<double> changes;
    float shown = face->crowd().flashLevel();

    for (int i = 0; i < 200; ++i)
    {
        step (-30.0f, 0.0f, 0.0f, 0.01f);
        EXPECT_GE (face->crowd().flashLevel(), 0.25f);
        EXPECT_LE (face->crowd().flashLevel(), 1.0f);

        if (face->crowd().flashLevel() != shown)
        {
            shown = face->crowd().flashLevel();
            changes.push_back (face->clock());
        }
    }

    ASSERT_GE (changes.size(), 10u);

    // A change is seen only at the end of a frame, so an interval may be one 0.01 s frame off; the
    // extra 0.0001 absorbs rounding.
    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR (changes[i] - changes[i - 1], 0.12, 0.0101);
}
