/*
 * Drives the face frame by frame with made-up meter readings and checks when the scene rests, what
 * counts as a hit and when spray is thrown. The tests depend on time adding up across calls, so
 * the order and length of the holds matter.
 */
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
    // 0.45 s of quiet is just under the half second; the 0.1 s below takes it past.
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
    // One frame is left out because the following step takes a frame itself, putting the second
    // rise 50 ms after the first.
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
    // The peak falls a little during this very frame, and the middle term allows for that, so the
    // level lands 10 dB under it.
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

    // This is about 3.2 s after the first big hit but only 1.2 s after the plain one, so the wait
    // runs from the last big hit.
    hold (-50.0f, 1.2);
    step (-20.0f);
    EXPECT_TRUE (face->bigHit());
    EXPECT_LT (face->sprayTime(), 1.0f);
}
