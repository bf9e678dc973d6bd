/*
 * Renders the editor's own paint() into images and checks pixels. The fixture fills a table with
 * flat, distinct colours, so a sampled pixel tells which picture was drawn there. Tests choose the
 * window size and the physical scale, whose product decides the panel density, and then look at
 * the canvas, the strips around it and the plain header used when there is no panel. Where flat
 * colours are not enough, the whole image is compared with a reference drawn or saved by the test.
 * An editor lives until the fixture builds the next one.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "tests/zr_support/Pixels.h"
#include "zr/art/Fonts.h"
#include "zr/art/Palette.h"

namespace
{

// One colour for each density of the same panel, so a pixel names the variant that was picked.
const juce::Colour panel1x (0xff204080u), panel2x (0xff208040u), panel3x (0xff802040u);

class EditorPainting : public ::testing::Test
{
protected:
    // Each flag adds one kind of picture to the table. Without any of them the editor has the face
    // description alone and draws its plain look.
    zrtest::TestEditor& editorWith (bool panel, bool backdrop = false, bool lettering = false, bool logo = false)
    {
        return editorFrom ([&] (zrtest::FakeArtTable& t) {
            if (panel)
                t.add ("panel_png", zrtest::solidPng (56, 42, panel1x))
                    .add ("panel2x_png", zrtest::solidPng (112, 84, panel2x))
                    .add ("panel3x_png", zrtest::solidPng (168, 126, panel3x));

            if (backdrop)
                t.add ("backdrop_png", zrtest::solidPng (8, 8, backdropColour));

            if (lettering)
                t.add ("lettering_png", zrtest::makePng (56, 42, [] (int x, int) {
                           // White on the left half and transparent on the right, so one image
                           // shows both the lettering and the panel beneath it.
                           return x < 28 ? juce::Colours::white : juce::Colours::transparentBlack;
                       }));

            if (logo)
                t.add ("logo_png", zrtest::solidPng (44, 44, juce::Colours::white));
        });
    }

    /** An editor over a new table holding what fill adds and the face's description. */
    zrtest::TestEditor& editorFrom (const std::function<void (zrtest::FakeArtTable&)>& fill)
    {
        // The shared cache tells tables apart by the address of their name list. The old
        // editor goes first, taking the cache and the old table's store with it; a table
        // replaced under a live editor could get the dead table's address back from the
        // allocator and, with it, the dead table's store (no panel, a dangling fetch).
        editor.reset();
        table = std::make_unique<zrtest::FakeArtTable>();
        fill (*table);
        table->addJson ("art_json", zrtest::faceArtJson());
        editor = std::make_unique<zrtest::TestEditor> (processor, table->source());
        // The reference is good until the next call, which destroys this editor before building
        // another.
        return *editor;
    }

    // Calls paint() directly, so child components such as the logo badge do not appear in the
    // image. What is seen is the editor's own drawing.
    juce::Image paint (float physicalScale = 1.0f)
    {
        return zrtest::render (
            editor->getWidth(), editor->getHeight(),
            [this] (juce::Graphics& g) { editor->paint (g); }, physicalScale);
    }

    const juce::Colour backdropColour { 0xff808080u };
    zrtest::TestProcessor processor;
    std::unique_ptr<zrtest::FakeArtTable> table;
    // Declared last and therefore destroyed first, while the table and processor it refers to
    // still exist.
    std::unique_ptr<zrtest::TestEditor> editor;
};

