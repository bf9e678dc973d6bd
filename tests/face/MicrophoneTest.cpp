/*
 * Tests the choice of microphone picture from the knob, the dissolve between two pictures, the
 * wince on a hit, and the noise and mask that Dissolve makes. The choice depends on the picture
 * already shown, so one knob value can give two answers and the order of the cases matters. A new
 * picture counts as current at once, while its fade is still running.
 */
#include "FaceFixture.h"

#include <algorithm>

TEST_F (FaceTest, TheMicrophoneChangesPictureOnlyPastItsHysteresis)
{
    struct Case
    {
        float knob;
        int frame;
    };

    // The border between pictures 1 and 2 lies at 40, with 1.5 either way: 41 still keeps picture
    // 1 and 40 still keeps picture 2, while 41.5 and 38.5 themselves switch. The rows going down
    // need the picture that the rows going up end with.
    const Case up[] = { { 30.0f, 1 }, { 35.0f, 1 }, { 41.0f, 1 }, { 41.5f, 2 } };
    const Case down[] = { { 40.0f, 2 }, { 38.6f, 2 }, { 38.5f, 1 } };

    for (const auto& c : up)
    {
        setKnob (c.knob);
        step (-50.0f);
        EXPECT_EQ (face->microphone().picture(), c.frame) << c.knob;
    }

    // The dissolve to "mic50" takes 0.18 s.
    EXPECT_EQ (face->microphone().previousPicture(), 1);
    EXPECT_LT (face->microphone().fade(), 1.0f);
    hold (-50.0f, 0.15);
    EXPECT_LT (face->microphone().fade(), 1.0f);
    hold (-50.0f, 0.05);
    EXPECT_EQ (face->microphone().fade(), 1.0f);

    for (const auto& c : down)
    {
        setKnob (c.knob);
        hold (-50.0f, 0.2);
        EXPECT_EQ (face->microphone().picture(), c.frame) << c.knob;
    }
}

TEST_F (FaceTest, AJumpAcrossTheRangeDissolvesStraightIntoTheLastPicture)
{
    setKnob (0.0f);
    // Opened again with the knob at 0, the face starts on picture 0 before any frame is stepped.
    open (plimArtSource());
    EXPECT_EQ (face->microphone().picture(), 0);

    setKnob (100.0f);
    step (-50.0f);
    EXPECT_EQ (face->microphone().previousPicture(), 0);
    EXPECT_EQ (face->microphone().picture(), 5);
    EXPECT_LT (face->microphone().fade(), 1.0f);
}

