/*
 * Steps the scene's elements and the hit detector by hand and checks their state and the area they
 * ask to repaint, where an empty rectangle means nothing to repaint. All input goes through the
 * fixture's one frame: a test sets fields such as knob or clipDb, then next() advances the clocks,
 * replaces the hit and returns that frame. Fields set this way stay until changed, but a hit lasts
 * for a single call. Elements keep state between updates, so the order of cases and the number of
 * frames stepped are part of what is tested.
 */
#include "ElementTest.h"

#include "editor/FaceMath.h"

TEST_F (ElementTest, TheHitDetectorJudgesASecondRiseByItsSpacingAndTheRecentPeak)
{
    struct Case
    {
        const char* what;
        float firstDb;
        double gapSeconds; // of quiet at -50 dBFS between the two
        float secondDb;
        bool found;
        bool big;
        float strength;
    };
    const Case cases[] = {
        { "sooner than 70 ms, however loud", -20.0f, 0.05, -12.0f, false, false, 0.0f },
        { "spaced, as loud", -20.0f, 0.1, -20.0f, true, false, 1.0f },
        { "ten under the peak: the floor strength", -20.0f, 0.5, -30.0f, true, false, 0.35f },
        { "more than twelve under the peak", -20.0f, 0.5, -35.0f, false, false, 0.0f },
        { "under the floor", -60.0f, 0.5, -46.0f, false, false, 0.0f },
        { "a second big one within three seconds", -20.0f, 1.0, -20.0f, true, false, 1.0f },
        { "big again after three seconds", -20.0f, 3.1, -20.0f, true, true, 1.0f },
    };

    for (const auto& c : cases)
    {
        // A new detector and a cleared frame keep the spacing and peak of one case out of the
        // next. Clearing also drops active and fresh, which must be set again or the detector
        // ignores the frame.
        PlimEditor::HitDetector hits;
        frame = {};
        frame.active = frame.fresh = true;

        frame.inputDb = c.firstDb;
        hits.detect (next());
        frame.inputDb = -50.0f;

        // The second rise comes one frame after the quiet ones: 0.05 s gives 3 quiet frames, so it
        // lands 4 frames or 67 ms after the first, just inside the 70 ms limit. For 0.1 s it is 7
        // frames, or 117 ms.
        for (int i = 0; i < juce::roundToInt (c.gapSeconds / frameTime); ++i)
            hits.detect (next());

        frame.inputDb = c.secondDb;
        const auto h = hits.detect (next());
        EXPECT_EQ (h.found, c.found) << c.what;
        EXPECT_EQ (h.big, c.big) << c.what;

        // A case without a hit has only a filler strength in the table, so it is not compared.
        if (c.found)
        {
            EXPECT_NEAR (h.strength, c.strength, 1e-3f) << c.what;
        }
    }
}

TEST_F (ElementTest, OnlyFreshMetersOfAnActiveSceneHoldAHit)
{
    PlimEditor::HitDetector hits;
    frame.inputDb = -20.0f;
    frame.fresh = false;
    EXPECT_FALSE (hits.detect (next()).found);

    frame.fresh = true;
    frame.active = false;
    EXPECT_FALSE (hits.detect (next()).found);
    // The ignored frames must leave no trace: the peak is still at its starting -100 dB, and the
    // same -20 dB then counts as a first hit, big and at full strength.
    EXPECT_EQ (hits.peakDb(), -100.0f);

    frame.active = true;
    const auto h = hits.detect (next());
    EXPECT_TRUE (h.found);
    EXPECT_TRUE (h.big);
    EXPECT_FLOAT_EQ (h.strength, 1.0f);
}

