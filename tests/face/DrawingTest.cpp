#include "FaceFixture.h"

#include <algorithm>

namespace
{
/** The largest channel difference of each pixel inside an area, over both pictures. */
std::vector<int> pixelDifferences (const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    area = area.getIntersection (a.getBounds()).getIntersection (b.getBounds());
    std::vector<int> differences;
    differences.reserve ((size_t) area.getWidth() * (size_t) area.getHeight());

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto p = a.getPixelAt (x, y);
            const auto q = b.getPixelAt (x, y);
            differences.push_back (std::max ({ std::abs (p.getRed() - q.getRed()), std::abs (p.getGreen() - q.getGreen()),
                                               std::abs (p.getBlue() - q.getBlue()), std::abs (p.getAlpha() - q.getAlpha()) }));
        }

    return differences;
}

/** The difference that the given share of pixels stays at or under (0.999: all but one in a thousand). */
int percentile (std::vector<int> differences, double share)
{
    if (differences.empty())
        return 0;

    const auto k = (size_t) std::min ((double) differences.size() - 1.0, share * (double) differences.size());
    std::nth_element (differences.begin(), differences.begin() + (std::ptrdiff_t) k, differences.end());
    return differences[k];
}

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
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) editor.getWidth() * physicalScale),
                       juce::roundToInt ((float) editor.getHeight() * physicalScale), true);
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));
    editor.drawLayer (g, stem, r, t, 1.0f);
    return image;
}

/** r moved and sized onto whole device pixels, the way the fast path places a layer
    before any lean: each edge on the device pixel edge nearest to it. */
juce::Rectangle<float> onDevicePixels (PlimEditor& editor, juce::Rectangle<float> r, float physicalScale)
{
    const auto toDevice = editor.designTransform().scaled (physicalScale);
    const auto d = r.transformedBy (toDevice);
    const auto edge = [] (float v) { return (float) juce::roundToInt (v); };
    return juce::Rectangle<float>::leftTopRightBottom (edge (d.getX()), edge (d.getY()), edge (d.getRight()), edge (d.getBottom()))
        .transformedBy (toDevice.inverted());
}

/** Device pixels of a context at that physical scale under a rectangle of design pixels, grown by 2. */
juce::Rectangle<int> deviceArea (PlimEditor& editor, juce::Rectangle<float> design, float physicalScale)
{
    return design.transformedBy (editor.designTransform().scaled (physicalScale)).getSmallestIntegerContainer().expanded (2);
}

struct LayerCase
{
    const char* name;
    int editorWidth;
    float physicalScale;
    /** The microphone's recoil (0: upright); the lean is the face's own. */
    float recoil;
    /** A move in design pixels, for the cases without a lean. */
    juce::Point<float> move;
};

void PrintTo (const LayerCase& c, std::ostream* os)
{
    *os << c.name;
}

class DevicePixelDrawingTest : public FaceTest, public ::testing::WithParamInterface<LayerCase>
{
};
}

// Layers that are only moved or leaned are drawn from pictures made to size; inside the
// layer they must look like the layer drawn through the general transform. A lean drawn
// as bands of rows moved by whole pixels steps the edges by up to half a pixel, which
// shows on the outlines as differences far above the resampling's own.
TEST_P (DevicePixelDrawingTest, MatchesTheGeneralPathInsideTheLayer)
{
    const auto& c = GetParam();
    editor->setSize (c.editorWidth, c.editorWidth * 3 / 4);

    const auto& mic = face->layout().mic;
    const auto lean = face->microphone().lean (c.recoil);
    // A turn too small to see sends the general path through the resampler.
    const auto general = juce::AffineTransform::rotation (1.0e-6f, 200.0f, 140.0f);

    const auto fast = drawn (*editor, c.physicalScale, "mic30", mic, lean.translated (c.move));
    const auto placed = onDevicePixels (*editor, mic.translated (c.move.x, c.move.y), c.physicalScale);
    const auto slow = drawn (*editor, c.physicalScale, "mic30", placed, lean.followedBy (general));
    const auto inside = pixelDifferences (fast, slow, deviceArea (*editor, face->microphone().bounds (c.recoil).translated (c.move.x, c.move.y), c.physicalScale));

    ASSERT_GT (inside.size(), 10000u);
    EXPECT_LE (percentile (inside, 0.999), 16);
    EXPECT_LE (percentile (inside, 0.99), 4);
    EXPECT_LT (meanDifference (fast, slow), 1.0);
}