TEST_F (FaceTest, MicFrameForEveryLevel)
{
    struct Case
    {
        float value;
        int previous;
        int frame;
    };
    // Each row names the picture it comes from, since that decides inside a band: 13.6 from 1
    // stays at 1 and 16.4 from 0 stays at 0. A long move skips the pictures between, as 60 from 1
    // gives 3.
    const Case cases[] = {
        { 0.0f, 1, 0 },
        { 13.6f, 1, 1 },
        { 13.4f, 1, 0 },
        { 16.4f, 0, 0 },
        { 16.5f, 0, 1 },
        { 100.0f, 0, 5 },
        { 0.0f, 5, 0 },
        { 91.5f, 4, 5 },
        { 91.4f, 4, 4 },
        { 88.5f, 5, 4 },
        { 88.6f, 5, 5 },
        { 60.0f, 1, 3 },
        { 58.0f, 1, 2 },
        { 65.0f, 3, 3 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (PlimEditor::Microphone::frameFor (c.value, c.previous), c.frame) << c.value << " from " << c.previous;
}

TEST_F (FaceTest, TheWinceShowsOnlyOnTheDefaultMicrophone)
{
    step (-20.0f);
    ASSERT_TRUE (face->hit());
    EXPECT_TRUE (face->microphone().winces());
    hold (-50.0f, 0.15);
    EXPECT_FALSE (face->microphone().winces());

    setKnob (60.0f);
    hold (-50.0f, 0.3);
    ASSERT_EQ (face->microphone().picture(), 3);

    bool everWinced = false;

    for (int i = 0; i < 5; ++i)
    {
        step (-20.0f);
        // Asked right after the loud frame: a wince is over 0.15 s later and would be missed after
        // the quiet.
        everWinced = everWinced || face->microphone().winces();
        hold (-50.0f, 0.3);
    }

    EXPECT_FALSE (everWinced);
}

TEST (RankNoise, SpreadsEvenlyAndIsTheSameEveryTime)
{
    juce::Image a, b;
    PlimEditor::Dissolve::makeRankNoise (a, 70, 101, 0x4E4F4953, 3, 2);
    PlimEditor::Dissolve::makeRankNoise (b, 70, 101, 0x4E4F4953, 3, 2);
    ASSERT_EQ (a.getFormat(), juce::Image::SingleChannel);
    ASSERT_EQ (a.getWidth(), 70);
    ASSERT_EQ (a.getHeight(), 101);

    std::vector<int> histogram (256, 0);
    bool same = true;

    for (int y = 0; y < 101; ++y)
        for (int x = 0; x < 70; ++x)
        {
            // A single-channel image gives its value back as the colour's alpha.
            const auto v = a.getPixelAt (x, y).getAlpha();
            ++histogram[v];
            same = same && v == b.getPixelAt (x, y).getAlpha();
        }

    EXPECT_TRUE (same);

    // 7070 pixels over 256 levels: every level holds 27 or 28 of them (two for the ends).
    const auto [lowest, highest] = std::minmax_element (histogram.begin() + 1, histogram.end() - 1);
    EXPECT_GE (*lowest, 26);
    EXPECT_LE (*highest, 29);
    EXPECT_GT (histogram.front(), 0);
    EXPECT_GT (histogram.back(), 0);

    // Neighbours are alike: the noise is smooth, not white.
    double step = 0.0;

    for (int y = 0; y < 101; ++y)
        for (int x = 1; x < 70; ++x)
            step += std::abs ((int) a.getPixelAt (x, y).getAlpha() - (int) a.getPixelAt (x - 1, y).getAlpha());

    // There are 69 neighbouring pairs in each of 101 rows. Independent values would differ by
    // about 85 on average, a third of the range.
    EXPECT_LT (step / (101.0 * 69.0), 20.0);
}

TEST (RankNoise, DissolveRunsFromClearToOpaque)
{
    juce::Image noise;
    PlimEditor::Dissolve::makeRankNoise (noise, 40, 30, 7, 3, 2);
    juce::Image mask (juce::Image::SingleChannel, 40, 30, true);

    // Gives the sum, the lowest and the highest mask value: a highest of 0 means wholly clear, a
    // lowest of 255 wholly opaque.
    const auto coverage = [&mask] {
        int lit = 0, lowest = 255, highest = 0;

        for (int y = 0; y < mask.getHeight(); ++y)
            for (int x = 0; x < mask.getWidth(); ++x)
            {
                const int v = mask.getPixelAt (x, y).getAlpha();
                lit += v;
                lowest = std::min (lowest, v);
                highest = std::max (highest, v);
            }

        return std::array<int, 3> { lit, lowest, highest };
    };

    PlimEditor::Dissolve::maskAt (noise, mask, 0.0f);
    EXPECT_EQ (coverage()[2], 0);

    PlimEditor::Dissolve::maskAt (noise, mask, 1.0f);
    EXPECT_EQ (coverage()[1], 255);

    // The mask is still 255 all over from the call before, so finding a 0 shows that maskAt also
    // lowers pixels. The full sum is 40 * 30 * 255 = 306000, of which 0.4 to 0.6 must be lit.
    PlimEditor::Dissolve::maskAt (noise, mask, 0.5f);
    const auto half = coverage();
    EXPECT_EQ (half[1], 0);
    EXPECT_EQ (half[2], 255);
    EXPECT_NEAR ((double) half[0] / (40.0 * 30.0 * 255.0), 0.5, 0.1);
}
