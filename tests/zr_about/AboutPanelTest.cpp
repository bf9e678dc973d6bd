/*
 * Checks the about panel first alone and then inside an editor that opens it from its logo badge.
 * The standalone tests set a size and read back bounds, texts, colours or rendered pixels, and
 * click the buttons. An identity built around a local vector collects the addresses the site
 * button would open, so a test can count them. The editor tests build a small editor on a fake art
 * table, click the badge and follow one panel through closing, reopening and resizing.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"
#include "../zr_support/TestIdentity.h"
#include "../zr_support/TestProcessor.h"

#include "zr/art/Palette.h"
#include "zr/editor/AboutPanel.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{

using zrtest::identityWatching;

TEST (AboutPanelLayout, CentredColumn)
{
    // The column is 300 wide, or the panel's width less 12 on each side if that is smaller: 200
    // gives 176. The five rows take 166 in height and are centred with integer division, so 420
    // gives (420 - 166) / 2 = 127, and 421 gives 127 as well.
    const struct
    {
        int width;
        int height;
        int columnX;
        int columnWidth;
        int top;
    } cases[] {
        { 560, 420, 130, 300, 127 },
        { 200, 420, 12, 176, 127 },
        { 560, 421, 130, 300, 127 },
        { 840, 630, 270, 300, 232 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.width) + " x " + juce::String (c.height));
        std::vector<juce::URL> opened;
        zr::EditorBase::AboutPanel panel (identityWatching (opened));
        panel.setSize (c.width, c.height);

        const struct
        {
            // A reference into the panel, so this table must not outlive the panel built in the
            // same pass.
            const juce::Component& part;
            int y;
        } parts[] {
            { panel.getTitleLabel(), c.top },
            { panel.getVersionLabel(), c.top + 38 },
            { panel.getCreditLabel(), c.top + 66 },
            { panel.getSiteButton(), c.top + 106 },
            { panel.getCloseButton(), c.top + 138 },
        };
        // Rows touch except around the buttons: the credit ends at top + 94 and the site button
        // starts at top + 106, then the site button ends at top + 134 and the close button starts
        // at top + 138.
        const int heights[] { 38, 28, 28, 28, 28 };

        for (size_t i = 0; i < std::size (parts); ++i)
            EXPECT_EQ (parts[i].part.getBounds(), juce::Rectangle<int> (c.columnX, parts[i].y, c.columnWidth, heights[i])) << i;
    }
}

TEST (AboutPanelContent, TextsFontsAndColours)
{
    // Declared before the panel so that it outlives the identity that records into it.
    std::vector<juce::URL> opened;
    zr::EditorBase::AboutPanel panel (identityWatching (opened));

    const struct
    {
        const juce::Label& label;
        const char* text;
        float height;
        bool bold;
        juce::uint32 colour;
    } labels[] {
        { panel.getTitleLabel(), "Testbed", 26.0f, true, 0xfff2e9dcu },
        { panel.getVersionLabel(), "Version 2.4.1", 13.0f, false, 0xff9a918au },
        { panel.getCreditLabel(), "Made by hand at Marrow Lane.", 14.0f, false, 0xff9a918au },
    };

    for (const auto& l : labels)
    {
        EXPECT_EQ (l.label.getText(), l.text);
        EXPECT_FLOAT_EQ (l.label.getFont().getHeight(), l.height) << l.text;
        EXPECT_EQ (l.label.getFont().isBold(), l.bold) << l.text;
        EXPECT_EQ (l.label.findColour (juce::Label::textColourId).getARGB(), l.colour) << l.text;
        EXPECT_EQ (l.label.getJustificationType(), juce::Justification::centred);
        EXPECT_TRUE (l.label.isVisible());
    }

    // The button shows only the bare host, while its title, which JUCE hands to screen readers,
    // says what a click does.
    auto& site = panel.getSiteButton();
    EXPECT_EQ (site.getButtonText(), "maker.example");
    EXPECT_EQ (site.getDescription(), "maker.example");
    EXPECT_EQ (site.getTitle(), "Open maker.example");
    EXPECT_EQ (site.art, nullptr);

    auto& close = panel.getCloseButton();
    EXPECT_EQ (close.getButtonText(), "Close");
    EXPECT_EQ (close.getTitle(), "Close");

    // The panel and its buttons draw with the panel's own look-and-feel, which has no art.
    auto* look = dynamic_cast<zr::LookAndFeel*> (&site.getLookAndFeel());
    // Stops the test here if the cast fails, since the next line dereferences the pointer.
    ASSERT_NE (look, nullptr);
    EXPECT_EQ (look->art, nullptr);
    EXPECT_EQ (&panel.getLookAndFeel(), look);
    // An opaque component must paint its whole area, which the painting test below samples in the
    // strip and the background.
    EXPECT_TRUE (panel.isOpaque());
}

TEST (AboutPanelPainting, AccentStripOverTheBackground)
{
    // The strip is three rows high and is cut off by a lower panel: at height 2 both rows are
    // strip and no background row is left to check.
    const struct
    {
        int height;
        int stripRows;
    } cases[] { { 420, 3 }, { 3, 3 }, { 2, 2 } };

    for (const auto& c : cases)
    {
        std::vector<juce::URL> opened;
        zr::EditorBase::AboutPanel panel (identityWatching (opened));
        panel.setSize (560, c.height);
        const auto image = zrtest::renderComponent (panel);

        // Left of the column nothing covers the panel's own painting.
        for (int y = 0; y < c.height && y < 8; ++y)
            EXPECT_TRUE (zrtest::pixelIs (image, 10, y, y < c.stripRows ? zr::Palette::accentDeep : zr::Palette::background, 0))
                << "height " << c.height << ", row " << y;
    }
}

TEST (AboutPanelButtons, SiteOpensTheAddressAndLeavesThePanelOpen)
{
    std::vector<juce::URL> opened;
    zr::EditorBase::AboutPanel panel (identityWatching (opened));
    panel.setSize (560, 420);
    // A JUCE component starts out invisible, so without this the visibility checks after the
    // clicks would prove nothing.
    panel.setVisible (true);

    zrtest::clickComponent (panel.getSiteButton());

    ASSERT_EQ (opened.size(), 1u);
    EXPECT_EQ (opened[0].toString (true), "https://maker.example/plugins");
    EXPECT_TRUE (panel.isVisible());

    // Closing only hides the panel and must not open the address a second time.
    zrtest::clickComponent (panel.getCloseButton());
    EXPECT_FALSE (panel.isVisible());
    EXPECT_EQ (opened.size(), 1u);
}

//==============================================================================
class AboutEditor : public zr::EditorBase
{
public:
    AboutEditor (juce::AudioProcessor& p, const zr::ArtSource& source, const zr::EditorIdentity& identity)
        : zr::EditorBase (p, source, identity, 560, 420)
    {
    }

    // These accessors give the tests the badge and the panel held by the base class. The panel
    // pointer is null until the badge is first clicked.
    zr::EditorBase::LogoBadge& getBadge() { return logo; }
    AboutPanel* getAboutPanel() const { return aboutPanel.get(); }
};

// An editor of 560 x 420 with everything it depends on. The flag decides whether the art table
// holds a logo picture, which in turn decides whether the badge is visible.
struct EditorOnArt
{
    explicit EditorOnArt (bool withLogo)
    {
        table.addJson ("common_json", zrtest::commonJson());

        if (withLogo)
            table.add ("logo2x_png", zrtest::solidPng (48, 48, juce::Colours::orange));

        editor = std::make_unique<AboutEditor> (processor, table.source(), identityWatching (opened));
        editor->setSize (560, 420);
    }

    zrtest::FakeArtTable table;
    zrtest::TestProcessor processor;
    std::vector<juce::URL> opened;
    // Declared last so that it is destroyed first, while the processor, the art table and the
    // address list it was built with still exist.
    std::unique_ptr<AboutEditor> editor;
};

TEST (AboutFromBadge, BadgeShowsOnlyWithLogoPictures)
{
    EditorOnArt withLogo (true), without (false);

    EXPECT_TRUE (withLogo.editor->getBadge().isVisible());
    EXPECT_EQ (withLogo.editor->getBadge().getBounds(), withLogo.editor->logoBounds());
    EXPECT_FALSE (without.editor->getBadge().isVisible());
}

TEST (AboutFromBadge, CloseHidesAndTheBadgeShowsTheSamePanelInFront)
{
    EditorOnArt rig (true);
    auto& editor = *rig.editor;
    EXPECT_EQ (editor.getAboutPanel(), nullptr) << "made on the first click";

    zrtest::clickComponent (editor.getBadge());
    // Kept to compare with the pointer after the second click, which shows that the panel is
    // reused and not rebuilt.
    auto* panel = editor.getAboutPanel();
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getBounds(), editor.getLocalBounds());
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), panel) << "in front";
    EXPECT_EQ (panel->getSiteButton().getButtonText(), "maker.example") << "the product's settings";

    zrtest::clickComponent (panel->getCloseButton());
    EXPECT_FALSE (panel->isVisible());

    // Something the product adds later lies over the hidden panel until the badge is clicked.
    juce::Component later;
    // This puts the new child above the hidden panel, so the next click has to raise the panel as
    // well as show it.
    editor.addAndMakeVisible (later);
    zrtest::clickComponent (editor.getBadge());

    EXPECT_EQ (editor.getAboutPanel(), panel);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (editor.getChildComponent (editor.getNumChildComponents() - 1), panel);

    // The panel is open during this resize, so its bounds have to follow the editor's without
    // another click.
    editor.setSize (700, 700);
    EXPECT_EQ (panel->getBounds(), juce::Rectangle<int> (0, 0, 700, 700)) << "covers the editor after a resize";

    zrtest::clickComponent (panel->getSiteButton());
    EXPECT_EQ (rig.opened.size(), 1u);
    EXPECT_TRUE (panel->isVisible());

    // Taken out while both components still exist; later is a local declared after the rig and is
    // destroyed before it.
    editor.removeChildComponent (&later);
}

} // namespace