TEST_F (ElementTest, TheBellTurnsTwoDegreesPerUnitAndRepaintsOnlyWhenItTurns)
{
    PlimEditor::Bell bell (layout, 30.0f);
    EXPECT_EQ (bell.angleDrawn(), layout.bellAngle);

    struct Case
    {
        float knob;
        float degrees;
    };
    // Degrees are relative to the layout's angle at the knob value given to the constructor: (knob
    // - 30) * 2, so 100 gives 140 and 0 gives -60. The first case leaves the bell where it is and
    // expects no repaint.
    const Case cases[] = { { 30.0f, 0.0f }, { 0.0f, -60.0f }, { 100.0f, 140.0f }, { 30.1f, 0.2f } };

    for (const auto& c : cases)
    {
        frame.knob = c.knob;
        // This has to be worked out before update(), which moves angleDrawn() to the new angle and
        // would make the comparison false every time.
        const bool turns = bell.angleFor (c.knob) != bell.angleDrawn();
        const auto area = bell.update (next());
        EXPECT_NEAR (bell.angleDrawn() - layout.bellAngle, c.degrees, 1e-3f) << c.knob;
        EXPECT_EQ (area, turns ? facemath::grownBy (layout.bell, 2.0f) : juce::Rectangle<float>()) << c.knob;
        // A second frame at the same knob value must ask for nothing, so a resting bell costs no
        // repaints.
        EXPECT_TRUE (bell.update (next()).isEmpty()) << c.knob;
    }
}

TEST_F (ElementTest, TheStickSwingsRightThenLeftOnItsTimeline)
{
    PlimEditor::Stick stick (layout);

    // Fine frames so the picture changes can be timed to the millisecond.
    constexpr float dt = 0.001f;
    // Plays one whole swing: the hit shows the mid picture at once, the full one follows at 35 ms,
    // mid again at 160 ms and the rest picture 0 at 210 ms. The 300 ms loop leaves the stick at
    // rest for the next swing.
    const auto swing = [&] (int mid, int full) {
        EXPECT_FALSE (stick.update (next (dt, hitOf (1.0f)), ink).isEmpty());
        EXPECT_EQ (stick.picture(), mid);

        std::vector<std::pair<int, int>> changes; // (milliseconds after the hit, picture)
        int shown = mid;

        for (int ms = 1; ms <= 300; ++ms)
        {
            const auto area = stick.update (next (dt), ink);

            if (stick.picture() != shown)
            {
                // The assignment inside the pair also updates shown, so each change is recorded
                // once.
                changes.push_back ({ ms, shown = stick.picture() });
                EXPECT_FALSE (area.isEmpty()) << ms;
                EXPECT_TRUE (layout.stick.intersects (area)) << ms;
            }
            else
            {
                EXPECT_TRUE (area.isEmpty()) << ms;
            }
        }

        // Guards the indexing below. A failure here leaves only the lambda, so the later swings
        // still run.
        ASSERT_EQ (changes.size(), 3u);
        EXPECT_NEAR (changes[0].first, 35, 1);
        EXPECT_EQ (changes[0].second, full);
        EXPECT_NEAR (changes[1].first, 160, 1);
        EXPECT_EQ (changes[1].second, mid);
        EXPECT_NEAR (changes[2].first, 210, 1);
        EXPECT_EQ (changes[2].second, 0);
    };

    // The same stick is used throughout because the side alternates from hit to hit: pictures 1
    // and 2, then 3 and 4, then back to the first pair.
    swing (1, 2);
    swing (3, 4);
    swing (1, 2);
}

