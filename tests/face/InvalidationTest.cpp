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
        stick = stick || (layout.stick.contains (r.design) && ! r.design.isEmpty());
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
// everything: a change that forgets its repaint, or a repaint cut tighter than the pixels
// a change can touch, leaves a stale patch behind. Every pixel is compared; a clipped
// repaint may round a blended edge by a level or two. At pixel scale 2 the densest
// pictures are drawn and each design pixel covers several device pixels.
class PartialRepaint : public FaceTest,
                       public ::testing::WithParamInterface<float>
{
};

TEST_P (PartialRepaint, KeepsThePictureWhole)
{
    const float scale = GetParam();
    makeupDb = 12.0f;
    const int w = juce::roundToInt (560.0f * scale);
    const int h = juce::roundToInt (420.0f * scale);
    juce::Image partial (juce::Image::ARGB, w, h, true);
    juce::Image full (juce::Image::ARGB, w, h, true);

    const auto paint = [scale] (juce::Image& image, PlimEditor& e, const juce::RectangleList<int>* clip) {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));

        if (clip != nullptr)
            g.reduceClipRegion (*clip);

        e.paintEntireComponent (g, true);
    };

    paint (partial, *editor, nullptr);
    int framesWithRepaints = 0;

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
            paint (partial, *editor, &dirty);
        }

        paint (full, *editor, nullptr);
        int worst = 0;
        juce::Point<int> at;

        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
            {
                const auto a = partial.getPixelAt (x, y);
                const auto b = full.getPixelAt (x, y);
                const int d = std::max ({ std::abs (a.getRed() - b.getRed()), std::abs (a.getGreen() - b.getGreen()),
                                          std::abs (a.getBlue() - b.getBlue()) });

                if (d > worst)
                {
                    worst = d;
                    at = { x, y };
                }
            }

        ASSERT_LE (worst, 2) << "frame " << frame << ", at " << at.toString();
    }

    EXPECT_GT (framesWithRepaints, 100);
}

INSTANTIATE_TEST_SUITE_P (Scales, PartialRepaint, ::testing::Values (1.0f, 2.0f),
                          [] (const ::testing::TestParamInfo<float>& info) {
                              return "Scale" + std::to_string ((int) info.param);
                          });