INSTANTIATE_TEST_SUITE_P (
    Face, DevicePixelDrawingTest,
    ::testing::Values (LayerCase { "upright_scale1", 560, 1.0f, 0.0f, {} },
                       LayerCase { "upright_scale1_5", 840, 1.0f, 0.0f, {} },
                       LayerCase { "upright_scale3", 840, 2.0f, 0.0f, {} },
                       LayerCase { "moved_down_scale1_56", 700, 1.25f, 0.0f, { 0.0f, 1.3f } },
                       LayerCase { "leaning_scale1", 560, 1.0f, 1.0f, {} },
                       LayerCase { "leaning_half_scale1", 560, 1.0f, 0.5f, {} },
                       LayerCase { "leaning_scale1_5", 840, 1.0f, 1.0f, {} },
                       LayerCase { "leaning_scale1_5_on_a_dense_screen", 560, 1.5f, 0.7f, {} },
                       LayerCase { "leaning_scale2", 560, 2.0f, 1.0f, {} },
                       LayerCase { "leaning_scale3", 840, 2.0f, 0.3f, {} }),
    [] (const ::testing::TestParamInfo<LayerCase>& info) { return std::string (info.param.name); });

// The crowd is painted from a copy that has its dissolve mask applied already; it must
// look like the layer drawn through the mask as a clip.
TEST_F (FaceTest, PremaskedDrawingMatchesTheClippedLayer)
{
    const juce::Rectangle<float> crowd (0.0f, 20.0f, 560.0f, 93.0f);
    juce::Image mask (juce::Image::SingleChannel, face->crowd().noisePicture().getWidth(), face->crowd().noisePicture().getHeight(), true);
    int version = 0;

    for (const float t : { 0.3f, 0.7f })
    {
        PlimEditor::Dissolve::maskAt (face->crowd().noisePicture(), mask, t);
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
                face->crowd().drawThroughClip (g, *editor, "crowd", crowd, mask, version);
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

// Beyond the device-pixel budget the face is composed at a scale within it, with the
// same device-size pictures as a window of that size keeps, and stretched onto the
// window: memory stays where the budget puts it however large the window, and the
// picture is the scene's, softened by the stretch. Back within the budget the copies at
// the full size return and the picture is the same as before, pixel for pixel.
TEST_F (FaceTest, DeviceSizePicturesOnlyWithinTheBudget)
{
    // Mid-hit: the crowd dissolving in, the microphone dissolving to another picture
    // while it leans, the stick swung.
    makeupDb = 9.0f;
    setKnob (0.0f);
    open (plimArtSource());
    hold (-30.0f, 1.0);
    hold (-50.0f, 0.3);
    setKnob (100.0f);
    step (-20.0f);
    step (-50.0f);
    step (-50.0f);
    ASSERT_LT (face->microphone().fade(), 1.0f);
    ASSERT_GT (face->crowd().presence(), 0.0f);

    const auto paint = [this] (float scale) {
        juce::Image image (juce::Image::ARGB, juce::roundToInt (560 * scale), juce::roundToInt (420 * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor->paintEntireComponent (g, true);
        return image;
    };

    const auto atHalf = paint (1.0f);
    const auto keptAtHalf = editor->deviceCopyBytesInAll();
    const auto full = paint (2.0f);
    const auto keptAtFull = editor->deviceCopyBytesInAll();
    EXPECT_GT (keptAtFull, keptAtHalf * 3) << "the pictures grow with the device size within the budget";

    // A budget of a quarter of the device pixels: the scene is composed at half the
    // scale; what is kept is what a window of the budget's size keeps, and the
    // composition (RGB): a few canvases at the budget's size, never the full size.
    const juce::int64 budget = 560 * 420;
    face->setDeviceCopyBudget (budget);
    const auto composed = paint (2.0f);
    EXPECT_LE (editor->deviceCopyBytesInAll(), (size_t) budget * 16);
    EXPECT_LT (editor->deviceCopyBytesInAll(), keptAtFull / 2);

    const auto& layout = face->layout();

    for (const auto& [name, area] : { std::pair { "microphone", face->microphone().bounds (1.0f) }, std::pair { "stick", layout.stick },
                                      std::pair { "crowd", layout.crowd }, std::pair { "ropes", layout.ropesFront },
                                      std::pair { "bell", layout.bell } })
    {
        const auto inside = pixelDifferences (composed, full, deviceArea (*editor, area, 2.0f));
        // Half the detail: softer edges, the same picture in the same place.
        EXPECT_LE (percentile (inside, 0.5), 8) << name;
        EXPECT_LE (percentile (inside, 0.99), 128) << name;
    }

    EXPECT_LT (meanDifference (composed, full), 5.0);

    face->setDeviceCopyBudget (zr::EditorBase::defaultDeviceCopyBudget);
    const auto again = paint (2.0f);
    EXPECT_EQ (editor->deviceCopyBytesInAll(), keptAtFull);
    EXPECT_EQ (percentile (pixelDifferences (again, full, again.getBounds()), 1.0), 0);
}