TEST_F (ElementTest, TheMicrophoneKnocksWithTheHitAndWincesOnlyInItsDefaultPictureAtRest)
{
    const int restPicture = PlimEditor::Microphone::frameFor (30.0f, 1);
    ASSERT_EQ (restPicture, 1);

    // The knob stays at the value given to the constructor, so no dissolve is running and the
    // first hit can cause a wince.
    PlimEditor::Microphone mic (layout, 30.0f);
    frame.knob = 30.0f;

    const auto knocked = mic.updateKnock (next (frameTime, hitOf (0.5f)));
    EXPECT_TRUE (mic.winces());
    EXPECT_EQ (mic.knockPeak(), 0.5f);
    EXPECT_TRUE (knocked.contains (mic.bounds (0.0f)));

    // Up to the peak in 40 ms, the wince gone after 140 ms, the knock after some more.
    for (int i = 0; i < 9; ++i)
        mic.updateKnock (next());

    EXPECT_FALSE (mic.winces());

    for (int i = 0; i < 60; ++i)
        mic.updateKnock (next());

    // After another second the knock has died out, and a microphone at rest must not keep asking
    // for repaints.
    EXPECT_TRUE (mic.updateKnock (next()).isEmpty());

    // A new picture dissolves in over 0.18 s; a hit meanwhile knocks without a wince.
    frame.knob = 100.0f;
    const auto dissolving = mic.updatePicture (next());
    EXPECT_EQ (dissolving, mic.bounds (0.0f));
    EXPECT_EQ (mic.picture(), PlimEditor::Microphone::frameFor (100.0f, 1));
    EXPECT_EQ (mic.previousPicture(), restPicture);
    EXPECT_LT (mic.fade(), 1.0f);

    // Only the knock is stepped here, so the dissolve begun above is still unfinished when the hit
    // arrives.
    mic.updateKnock (next (frameTime, hitOf (1.0f)));
    EXPECT_FALSE (mic.winces());

    // Eleven frames are 183 ms, just over the dissolve's 0.18 s; ten would be only 167 ms.
    for (int i = 0; i < 11; ++i)
        mic.updatePicture (next());

    EXPECT_EQ (mic.fade(), 1.0f);
    EXPECT_TRUE (mic.updatePicture (next()).isEmpty());
}

TEST_F (ElementTest, OnlyABigHitThrowsTheSprayForNearlyHalfASecond)
{
    PlimEditor::Spray spray (layout);
    EXPECT_TRUE (spray.update (next (frameTime, hitOf (1.0f))).isEmpty());
    // A progress of 1 means no spray is in flight, both before the first big hit and after a spray
    // has ended.
    EXPECT_EQ (spray.progress(), 1.0f);

    const auto first = spray.update (next (frameTime, hitOf (1.0f, true)));
    EXPECT_TRUE (first.contains (layout.spray.transformedBy (spray.placement (spray.progress()))));

    // The frame of the hit itself counts as the first, and 0.45 s at 60 frames a second makes 27.
    int frames = 1;

    while (! spray.update (next()).isEmpty())
        ++frames;

    EXPECT_EQ (spray.progress(), 1.0f);
    EXPECT_NEAR (frames, 27, 1); // 0.45 s
}

TEST_F (ElementTest, TheCrowdSettlesWithTheMakeUpGainAndLeavesWithTheMusic)
{
    PlimEditor::Crowd crowd (layout);
    // A fixed seed makes the run repeatable.
    juce::Random random (1);

    struct Case
    {
        float makeup;
        float presence;
    };
    // Presence runs in a line from 0.08 at 0 dB to 1 at 18 dB, so 9 dB gives 0.08 + 0.92 * 9 / 18
    // = 0.54. Below 0 dB it stays at the 0.08 floor.
    const Case cases[] = { { 9.0f, 0.54f }, { 0.0f, 0.08f }, { 18.0f, 1.0f }, { -6.0f, 0.08f } };

    for (const auto& c : cases)
    {
        frame.makeupDb = c.makeup;

        for (int i = 0; i < 12 * 60; ++i)
            crowd.update (next(), ink, random);

        EXPECT_NEAR (crowd.presence(), c.presence, 1e-3f) << c.makeup;
    }

    // Only activeClock stops in an inactive scene; dt and clock go on, which gives the crowd 2 s
    // to fade.
    frame.active = false;
    bool vanished = false;

    for (int i = 0; i < 120; ++i)
    {
        const auto area = crowd.update (next(), ink, random);

        // The last step to nothing is repainted on any frame, not only every other.
        if (crowd.presence() == 0.0f && ! vanished)
        {
            vanished = true;
            EXPECT_FALSE (area.isEmpty());
        }
    }

    EXPECT_TRUE (vanished);
    EXPECT_EQ (crowd.flashLevel(), 1.0f);
}