TEST_F (EditorPainting, PanelAtTheDensityOfScaleTimesZoom)
{
    auto& e = editorWith (true);
    struct Case
    {
        int w, h;
        float physical;
        juce::Colour colour;
    };

    // A density between two pictures takes the denser one, so that the panel is reduced and not
    // enlarged: 1.25 and 1.5 both use the double-size picture, and 1.5 x 2 = 3 uses the triple
    // one.
    for (const auto& c : { Case { 560, 420, 1.0f, panel1x }, Case { 560, 420, 2.0f, panel2x },
                           Case { 700, 525, 1.0f, panel2x }, // zoom 1.25
                           Case { 840, 630, 2.0f, panel3x }, // 1.5 x 2
                           Case { 560, 420, 1.5f, panel2x } }) // a fractional desktop scale
    {
        e.setSize (c.w, c.h);
        const auto image = paint (c.physical);
        EXPECT_TRUE (zrtest::pixelIs (image, image.getWidth() / 2, image.getHeight() / 2, c.colour))
            << c.w << " x " << c.h << " at " << c.physical;
        EXPECT_TRUE (zrtest::pixelIs (image, 0, 0, c.colour)) << "the panel covers the canvas";
    }
}

// Above the budget the panel is drawn straight from the picture, exactly as a plain
// drawImage would draw it, and no copy is kept; within it the copy comes back.
TEST_F (EditorPainting, PanelCopyOnlyWithinTheDevicePixelBudget)
{
    // A gradient and not a flat colour, so that a shifted or differently scaled drawing changes
    // pixels. The factors keep the channels within a byte: at most 111 x 2 = 222 and 83 x 3 = 249.
    auto& e = editorFrom ([] (zrtest::FakeArtTable& t) {
        t.add ("panel2x_png", zrtest::makePng (112, 84, [] (int x, int y) {
                   return juce::Colour ((juce::uint8) (x * 2), (juce::uint8) (y * 3), (juce::uint8) ((x + y) % 256));
               }));
    });

    e.setSize (560, 420);
    const auto withinBudget = paint (2.0f);
    // 560 x 420 at scale 2 is 1120 x 840 device pixels of 4 bytes, 3,763,200 bytes in total.
    EXPECT_EQ (e.deviceCopyBytes(), (size_t) 1120 * 840 * 4) << "a copy at the device size";

    // The budget counts pixels, not bytes. One less than the 940,800 needed is the nearest value
    // that must refuse the copy.
    e.setDeviceCopyBudget (1120 * 840 - 1);
    const auto direct = paint (2.0f);
    EXPECT_EQ (e.deviceCopyBytes(), 0u) << "the copy is let go";

    ASSERT_NE (e.getArt().panel, nullptr);
    // Asks for the density the editor uses here, zoom 1 times scale 2, so both drawings start from
    // the same picture.
    const auto& picture = e.getArt().panel->imageFor (2.0f);
    const auto plain = zrtest::render (
        560, 420,
        [&] (juce::Graphics& g) {
            // The reference repeats the editor's order: background first, then the picture
            // stretched over the design area.
            g.fillAll (zr::Palette::background);
            g.drawImage (picture, e.designArea().toFloat(), juce::RectanglePlacement::stretchToFit, false);
        },
        2.0f);

    int differing = 0;

    for (int y = 0; y < direct.getHeight(); ++y)
        for (int x = 0; x < direct.getWidth(); ++x)
            differing += direct.getPixelAt (x, y) != plain.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "drawn as the plain path draws it";
    // The direct drawing and the copy may be resampled differently, so this pixel has a tolerance,
    // unlike the exact comparison above.
    EXPECT_TRUE (zrtest::colourNear (direct.getPixelAt (600, 300), withinBudget.getPixelAt (600, 300), 12))
        << "the same picture either way";

    e.setDeviceCopyBudget (zr::EditorBase::defaultDeviceCopyBudget);
    // The image is not used. The copy is made while painting, so a paint is needed before its size
    // can be checked.
    paint (2.0f);
    EXPECT_EQ (e.deviceCopyBytes(), (size_t) 1120 * 840 * 4);
}

