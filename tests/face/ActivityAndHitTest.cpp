#include "FaceFixture.h"

TEST_F (FaceTest, ElevenStaleFramesRestTheScene)
{
    step (-20.0f, 6.0f, 1.0f);
    stale (10);
    EXPECT_TRUE (face->active());
    EXPECT_FLOAT_EQ (face->grDb(), 6.0f);
    EXPECT_FLOAT_EQ (face->clipDb(), 1.0f);
    EXPECT_NEAR (face->inputDb(), -20.0f, 1e-3f);

    stale (1);
    EXPECT_FALSE (face->active());
    EXPECT_EQ (face->grDb(), 0.0f);
    EXPECT_EQ (face->clipDb(), 0.0f);
    EXPECT_EQ (face->inputDb(), -100.0f);
}

TEST_F (FaceTest, HalfASecondOfQuietInputRestsTheScene)
{
    step (-20.0f);
    hold (-70.0f, 0.45);
    EXPECT_TRUE (face->active());
    hold (-70.0f, 0.1);
    EXPECT_FALSE (face->active());

    step (-50.0f);
    EXPECT_TRUE (face->active());
}

TEST_F (FaceTest, SilenceReadsAsMinusOneHundred)
{
    step (-300.0f);
    EXPECT_EQ (face->inputDb(), -100.0f);
}

TEST_F (FaceTest, TheFirstLoudFrameIsABigHitThatThrowsSpray)
{
    step (-20.0f);
    EXPECT_TRUE (face->hit());
    EXPECT_TRUE (face->bigHit());
    EXPECT_FLOAT_EQ (face->hitStrength(), 1.0f);
    EXPECT_LT (face->sprayTime(), 1.0f);
}

TEST_F (FaceTest, ASteadyToneHitsOnce)
{
    EXPECT_EQ (hold (-20.0f, 2.0), 1);
}

TEST_F (FaceTest, HitsCloserThanSeventyMillisecondsCountOnce)
{
    step (-20.0f);
    hold (-50.0f, 0.05 - frameTime);
    step (-15.0f);
    EXPECT_FALSE (face->hit());

    // A rise as steep a little later is a hit.
    hold (-50.0f, 0.05);
    step (-10.0f);
    EXPECT_TRUE (face->hit());
}

TEST_F (FaceTest, AHitTenDecibelsUnderThePeakHasTheFloorStrength)
{
    step (-10.0f);
    hold (-50.0f, 0.5);
    step (face->peakDb() - 2.0f * frameTime - 10.0f);
    ASSERT_TRUE (face->hit());
    EXPECT_FLOAT_EQ (face->hitStrength(), 0.35f);
    EXPECT_FLOAT_EQ (face->microphone().knockPeak(), 0.35f);
}

TEST_F (FaceTest, BigHitsThrowSprayAtMostEveryThreeSeconds)
{
    step (-20.0f);
    ASSERT_TRUE (face->bigHit());
    hold (-50.0f, 2.0);
    EXPECT_EQ (face->sprayTime(), 1.0f);

    step (-20.0f);
    EXPECT_TRUE (face->hit());
    EXPECT_FALSE (face->bigHit());
    EXPECT_EQ (face->sprayTime(), 1.0f);

    hold (-50.0f, 1.2);
    step (-20.0f);
    EXPECT_TRUE (face->bigHit());
    EXPECT_LT (face->sprayTime(), 1.0f);
}

TEST_F (FaceTest, TheStickSwingsRightThenLeftOnItsTimeline)
{
    // Fine frames so the picture changes can be timed to the millisecond.
    constexpr float dt = 0.001f;
    const auto swing = [&] (int mid, int full) {
        step (-20.0f, 0.0f, 0.0f, dt);
        EXPECT_TRUE (face->hit());
        EXPECT_EQ (face->stickFrame(), mid);

        std::vector<std::pair<int, int>> changes; // (milliseconds after the hit, frame)
        int shown = mid;

        for (int ms = 1; ms <= 300; ++ms)
        {
            step (-20.0f, 0.0f, 0.0f, dt);

            if (face->stickFrame() != shown)
                changes.push_back ({ ms, shown = face->stickFrame() });
        }

        ASSERT_EQ (changes.size(), 3u);
        EXPECT_NEAR (changes[0].first, 35, 1);
        EXPECT_EQ (changes[0].second, full);
        EXPECT_NEAR (changes[1].first, 160, 1);
        EXPECT_EQ (changes[1].second, mid);
        EXPECT_NEAR (changes[2].first, 210, 1);
        EXPECT_EQ (changes[2].second, 0);
    };

    swing (1, 2);
    hold (-50.0f, 0.2);
    swing (3, 4);
    hold (-50.0f, 0.2);
    swing (1, 2);
}

TEST_F (FaceTest, ClangNeedsAHitAndLastsTwoHundredMilliseconds)
{
    step (-20.0f);
    hold (-20.0f, 0.5, 0.0f, 3.0f);
    EXPECT_EQ (face->clang().level(), 0.0f);

    hold (-50.0f, 0.2);
    step (-20.0f, 0.0f, 0.3f);
    ASSERT_TRUE (face->hit());
    EXPECT_EQ (face->clang().levelDrawn(), 1.0f);

    hold (-50.0f, 0.06);
    EXPECT_EQ (face->clang().levelDrawn(), 1.0f);
    hold (-50.0f, 0.07);
    EXPECT_GT (face->clang().levelDrawn(), 0.0f);
    EXPECT_LT (face->clang().levelDrawn(), 1.0f);
    hold (-50.0f, 0.08);
    EXPECT_EQ (face->clang().levelDrawn(), 0.0f);
}

TEST_F (FaceTest, ClipBelowAQuarterDecibelDoesNotClang)
{
    step (-20.0f, 0.0f, 0.2f);
    ASSERT_TRUE (face->hit());
    EXPECT_EQ (face->clang().level(), 0.0f);
}
