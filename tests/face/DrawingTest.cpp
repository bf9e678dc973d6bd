#include "FaceFixture.h"

namespace
{
/** Mean channel difference between two pictures of the same size. */
double meanDifference (const juce::Image& a, const juce::Image& b)
{
    double sum = 0.0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);

            for (const int d : { p.getRed() - q.getRed(), p.getGreen() - q.getGreen(), p.getBlue() - q.getBlue(),
                                 p.getAlpha() - q.getAlpha() })
                sum += std::abs (d);
        }

    return sum / (4.0 * a.getWidth() * a.getHeight());
}

juce::Image drawn (PlimEditor& editor, float physicalScale, const juce::String& stem, juce::Rectangle<float> r,
                   const juce::AffineTransform& t)
{
    juce::Image image (juce::Image::ARGB, juce::roundToInt (560 * physicalScale), juce::roundToInt (420 * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    editor.drawLayer (g, stem, r, t, 1.0f);
    return image;
}
}

// Layers that are only moved or leaned are copied whole pixels from pictures made to
// size; they must look like the layer drawn through the general transform.
TEST_F (FaceTest, DevicePixelDrawingMatchesTheGeneralPath)
{
    const juce::Rectangle<float> mic (147.0f, 40.0f, 140.0f, 202.0f);
    // A turn too small to see sends the general path through the resampler.
    const auto general = juce::AffineTransform::rotation (1.0e-6f, 200.0f, 140.0f);

    struct Case
    {
        float editorWidth;
        float physicalScale;
        juce::AffineTransform t;
    };
    const Case cases[] = {
        { 560.0f, 1.0f, {} },
        { 840.0f, 1.0f, {} },
        { 840.0f, 2.0f, {} },
        { 700.0f, 1.25f, juce::AffineTransform::translation (0.0f, 1.3f) },
        { 840.0f, 2.0f, juce::AffineTransform (1.0f, 0.07f, -0.07f * 251.381f, 0.0f, 1.0f, 0.0f) },
    };

    for (const auto& c : cases)
    {
        editor->setSize ((int) c.editorWidth, (int) (c.editorWidth * 0.75f));
        const auto fast = drawn (*editor, c.physicalScale, "mic30", mic, c.t);
        const auto slow = drawn (*editor, c.physicalScale, "mic30", mic, c.t.followedBy (general));
        const double mean = meanDifference (fast, slow);
        EXPECT_LT (mean, 1.0) << c.editorWidth << " at " << c.physicalScale;
    }
}

// The crowd is painted from a copy that has its dissolve mask applied already; it must
// look like the layer drawn through the mask as a clip.
TEST_F (FaceTest, PremaskedDrawingMatchesTheClippedLayer)
{
    const juce::Rectangle<float> crowd (0.0f, 20.0f, 560.0f, 93.0f);
    juce::Image mask (juce::Image::SingleChannel, face->crowdNoise().getWidth(), face->crowdNoise().getHeight(), true);
    int version = 0;

    for (const float t : { 0.3f, 0.7f })
    {
        PlimEditor::dissolve (face->crowdNoise(), mask, t);
        ++version;

        for (const float physicalScale : { 1.0f, 2.0f })
        {
            editor->setSize (840, 630);
            const auto size = [physicalScale] (int n) { return juce::roundToInt ((float) n * physicalScale); };
            juce::Image fast (juce::Image::ARGB, size (840), size (630), true);
            juce::Image clipped (juce::Image::ARGB, size (840), size (630), true);
            {
                juce::Graphics g (fast);
                g.addTransform (juce::AffineTransform::scale (physicalScale));
                face->drawThroughCrowdMask (g, "crowd", crowd, mask, version);
            }
            {
                juce::Graphics g (clipped);
                g.addTransform (juce::AffineTransform::scale (physicalScale));
                editor->drawLayerMasked (g, "crowd", crowd, mask, {});
            }

            EXPECT_LT (meanDifference (fast, clipped), 1.0) << t << " at " << physicalScale;
        }
    }
}

TEST_F (FaceTest, DrawLayerSkipsWhatItCannotDraw)
{
    juce::Image image (juce::Image::ARGB, 560, 420, true);
    juce::Graphics g (image);
    editor->drawLayer (g, "noSuchLayer", { 0.0f, 0.0f, 100.0f, 100.0f }, {}, 1.0f);
    editor->drawLayer (g, "bell", { 0.0f, 0.0f, 0.0f, 100.0f }, {}, 1.0f);
    editor->drawLayer (g, "bell", { 0.0f, 0.0f, 100.0f, 100.0f }, {}, 0.0f);

    for (int y = 0; y < 420; y += 5)
        for (int x = 0; x < 560; x += 5)
            ASSERT_EQ (image.getPixelAt (x, y).getAlpha(), 0);

    editor->drawLayer (g, "bell", { 0.0f, 0.0f, 100.0f, 100.0f }, {}, 1.0f);
    EXPECT_GT (image.getPixelAt (50, 50).getAlpha(), 0);
}
