/*
 * Checks which of two faces the editor shows and how each is laid out, timed and painted. With the
 * full art table it shows the scene with the dial; when a scene layer is missing altogether it
 * falls back to a reduced face with a separate knob and a slower timer. Tests that need other art
 * reopen the editor on a filtered source and close it again before that source goes out of scope.
 */
#include "FaceFixture.h"

TEST_F (FaceTest, TheFullTableShowsTheSceneAtSixtyFrames)
{
    EXPECT_EQ (plimArtSource().count, 72);
    EXPECT_TRUE (editor->hasFaceArt());
    EXPECT_TRUE (editor->showsScene());
    // A 16 ms interval is about 60 frames a second; the reduced face's 33 ms is about 30.
    EXPECT_EQ (face->frameTimer().getTimerInterval(), 16);
    EXPECT_TRUE (face->dial().isVisible());
    // The dial and the knob replace each other: the one not in use has no parent component.
    EXPECT_EQ (face->knob().getParentComponent(), nullptr);
    EXPECT_TRUE (face->led().suppressed);
}

class MissingLayerTest : public FaceTest, public ::testing::WithParamInterface<const char*>
{
};

TEST_P (MissingLayerTest, AnyMissingSceneLayerGivesTheReducedFaceAtThirtyFrames)
{
    const FilteredArt art ({ GetParam() });
    // Leaving out one layer removes three of the 72 entries, one for each pixel density.
    ASSERT_EQ (art.size(), 69);
    open (art.source());

    EXPECT_FALSE (editor->hasFaceArt());
    EXPECT_FALSE (editor->showsScene());
    EXPECT_EQ (face->frameTimer().getTimerInterval(), 33);
    EXPECT_EQ (face->knob().getParentComponent(), editor.get());
    EXPECT_EQ (face->dial().getParentComponent(), nullptr);
    EXPECT_FALSE (face->led().suppressed);
    // The fixture's editor outlives this test body but the filtered art does not, so the editor
    // has to go first.
    editor.reset();
}

INSTANTIATE_TEST_SUITE_P (EveryLayer, MissingLayerTest,
                          ::testing::Values ("crowd", "flashes", "mic0", "mic30", "mic50", "mic65", "mic80", "mic100",
                                             "wince", "stickGuard", "stickRMid", "stickR", "stickLMid", "stickL",
                                             "blink", "spray", "ropesFront", "clang", "bell", "lampLit", "lampRays",
                                             "panel"));

TEST_F (FaceTest, OneMissingDensityKeepsTheScene)
{
    const auto& full = plimArtSource();
    std::vector<const char*> names (full.names, full.names + full.count);
    // Only one density of the bell is dropped, so the layer still exists. The names are C strings
    // and are wrapped in std::string to compare their text, not their addresses.
    names.erase (std::find_if (names.begin(), names.end(), [] (const char* n) { return std::string (n) == "bell2x_png"; }));
    const zr::ArtSource source { names.data(), (int) names.size(), full.fetch };
    open (source);

    EXPECT_TRUE (editor->showsScene());
    editor.reset();
}

TEST_F (FaceTest, TheFrameStepAdvancesBySixtiethsAndAtMostATenth)
{
    // The first call has no earlier time to measure from, so it counts as one sixtieth of a
    // second.
    editor->frameStep (5000.0);
    EXPECT_NEAR (face->clock(), 1.0 / 60.0, 1e-6);

    // 250 ms have passed, but a step is capped at 0.1 s.
    editor->frameStep (5250.0);
    EXPECT_NEAR (face->clock(), 1.0 / 60.0 + 0.1, 1e-6);

    // Only 0.2 ms have passed, and the step is raised to 1 ms.
    editor->frameStep (5250.2);
    EXPECT_NEAR (face->clock(), 1.0 / 60.0 + 0.101, 1e-6);

    // 15.8 ms since the previous call: the gap is measured from the time given there, not from the
    // raised step.
    editor->frameStep (5266.0);
    EXPECT_NEAR (face->clock(), 1.0 / 60.0 + 0.101 + 0.0158, 1e-5);
}

TEST_F (FaceTest, SceneLayoutPutsTheDialOnTheBellAndTheLightOnTheLamp)
{
    EXPECT_EQ (face->dial().getBounds(), juce::Rectangle<int> (152, 303, 77, 77));
    EXPECT_EQ (face->led().getBounds(), juce::Rectangle<int> (183, 276, 23, 23));

    // The extra width does not enlarge the scene but centres it: (1000 - 560) / 2 = 220, and 152 +
    // 220 = 372.
    editor->setSize (1000, 420);
    EXPECT_EQ (face->dial().getBounds(), juce::Rectangle<int> (372, 303, 77, 77));

    // 840 by 630 is 1.5 times 560 by 420, so the light's 183, 276 and 23 become about 274, 414 and
    // 35.
    editor->setSize (840, 630);
    EXPECT_EQ (face->led().getBounds(), juce::Rectangle<int> (274, 414, 35, 35));
}

TEST_F (FaceTest, ReducedLayoutStacksTheLightOverTheKnob)
{
    const FilteredArt art ({ "bell" });
    open (art.source());

    // The light's square moves down by what its glow needs beyond the padding (32 - 16);
    // the component holds the glow around it.
    const auto& led = face->led();
    // lightArea is relative to the component, so its position is added: 209 + 32 = 241. The glow
    // takes 32 on each side, and 77 + 64 = 141.
    EXPECT_EQ (led.lightArea() + led.getPosition(), juce::Rectangle<int> (241, 32, 77, 77));
    EXPECT_EQ (led.getBounds(), juce::Rectangle<int> (209, 0, 141, 141));
    EXPECT_EQ (face->knob().getBounds(), juce::Rectangle<int> (160, 136, 240, 240));
    editor.reset();
}

TEST_F (FaceTest, ReducedFaceDrawsItsStarBesideTheKnob)
{
    const FilteredArt art ({ "bell", "panel" });
    open (art.source());

    juce::Image image (juce::Image::ARGB, 560, 420, true);
    {
        juce::Graphics g (image);
        editor->paint (g);
    }

    // The long stroke at i = 0 points almost straight up from the star's centre (443.2, 171.2).
    const auto ink = image.getPixelAt (448, 148);
    EXPECT_GT (ink.getRed(), 180);
    EXPECT_LT (ink.getGreen(), 80);
    // A point away from the star must show the plain background colour.
    const auto clear = image.getPixelAt (500, 250);
    EXPECT_EQ (clear, juce::Colour (0xff1f1d1bu));
    editor.reset();
}

TEST_F (FaceTest, TheProcessorReturnsTheFace)
{
    std::unique_ptr<juce::AudioProcessorEditor> created (processor.createEditor());
    EXPECT_NE (dynamic_cast<PlimEditor*> (created.get()), nullptr);
}

TEST_F (FaceTest, TheAboutPanelLinksToTheMakersSiteFromTheBuild)
{
    editor->showAboutPanel();
    const zr::EditorBase::AboutPanel* panel = nullptr;
    for (auto* child : editor->getChildren())
        if (auto* p = dynamic_cast<const zr::EditorBase::AboutPanel*> (child))
            panel = p;

    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (const_cast<zr::EditorBase::AboutPanel*> (panel)->getSiteButton().getButtonText(), PLIM_SITE_DISPLAY_NAME);
    EXPECT_EQ (panel->getTitleLabel().getText(), "Plim");
}
