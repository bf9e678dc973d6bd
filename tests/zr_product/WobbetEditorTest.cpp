// The second product, built from the UI library alone, looked at on pixels: its own
// panel and strips, its identity in the about panel, and its controls in step with its
// one parameter.

#include <gtest/gtest.h>

#include "WobbetArt.h"
#include "WobbetEditor.h"
#include "tests/zr_support/ComponentProbe.h"
#include "zr/art/Palette.h"
#include "zr/controls/ValueWindow.h"
#include "zr/editor/AboutPanel.h"

#include <memory>

namespace
{

using wobbet::Colours;

// Holds a processor and its editor at the design size, so at scale 1 an image pixel is a design
// pixel. The processor is declared first because the editor refers to it and has to be destroyed
// before it.
class Wobbet : public ::testing::Test
{
protected:
    void SetUp() override
    {
        editor = std::make_unique<WobbetEditor> (processor);
        editor->setSize (wobbet::designWidth, wobbet::designHeight);
    }

    juce::Image paint (float scale = 1.0f)
    {
        return zrtest::render (
            editor->getWidth(), editor->getHeight(),
            [this] (juce::Graphics& g) { editor->paintEntireComponent (g, false); }, scale);
    }

    void setMode (int index)
    {
        // The setter takes a normalised value: with three choices, index 1 becomes 0.5 and index 2
        // becomes 1.0. On the message thread JUCE's parameter attachments call back at once, so a
        // test can paint straight afterwards.
        auto* mode = processor.parameters.getParameter ("mode");
        mode->setValueNotifyingHost (mode->convertTo0to1 ((float) index));
    }

    /** A point inside the given design rectangle, in editor pixels at this scale. */
    static juce::Point<int> at (float x, float y, float scale = 1.0f)
    {
        return { juce::roundToInt (x * scale), juce::roundToInt (y * scale) };
    }

    static ::testing::AssertionResult shows (const juce::Image& image, juce::Point<int> p, juce::Colour colour)
    {
        return zrtest::pixelIs (image, p.x, p.y, colour, 3);
    }