TEST_F (ElementTest, TheFlashesFlickerOnlyOverABusyCrowd)
{
    PlimEditor::Crowd crowd (layout);
    juce::Random random (1);

    for (int i = 0; i < 3 * 60; ++i)
    {
        crowd.update (next(), ink, random);
        EXPECT_EQ (crowd.flashLevel(), 1.0f);
    }

    frame.makeupDb = 18.0f;

    for (int i = 0; i < 3 * 60; ++i)
        crowd.update (next(), ink, random);

    // Without a busy crowd the level would stay at 1 and the loop below would have no changes to
    // time.
    ASSERT_GT (crowd.presence(), 0.25f);

    // Frames of 10 ms: a new brightness every 0.12 s, always within 0.25..1.
    std::vector<double> changes;
    float shown = crowd.flashLevel();

    for (int i = 0; i < 200; ++i)
    {
        crowd.update (next (0.01f), ink, random);
        EXPECT_GE (crowd.flashLevel(), 0.25f);
        EXPECT_LE (crowd.flashLevel(), 1.0f);

        if (crowd.flashLevel() != shown)
        {
            shown = crowd.flashLevel();
            changes.push_back (frame.clock);
        }
    }

    // Two seconds hold about 16 periods of 0.12 s; ten are enough to judge the spacing.
    ASSERT_GE (changes.size(), 10u);

    for (size_t i = 1; i < changes.size(); ++i)
        EXPECT_NEAR (changes[i] - changes[i - 1], 0.12, 0.0101);
}

TEST_F (ElementTest, TheDrummerBlinksAfterThreeActiveSecondsInPicturesThatAllowIt)
{
    int allowed = -1, forbidden = -1;

    // Picks one picture of each kind from the layout, the last found; -1 marks a kind the layout
    // does not have, and the forbidden run is then skipped.
    for (int p = 0; p < 5; ++p)
        (layout.blinkOK[(size_t) p] ? allowed : forbidden) = p;

    ASSERT_GE (allowed, 0);

    for (const int picture : { allowed, forbidden })
    {
        if (picture < 0)
            continue;

        PlimEditor::Blink blink (layout);
        juce::Random random (1);
        // Blinking is timed by active seconds, so the second picture's run has to start from zero
        // again.
        frame.activeClock = 0.0;
        int shownFrames = 0;
        bool was = false;

        for (int i = 0; i < 4 * 60; ++i)
        {
            const auto area = blink.update (next(), picture, random);
            shownFrames += blink.shown() ? 1 : 0;
            EXPECT_EQ (area, blink.shown() != was ? layout.blink : juce::Rectangle<float>()) << i;
            was = blink.shown();

            // One frame of slack, since the clock is a sum of rounded frame times and may reach 3
            // s slightly early.
            if (frame.activeClock < 3.0 - frameTime)
            {
                EXPECT_FALSE (blink.shown()) << i;
            }
        }

        // Four seconds hold a single blink of 8 frames, about 133 ms.
        EXPECT_EQ (shownFrames, picture == allowed ? 8 : 0) << picture;
    }
}

TEST_F (ElementTest, TheLampRepaintsVisibleStepsAndAlwaysItsGoingDark)
{
    PlimEditor::Lamp lamp (layout);

    struct Case
    {
        float light;
        bool repaints;
        float drawn;
    };
    // One lamp goes through these in order, each compared with what was last drawn: 0.502 is
    // skipped because 0.5 is showing, and drawn therefore stays at 0.5.
    const Case cases[] = {
        { 0.003f, false, 0.0f }, // under the dark threshold
        { 0.5f, true, 0.5f },
        { 0.502f, false, 0.5f }, // a step too small to see; the rays still within theirs
        { 0.2f, true, 0.2f },
        { 0.0f, true, 0.0f },
    };

    for (const auto& c : cases)
    {
        frame.light = c.light;
        frame.clock = 0.0; // the rays at the middle of their breath
        const auto area = lamp.update (next (0.0f));
        EXPECT_EQ (! area.isEmpty(), c.repaints) << c.light;
        EXPECT_EQ (lamp.brightnessDrawn(), c.drawn) << c.light;

        if (c.repaints)
        {
            EXPECT_TRUE (area.contains (layout.lampLit)) << c.light;
        }
    }
}

