/*
 * Checks the arithmetic that places things on screen. The design canvas is fitted into the editor
 * and centred, which gives the design area and the scale; layout entries in canvas units are then
 * multiplied by that scale and moved by the area's origin to give the content, logo and named
 * rectangles. A second group covers the size an editor opens at, worked out from the displays'
 * user areas. Expected values are written out as numbers, so a change in rounding shows up as a
 * difference of one pixel.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "zr/editor/EditorGeometry.h"

namespace
{

TEST (DesignArea, FittedCentredWithItsAspectKept)
{
    struct Case
    {
        int w, h;
        juce::Rectangle<int> area;
        float scale;
    };

    // The scale is the smaller of the two ratios: 700 x 700 gives min (1.25, 1.67) = 1.25, hence
    // 700 x 525 with 175 rows to share. Half pixels go to the even neighbour, so 87.5 becomes 88
    // but 220.5, from 1001 wide, becomes 220. A height of zero gives scale 0 and an empty area at
    // the middle, x = 50.
    for (const auto& c : { Case { 560, 420, { 0, 0, 560, 420 }, 1.0f }, Case { 1000, 420, { 220, 0, 560, 420 }, 1.0f },
                           Case { 1001, 420, { 220, 0, 560, 420 }, 1.0f }, Case { 700, 700, { 0, 88, 700, 525 }, 1.25f },
                           Case { 840, 630, { 0, 0, 840, 630 }, 1.5f }, Case { 100, 0, { 50, 0, 0, 0 }, 0.0f } })
    {
        // The free function and a live editor are held to the same table, so the two cannot drift
        // apart.
        EXPECT_EQ (zr::fitDesignArea ({ 0, 0, c.w, c.h }, 560, 420), c.area) << c.w << " x " << c.h;

        zrtest::TestProcessor processor;
        zrtest::FakeArtTable table;
        zrtest::TestEditor editor (processor, table.source());
        editor.setSize (c.w, c.h);
        EXPECT_EQ (editor.designArea(), c.area) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (editor.uiScale(), c.scale) << c.w << " x " << c.h;
        EXPECT_FLOAT_EQ (editor.getArt().zoom, c.scale) << "the art draws at the editor's scale";
    }

    // Without a design size the whole editor is the canvas, at scale 1.
    EXPECT_EQ (zr::fitDesignArea ({ 5, 6, 70, 80 }, 0, 420), juce::Rectangle<int> (5, 6, 70, 80));
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    zrtest::TestEditor editor (processor, table.source(), 0, 0);
    editor.setSize (300, 200);
    // The scale stays 1 whatever the window size, as there is no canvas to divide by.
    EXPECT_FLOAT_EQ (editor.uiScale(), 1.0f);
    EXPECT_FLOAT_EQ (editor.getArt().zoom, 1.0f);
}

TEST (FirstSize, FromTheSmallestUserArea)
{
    using Areas = std::vector<juce::Rectangle<int>>;
    struct Case
    {
        Areas areas;
        float scale;
        int w, h;
    };
    const auto toArray = [] (const Areas& areas) {
        juce::Array<juce::Rectangle<int>> result;

        for (const auto& a : areas)
            result.add (a);

        return result;
    };

    // The smallest width and smallest height are taken separately, and the scale is held between 1
    // and 1.5. For 1366 x 728 the height decides: 0.7 x 728 / 420 = 1.2133, so 679.5 x 509.6
    // becomes 679 x 510. With 1024 x 600 the same sum gives exactly 1, and 500 high would give
    // 0.83, which is raised to 1.
    for (const auto& c : { Case { { { 0, 0, 1920, 1040 } }, 1.5f, 840, 630 },
                           Case { { { 0, 0, 2560, 1400 }, { 2560, 0, 3840, 2100 } }, 1.5f, 840, 630 },
                           Case { { { 0, 0, 1366, 728 } }, 1.2133334f, 679, 510 },
                           Case { { { 0, 0, 1024, 600 } }, 1.0f, 560, 420 },
                           Case { { { 0, 0, 800, 500 } }, 1.0f, 560, 420 }, // never below the canvas
                           Case { { { 0, 0, 1920, 728 }, { 0, 0, 1366, 1040 } }, 1.2133334f, 679, 510 }, // width and height from either
                           Case { { { 0, 0, 1366, 0 }, { 0, 0, 1920, 1040 } }, 1.5f, 840, 630 }, // an empty area is skipped
                           Case { {}, 1.5f, 840, 630 } }) // no display information
    {
        EXPECT_FLOAT_EQ (zr::firstSizeScale (toArray (c.areas), 560, 420), c.scale);
        EXPECT_EQ (zr::firstSize (toArray (c.areas), 560, 420), juce::Rectangle<int> (c.w, c.h));
    }

    // A missing design width gives scale 1 even on a display large enough for 1.5.
    EXPECT_FLOAT_EQ (zr::firstSizeScale (toArray ({ { 0, 0, 1920, 1040 } }), 0, 420), 1.0f);
    EXPECT_EQ (zr::firstSize ({}, 0, 0), juce::Rectangle<int> (0, 0));
}

TEST (FirstSize, EditorSizesItselfForTheDisplaysAndLimitsResizing)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    zrtest::TestEditor editor (processor, table.source());
    // Sizing is a separate step: until applyInitialSize() runs, the editor is empty and has no
    // useful layout.
    EXPECT_EQ (editor.getWidth(), 0) << "the constructor does not size the editor";

    editor.applyInitialSize();

    juce::Array<juce::Rectangle<int>> areas;
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    // The expected size is worked out from the machine's own primary display, so the test holds on
    // any screen. Without a display the list stays empty, and both sides should arrive at 840 x
    // 630.
    if (const auto* primary = displays.getPrimaryDisplay())
        areas.add (primary->userArea);

    EXPECT_EQ (editor.getLocalBounds(), zr::firstSize (areas, 560, 420));
    EXPECT_TRUE (editor.isResizable());
    // A count above zero shows that sizing the editor also reached layoutContent().
    EXPECT_GT (editor.layouts, 0);

    auto* limits = editor.getConstrainer();
    ASSERT_NE (limits, nullptr);
    // The lower limit is the canvas itself, so dragging the window cannot bring the scale below 1.
    EXPECT_EQ (limits->getMinimumWidth(), 560);
    EXPECT_EQ (limits->getMinimumHeight(), 420);
    EXPECT_EQ (limits->getMaximumWidth(), 6000);
    EXPECT_EQ (limits->getMaximumHeight(), 6000);
    // In JUCE a ratio of 0 means that none is enforced. The window may take any shape, and the
    // design area absorbs the difference with strips at the sides.
    EXPECT_DOUBLE_EQ (limits->getFixedAspectRatio(), 0.0);
}

//==============================================================================
class ContentAndLogo : public ::testing::Test
{
protected:
    // Builds an editor whose art has a panel or not, plus the given description. The fixture owns
    // the table and the editor reads from it, so an earlier editor must be destroyed before this
    // is called again.
    std::unique_ptr<zrtest::TestEditor> editorWith (bool panel, const std::string& artJson)
    {
        table = std::make_unique<zrtest::FakeArtTable>();

        if (panel)
            table->add ("panel_png", zrtest::solidPng (56, 42, juce::Colours::darkgreen));

        table->addJson ("art_json", artJson);
        return std::make_unique<zrtest::TestEditor> (processor, table->source());
    }

    zrtest::TestProcessor processor;
    std::unique_ptr<zrtest::FakeArtTable> table;
};

TEST_F (ContentAndLogo, WithPanelArt)
{
    auto editor = editorWith (true, zrtest::faceArtJson());
    struct Case
    {
        int w, h;
        juce::Rectangle<int> content, logo;
    };

    // One editor goes through the sizes in turn, so each result must come from the current size
    // alone. At 1000 wide the scale is 1 and the logo simply moves by the canvas origin: 220 + 510
    // = 730.
    for (const auto& c : { Case { 560, 420, { 0, 0, 560, 420 }, { 510, 370, 44, 44 } },
                           Case { 840, 630, { 0, 0, 840, 630 }, { 765, 555, 66, 66 } },
                           Case { 1000, 420, { 220, 0, 560, 420 }, { 730, 370, 44, 44 } } })
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->contentBounds(), c.content) << c.w;
        EXPECT_EQ (editor->lastContent, c.content) << "handed to the product on resize";
        EXPECT_EQ (editor->logoBounds(), c.logo) << c.w;
    }

    // Positions and sizes are rounded apart: 44 x 1.25 = 55, 510 x 1.25 = 637.5 to 638.
    editor->setSize (700, 700);
    // Vertically 370 x 1.25 = 462.5 goes to the even 462, counted from the canvas top at 88.
    EXPECT_EQ (editor->logoBounds(), juce::Rectangle<int> (638, 88 + 462, 55, 55));
}

TEST_F (ContentAndLogo, PanelWithoutEntriesUsesTheFallbacks)
{
    auto editor = editorWith (true, "{}");
    editor->setSize (560, 420);
    // Computed from a margin of 12 and a header of 30: 560 - 24 = 536 wide and 420 - 30 - 12 = 378
    // high. The logo square of 24 ends at the right margin, 560 - 12 - 24 = 524, and is centred in
    // the header, (30 - 24) / 2 = 3.
    EXPECT_EQ (editor->contentBounds(), juce::Rectangle<int> (12, 30, 536, 378));
    EXPECT_EQ (editor->logoBounds(), juce::Rectangle<int> (524, 3, 24, 24));
}

TEST_F (ContentAndLogo, PlainFrameLeavesTheHeaderFree)
{
    // Both entries must be passed over, for different reasons: the logo entry is well formed but
    // counts only with a panel, and the content entry has three numbers where four are needed.
    auto editor = editorWith (false, R"({ "layout": { "logo": [510, 370, 44, 44], "content": [1, 2, 3] } })");
    struct Case
    {
        int w, h;
        juce::Rectangle<int> content, logo;
    };

    // The content is 366 high here, 12 less than with a panel. The larger row is the first one
    // times 1.5.
    for (const auto& c : { Case { 560, 420, { 12, 30, 536, 366 }, { 524, 3, 24, 24 } },
                           Case { 840, 630, { 18, 45, 804, 549 }, { 786, 4, 36, 36 } }, // 4.5 rounds to even
                           Case { 1000, 420, { 232, 30, 536, 366 }, { 744, 3, 24, 24 } } })
    {
        editor->setSize (c.w, c.h);
        EXPECT_EQ (editor->contentBounds(), c.content) << c.w;
        EXPECT_EQ (editor->logoBounds(), c.logo) << c.w;
    }

    // A content entry is used even without a panel.
    editor.reset();
    // The previous editor has to be gone by now, since this call replaces the table it was reading
    // from.
    auto withContent = editorWith (false, R"({ "layout": { "content": [10, 20, 100, 50] } })");
    withContent->setSize (1120, 840);
    EXPECT_EQ (withContent->contentBounds(), juce::Rectangle<int> (20, 40, 200, 100));
}

TEST_F (ContentAndLogo, BadgeStaysHiddenWithoutLogoPictures)
{
    auto editor = editorWith (true, zrtest::faceArtJson());
    editor->setSize (560, 420);
    // The description does give a logo position, so it is the lack of a picture that keeps the
    // badge hidden.
    EXPECT_FALSE (editor->getBadge().isVisible());
    EXPECT_EQ (editor->getBadge().getName(), "Marrow Lane") << "the product's maker";
    EXPECT_EQ (editor->getBadge().getTitle(), "Marrow Lane");
    EXPECT_EQ (editor->getBadge().getParentComponent(), editor.get());
    EXPECT_EQ (editor->getBadge().art, &editor->getArt());
    // An opaque component promises JUCE that it fills its whole area, strips beside the canvas
    // included, since nothing behind it gets drawn.
    EXPECT_TRUE (editor->isOpaque());
}

TEST_F (ContentAndLogo, BadgeShownWhereTheLogoGoesWhenThereAreLogoPictures)
{
    struct Case
    {
        bool panel;
        juce::Rectangle<int> badge;
    };

    // The same description and size serve both rows. With a panel the logo entry applies, 510 x
    // 1.5 = 765; without one the badge goes to the header corner.
    for (const auto& c : { Case { true, { 765, 555, 66, 66 } }, Case { false, { 786, 4, 36, 36 } } })
    {
        // Replacing the table is fine at this point because the editor below is local to the loop
        // body and the previous one is already destroyed.
        table = std::make_unique<zrtest::FakeArtTable>();
        table->add ("logo_png", zrtest::solidPng (44, 44, juce::Colours::white)).addJson ("art_json", zrtest::faceArtJson());

        if (c.panel)
            table->add ("panel_png", zrtest::solidPng (56, 42, juce::Colours::darkgreen));

        zrtest::TestEditor editor (processor, table->source());
        editor.setSize (840, 630);
        EXPECT_TRUE (editor.getBadge().isVisible()) << "panel " << c.panel;
        EXPECT_EQ (editor.getBadge().getBounds(), c.badge) << "panel " << c.panel;
    }
}

TEST_F (ContentAndLogo, DesignToScreen)
{
    auto editor = editorWith (true, R"({ "layout": { "bell": [156, 307, 69, 69], "bad": [1, 2] } })");
    editor->setSize (1000, 630); // scale 1.5, canvas at x 80

    EXPECT_EQ (editor->designToScreen ("bell", {}), juce::Rectangle<int> (80 + 234, 460, 104, 104)); // 460.5 and 103.5 round to even
    // Two numbers do not make a rectangle, so the fallback is used. It is in canvas units too and
    // gets the same treatment: 80 + 10 x 1.5 = 95.
    EXPECT_EQ (editor->designToScreen ("bad", { 10, 10, 20, 20 }), juce::Rectangle<int> (95, 15, 30, 30));
    EXPECT_EQ (editor->designToScreen (zr::ArtKey::layout ("bell"), {}), editor->designToScreen ("bell", {}));
}

} // namespace
