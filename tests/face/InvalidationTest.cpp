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

// Painting only what the face asked to repaint must give the same picture as painting
// everything: a change that forgets its repaint leaves a stale patch behind.
TEST_F (FaceTest, RepaintingOnlyTheRequestsKeepsThePictureWhole)
{
    makeupDb = 12.0f;
    juce::Image partial (juce::Image::ARGB, 560, 420, true);
    juce::Image full (juce::Image::ARGB, 560, 420, true);
    {
        juce::Graphics g (partial);
        editor->paintEntireComponent (g, true);
    }

    int framesWithRepaints = 0;
    int worst = 0;

    for (int frame = 0; frame < 150; ++frame)
    {
        repaints.clear();
        setKnob (30.0f + 0.4f * (float) frame);
        const bool onBeat = frame % 24 == 0;
        step (onBeat ? -8.0f : -40.0f, onBeat ? 10.0f : 0.0f, onBeat && frame > 50 ? 1.0f : 0.0f);

        juce::RectangleList<int> dirty;

        for (const auto& r : repaints)
            dirty.add (r.editor);

        if (! dirty.isEmpty())
        {
            ++framesWithRepaints;
            juce::Graphics g (partial);
            g.reduceClipRegion (dirty);
            editor->paintEntireComponent (g, true);
        }

        {
            juce::Graphics g (full);
            editor->paintEntireComponent (g, true);
        }

        for (int y = 0; y < 420; y += 2)
            for (int x = 0; x < 560; x += 2)
            {
                const auto a = partial.getPixelAt (x, y);
                const auto b = full.getPixelAt (x, y);
                worst = std::max ({ worst, std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                    std::abs (a.getBlue() - b.getBlue()) });
            }

        ASSERT_LE (worst, 2) << "frame " << frame;
    }

    EXPECT_GT (framesWithRepaints, 100);
}