TEST_F (ElementTest, TheClangNeedsAHitDrivingTheClipAndLastsTwoHundredMilliseconds)
{
    struct Case
    {
        float clipDb;
        bool hit;
        bool clangs;
    };
    // A hit alone or clipping alone is not enough: 3 dB without a hit stays silent, and with a hit
    // 0.2 dB is too little while 0.3 dB will do.
    const Case cases[] = { { 0.3f, true, true }, { 3.0f, false, false }, { 0.2f, true, false } };

    for (const auto& c : cases)
    {
        PlimEditor::Clang clang (layout);
        frame.clipDb = c.clipDb;
        const auto area = clang.update (next (frameTime, c.hit ? hitOf (1.0f) : PlimEditor::Hit {}), ink);
        EXPECT_EQ (clang.levelDrawn(), c.clangs ? 1.0f : 0.0f) << c.clipDb;
        EXPECT_EQ (area.isEmpty(), ! c.clangs) << c.clipDb;
    }

    PlimEditor::Clang clang (layout);
    frame.clipDb = 0.3f;
    clang.update (next (frameTime, hitOf (1.0f)), ink);
    // Clipping ends here, yet the clang already started must run its full course.
    frame.clipDb = 0.0f;

    // Steps on from wherever the clang is, so the calls add up. Rounded to frames they are 4, 4
    // and 5, putting the checks at 67 ms (still full), 133 ms (fading) and 217 ms (gone).
    const auto after = [&] (double seconds) {
        for (int i = 0; i < juce::roundToInt (seconds / frameTime); ++i)
            clang.update (next(), ink);

        return clang.levelDrawn();
    };

    EXPECT_EQ (after (0.06), 1.0f);
    const float fading = after (0.07);
    EXPECT_GT (fading, 0.0f);
    EXPECT_LT (fading, 1.0f);
    EXPECT_EQ (after (0.08), 0.0f);
}

TEST_F (ElementTest, TheValueTagFadesInWhileEngagedLingersAndFadesOut)
{
    juce::AudioParameterFloat parameter (juce::ParameterID { "v", 1 }, "V", 0.0f, 100.0f, 42.0f);
    PlimEditor::ValueTag tag (layout, &parameter);
    PlimEditor::ValueTag silent (layout, nullptr);
    frame.knob = 42.0f;

    // Engaged: full after 80 ms, with the parameter's own text; no parameter, no text.
    for (int i = 0; i < 5; ++i)
    {
        tag.update (next(), true);
        // Passes the frame as it stands, because another next() would advance the shared clock
        // twice per round.
        silent.update (frame, true);
    }

    EXPECT_EQ (tag.opacityDrawn(), 1.0f);
    EXPECT_EQ (tag.textDrawn(), parameter.getCurrentValueAsText());
    EXPECT_TRUE (silent.textDrawn().isEmpty());

    // Let go: it stays for 0.6 s, then is gone 0.25 s later, repainting its bounds.
    for (int i = 0; i < 35; ++i)
        EXPECT_TRUE (tag.update (next(), false).isEmpty()) << i;

    bool repainted = false;

    // 20 more frames bring the total to 917 ms, past the 0.85 s at which the tag is gone.
    for (int i = 0; i < 20; ++i)
    {
        const auto area = tag.update (next(), false);
        repainted = repainted || area == tag.bounds();
    }

    EXPECT_TRUE (repainted);
    EXPECT_EQ (tag.opacityDrawn(), 0.0f);
    // The repaint covers only bounds(), so a plate reaching outside it would leave traces behind.
    EXPECT_TRUE (tag.bounds().contains (tag.plate()));
}
