#include "FaceFixture.h"

TEST_F (FaceTest, AQuietSceneAsksForNoRepaint)
{
    stale (300);
    EXPECT_TRUE (repaints.empty());

    // Nor does a track that plays below -60 dBFS.
    hold (-80.0f, 3.0);
    EXPECT_TRUE (repaints.empty());
}

TEST_F (FaceTest, AHitRepaintsOnlyWhatItMoves)
{
    makeupDb = 0.0f;
    hold (-50.0f, 8.0);
    repaints.clear();

    step (-20.0f);
    ASSERT_TRUE (face->hit());

    const auto& layout = face->layout();
    const juce::Rectangle<float> area (0.0f, 0.0f, 560.0f, 420.0f);
    bool stick = false, mic = false;

    for (const auto& r : repaints)
    {
        EXPECT_FALSE (r.design.isEmpty());
        EXPECT_TRUE (area.contains (r.editor.toFloat()));
        EXPECT_LT (r.design.getWidth() * r.design.getHeight(), 0.6f * area.getWidth() * area.getHeight());
        stick = stick || r.design == layout.stick;
        mic = mic || r.design.contains (layout.mic);
    }

    EXPECT_TRUE (stick);
    EXPECT_TRUE (mic);

    // The lean is repainted over the union of the old and the new bounds, nothing wider.
    for (const auto& r : repaints)
    {
        if (r.design.contains (layout.mic))
        {
            EXPECT_LT (r.design.getWidth(), layout.mic.getWidth() + 10.0f);
        }
    }
}

TEST_F (FaceTest, RepaintsMapToEditorPixelsGrownAndClipped)
{
    editor->setSize (840, 630);
    repaints.clear();

    editor->repaintDesign ({ 10.0f, 10.0f, 20.0f, 20.0f });
    editor->repaintDesign ({ 550.0f, 410.0f, 40.0f, 40.0f });
    editor->repaintDesign ({ -50.0f, -50.0f, 20.0f, 20.0f });
    editor->repaintDesign ({ 10.0f, 10.0f, 0.0f, 20.0f });

    ASSERT_EQ (repaints.size(), 3u);
    EXPECT_EQ (repaints[0].editor, juce::Rectangle<int> (13, 13, 34, 34));
    EXPECT_EQ (repaints[1].editor, juce::Rectangle<int> (823, 613, 17, 17));
    EXPECT_TRUE (repaints[2].editor.isEmpty());

    // Letterboxed: the design area sits in the middle of a wide window.
    editor->setSize (1000, 420);
    repaints.clear();
    editor->repaintDesign ({ 0.0f, 0.0f, 10.0f, 10.0f });
    ASSERT_EQ (repaints.size(), 1u);
    EXPECT_EQ (repaints[0].editor, juce::Rectangle<int> (220, 0, 12, 12));
}