TEST_F (EditorPainting, LetterboxStripsShowTheBackground)
{
    auto& e = editorWith (true);
    e.setSize (1000, 420);
    const auto image = paint();

    // The canvas is 560 wide and centred in 1000, covering columns 220 to 779. The samples sit on
    // both sides of each edge, so an offset of a single pixel fails.
    EXPECT_TRUE (zrtest::pixelIs (image, 100, 200, zr::Palette::background, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 219, 200, zr::Palette::background, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 220, 200, panel1x));
    EXPECT_TRUE (zrtest::pixelIs (image, 779, 200, panel1x));
    EXPECT_TRUE (zrtest::pixelIs (image, 780, 200, zr::Palette::background, 0));
}

TEST_F (EditorPainting, LetteringOverThePanel)
{
    auto& e = editorWith (true, false, true);
    e.setSize (560, 420);
    const auto image = paint();
    // The lettering is stretched over the canvas like the panel, so its white half ends at x =
    // 280: 100 lies inside it, and 400 shows the panel.
    EXPECT_TRUE (zrtest::pixelIs (image, 100, 200, juce::Colours::white));
    EXPECT_TRUE (zrtest::pixelIs (image, 400, 200, panel1x));
}

TEST_F (EditorPainting, BackdropWithAVignetteOnlyWhenTheWindowIsLarger)
{
    auto& e = editorWith (true, true);

    e.setSize (560, 420);
    // The backdrop is in the table but must not show, as the canvas fills the window.
    EXPECT_TRUE (zrtest::pixelIs (paint(), 0, 0, panel1x)) << "no room around the canvas";

    e.setSize (1000, 420);
    const auto image = paint();
    // This point is 10 pixels left of the canvas at mid height, where the vignette has hardly
    // begun. The window corner is the farthest point from the middle.
    const auto nearCanvas = image.getPixelAt (210, 210);
    const auto corner = image.getPixelAt (0, 0);
    EXPECT_TRUE (zrtest::colourNear (nearCanvas, backdropColour, 10));
    EXPECT_LT (corner.getBrightness(), nearCanvas.getBrightness() - 0.1f) << "darker towards the corners";
    EXPECT_TRUE (zrtest::pixelIs (image, 500, 210, panel1x)) << "the canvas itself is not darkened";

    e.setSize (570, 420); // larger, but by less than 2 % of the diagonal
    // The strip is (570 - 560) / 2 = 5 pixels wide, so the corner pixel is backdrop. The diagonal
    // grows from 700 to about 708, some 1.1 %, and the backdrop keeps its full colour.
    EXPECT_TRUE (zrtest::pixelIs (paint(), 0, 0, backdropColour));
}

TEST_F (EditorPainting, PlainHeaderWithoutPanelArt)
{
    auto& e = editorWith (false);
    e.setSize (560, 420);
    const auto image = paint();

    EXPECT_TRUE (zrtest::pixelIs (image, 280, 300, zr::Palette::background, 0));
    // The header takes rows 0 to 29, which puts the line on row 30, from the margin at x = 12.
    EXPECT_TRUE (zrtest::pixelIs (image, 280, 30, zr::Palette::outline, 0)) << "the hairline under the row";
    EXPECT_TRUE (zrtest::pixelIs (image, 5, 30, zr::Palette::background, 0)) << "it starts at the margin";

    const auto left = image.getClippedImage ({ 12, 0, 100, 30 });
    const auto right = image.getClippedImage ({ 448, 0, 100, 30 });
    // Glyph edges are blended with the background, so the check looks for some pixel near the full
    // text colour instead of naming a position.
    EXPECT_TRUE (zrtest::anyPixelNear (left, zr::Palette::text, 10)) << "the product name on the left";
    EXPECT_TRUE (zrtest::anyPixelNear (right, zr::Palette::textDim, 10)) << "the version on the right";
    EXPECT_FALSE (zrtest::anyPixelNear (right, zr::Palette::text, 10)) << "in the dim colour";

    // The name and the version are the product's, as its identity gives them.
    const auto header = zrtest::render (560, 30, [] (juce::Graphics& g) {
        // Redraws the row with the expected strings, fonts and colours. The text box is 560 - 2 x
        // 12 = 536 wide, so the name starts at 12 and the version ends at 548.
        g.fillAll (zr::Palette::background);
        g.setColour (zr::Palette::text);
        g.setFont (zr::boldFont (16.0f));
        g.drawText ("Testbed", 12, 0, 536, 30, juce::Justification::centredLeft, true);
        g.setColour (zr::Palette::textDim);
        g.setFont (zr::plainFont (12.0f));
        g.drawText ("v2.4.1", 12, 0, 536, 30, juce::Justification::centredRight, true);
    });
    // Mismatches are counted and checked once, so a difference gives a single message and not one
    // per pixel.
    int differing = 0;

    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 560; ++x)
            differing += image.getPixelAt (x, y) != header.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0) << "\"Testbed\" and \"v2.4.1\" as the header row";

    // At a larger size the header grows with the canvas.
    e.setSize (1120, 840);
    const auto large = paint();
    // At scale 2 the line moves from row 30 to 60. Row 30 now runs through the middle of the
    // header, and x = 560 falls in the gap between name and version.
    EXPECT_TRUE (zrtest::pixelIs (large, 560, 60, zr::Palette::outline, 0));
    EXPECT_TRUE (zrtest::pixelIs (large, 560, 30, zr::Palette::background, 0));
}