    WobbetProcessor processor;
    std::unique_ptr<WobbetEditor> editor;
};

TEST_F (Wobbet, OpensOnItsOwnArtInTheModeOfItsParameter)
{
    const auto image = paint();

    EXPECT_TRUE (shows (image, at (5, 5), Colours::panel (1))) << "the product's panel";
    // The dial's centre, 20 + 40 and 30 + 40. The parameter defaults to index 1, which is Firm.
    EXPECT_TRUE (shows (image, at (60, 70), Colours::dialFrame (1, 1))) << "the dial's middle frame for Firm";
    EXPECT_TRUE (shows (image, at (128, 48), Colours::lampFrame (1))) << "the lamp's frame for the mode";

    // Three mode buttons of 40 design pixels; the second is lit. Corners keep clear of captions.
    EXPECT_TRUE (shows (image, at (113, 103), Colours::buttonFrame (0)));
    // The row starts at x 110, so the buttons start at 110, 150 and 190, and each probe sits 3
    // pixels in from a top left corner.
    EXPECT_TRUE (shows (image, at (153, 103), Colours::buttonFrame (1)));
    EXPECT_TRUE (shows (image, at (193, 103), Colours::buttonFrame (0)));

    EXPECT_TRUE (editor->getBadge().isVisible());
    EXPECT_TRUE (shows (image, at (222, 142), Colours::logo())) << "the maker's badge from the product's logo";
    EXPECT_FALSE (editor->getDial().slider.getTextBoxPosition() == juce::Slider::TextBoxBelow) << "the dial is in art mode";
}

TEST_F (Wobbet, TheParameterMovesDialLampAndButtonsTogether)
{
    setMode (2);
    auto image = paint();
    EXPECT_TRUE (shows (image, at (60, 70), Colours::dialFrame (2, 1)));
    EXPECT_TRUE (shows (image, at (128, 48), Colours::lampFrame (2)));
    // The button just chosen and the one left behind are both probed, so a second button staying
    // lit would fail.
    EXPECT_TRUE (shows (image, at (193, 103), Colours::buttonFrame (1)));
    EXPECT_TRUE (shows (image, at (153, 103), Colours::buttonFrame (0)));

    // A click on the first button sets the parameter, and the dial and lamp follow it.
    zrtest::clickComponent (*editor->getModes().getButton (0));
    EXPECT_EQ (processor.parameters.getParameter ("mode")->getCurrentValueAsText(), "Soft");
    // The earlier image is a snapshot; the face must be painted again to show what the click did.
    image = paint();
    EXPECT_TRUE (shows (image, at (60, 70), Colours::dialFrame (0, 1)));
    EXPECT_TRUE (shows (image, at (128, 48), Colours::lampFrame (0)));
    EXPECT_TRUE (shows (image, at (113, 103), Colours::buttonFrame (1)));
}

TEST_F (Wobbet, HoveringTheDialShowsTheModeOnTheBezel)
{
    auto& dial = editor->getDial();
    auto& window = dial.getValueWindow();
    EXPECT_FALSE (window.isVisible());

    // The handler is called directly, so no real pointer is needed; (40, 40) is the middle of the
    // 80 x 80 dial in its own coordinates.
    dial.mouseEnter (zrtest::mouseEventAt (dial, { 40.0f, 40.0f }, {}));
    ASSERT_TRUE (window.isVisible());
    EXPECT_EQ (window.getText(), "Firm") << "the parameter's own text";

    // The window sits over the lower half of the dial: 50 x 19 at (35, 78) in design pixels.
    EXPECT_EQ (window.getBounds().translated (dial.getX(), dial.getY()), juce::Rectangle<int> (35, 78, 50, 19));
    const auto image = paint();
    // One pixel inside the window's top left corner, clear of the text.
    EXPECT_TRUE (shows (image, at (36, 79), Colours::bezel())) << "the product's bezel as the plate";
    // The crop leaves out 3 pixels at each side of the window and 2 above and below. Any pixel
    // close to the text colour will do, as the exact glyph positions are not fixed here.
    EXPECT_TRUE (zrtest::anyPixelNear (image.getClippedImage ({ 38, 80, 44, 15 }), zr::Palette::text, 40))
        << "the text on it";

    // No further mouse event is sent, so the new text can only come from the parameter change.
    setMode (2);
    EXPECT_EQ (window.getText(), "Hard") << "live while shown";
}

TEST_F (Wobbet, AtPixelScaleTwoItsDoubleDensityArtIsDrawn)
{
    const auto image = paint (2.0f);
    // The panel and dial are probed because their colours differ between densities; an enlarged
    // density 1 picture would fail. At scale 2 the point (60, 70) becomes (120, 140).
    EXPECT_TRUE (shows (image, at (5, 5, 2.0f), Colours::panel (2)));
    EXPECT_TRUE (shows (image, at (60, 70, 2.0f), Colours::dialFrame (1, 2)));
}

TEST_F (Wobbet, TheBadgeOpensAnAboutPanelThatNamesThisProductAndMaker)
{
    EXPECT_EQ (editor->getBadge().getTitle(), "Nettlefold");
    zrtest::clickComponent (editor->getBadge());

    auto* panel = editor->getAboutPanel();
    // The getter returns null while no panel exists, so the test stops here before using the
    // pointer.
    ASSERT_NE (panel, nullptr);
    EXPECT_TRUE (panel->isVisible());
    EXPECT_EQ (panel->getTitleLabel().getText(), "Wobbet");
    EXPECT_EQ (panel->getVersionLabel().getText(), "Version 0.3.0");
    EXPECT_EQ (panel->getCreditLabel().getText(), "A made-up product, from Nettlefold.");
    // The button shows siteDisplayName, not the full siteUrl.
    EXPECT_EQ (panel->getSiteButton().getButtonText(), "nettlefold.example");

    const auto image = paint();
    EXPECT_TRUE (shows (image, at (5, 1), zr::Palette::accentDeep)) << "the panel's accent strip";
    EXPECT_TRUE (shows (image, at (5, 10), zr::Palette::background)) << "covering the face";
    // The mode is still Firm, so this is the colour the dial would show; the whole image is
    // searched for it.
    EXPECT_FALSE (zrtest::anyPixelNear (image, Colours::dialFrame (1, 1), 3)) << "nothing of the face shows through";
}

} // namespace