// A panel picture that does not decode is no panel: the plain header, the computed
// content bounds, pixel for pixel as without one.
TEST_F (EditorPainting, UndecodablePanelGivesThePlainEditor)
{
    auto& plain = editorWith (false);
    plain.setSize (560, 420);
    const auto expected = paint();
    // Image and bounds are kept by value, because the editorFrom() call below destroys the editor
    // that `plain` refers to. From there on the fixture's `editor` has to be used.
    const auto expectedContent = plain.contentBounds();

    // Both densities are undecodable, so there is no other variant to fall back on.
    editorFrom ([] (zrtest::FakeArtTable& t) {
        t.add ("panel_png", zrtest::textBytes ("not a picture")).add ("panel2x_png", zrtest::textBytes ("nor this"));
    });
    editor->setSize (560, 420);

    // The panel has to be null, not an object with unusable pictures, since having a panel is what
    // switches the layout and the header.
    EXPECT_EQ (editor->getArt().panel, nullptr);
    EXPECT_EQ (editor->contentBounds(), expectedContent);
    const auto image = paint();
    int differing = 0;

    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            differing += image.getPixelAt (x, y) != expected.getPixelAt (x, y) ? 1 : 0;

    EXPECT_EQ (differing, 0);
}

TEST_F (EditorPainting, PlainHeaderRowEndsBeforeTheBadge)
{
    // A logo without a panel puts the badge in the header row, where it competes with the version
    // text for the right end.
    auto& e = editorWith (false, false, false, true);
    e.setSize (560, 420);
    ASSERT_TRUE (e.getBadge().isVisible());
    // Asserted because the columns below follow from it: 524 - 6 = 518 is the first free column
    // and 517 the last one drawn.
    ASSERT_EQ (e.getBadge().getX(), 524);
    const auto image = paint();

    // The hairline and the version end 6 pixels left of the badge.
    EXPECT_TRUE (zrtest::pixelIs (image, 517, 30, zr::Palette::outline, 0));
    EXPECT_TRUE (zrtest::pixelIs (image, 518, 30, zr::Palette::background, 0));
    EXPECT_TRUE (zrtest::anyPixelNear (image.getClippedImage ({ 418, 0, 100, 30 }), zr::Palette::textDim, 10));
    // Covers the gap and the badge's place up to the right edge. The badge is not part of this
    // image, so dim pixels here could only be the editor's own version text running too far.
    EXPECT_FALSE (zrtest::anyPixelNear (image.getClippedImage ({ 518, 0, 42, 30 }), zr::Palette::textDim, 10));
}

} // namespace
