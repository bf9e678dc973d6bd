/*
 * Checks how Selector answers the mouse and how it draws art. In step mode a plain click moves to
 * the next item at once; a right click, an empty list or menu mode opens the menu instead and
 * leaves the selection alone. Mouse events are handed straight to the component, and menus open
 * inside an editor built for the test. The art tests render strips with one colour per frame and
 * read pixels back, then check that the text colour follows the presence of the layer.
 */
#include "../zr_support/ArtFixtures.h"
#include "../zr_support/ComponentProbe.h"
#include "../zr_support/TestProcessor.h"

#include "zr/art/LookAndFeel.h"
#include "zr/controls/Selector.h"

#include <gtest/gtest.h>

namespace
{

const juce::Colour frameColours[] { juce::Colour (0xffff0000u), juce::Colour (0xff00ff00u), juce::Colour (0xff0000ffu),
                                    juce::Colour (0xffffff00u), juce::Colour (0xff00ffffu) };

// Ids start at 1 because a ComboBox reserves id 0 for no selection; an item's index is therefore
// its id minus one.
void addItems (juce::ComboBox& box, int count)
{
    for (int i = 0; i < count; ++i)
        box.addItem ("Item " + juce::String (i + 1), i + 1);
}

// An editor with the library look-and-feel, so that menus open inside it rather than as
// windows of their own.
struct MenuHost : public juce::AudioProcessorEditor
{
    MenuHost (juce::AudioProcessor& p, int clickMode)
        : juce::AudioProcessorEditor (p), selector ("Mode", clickMode)
    {
        setLookAndFeel (&lookAndFeel);
        setSize (400, 300);
        addAndMakeVisible (selector);
        selector.setBounds (10, 10, 120, 24);
    }

    // The menu is closed first, while the selector and the look-and-feel it uses still exist. The
    // look-and-feel is a member and dies before the editor base class, so the editor has to let go
    // of it here.
    ~MenuHost() override
    {
        selector.hidePopup();
        juce::PopupMenu::dismissAllActiveMenus();
        setLookAndFeel (nullptr);
    }

    // Declared before the selector so that it outlives it: members are destroyed in reverse order.
    zr::LookAndFeel lookAndFeel;
    zr::Selector selector;
};

// Calls the handlers directly, so no window or real mouse is needed. The release carries no
// modifiers, because the button is already up by then.
void pressSelector (zr::Selector& selector, juce::ModifierKeys modifiers)
{
    const auto centre = selector.getLocalBounds().toFloat().getCentre();
    selector.mouseDown (zrtest::mouseEventAt (selector, centre, modifiers));
    selector.mouseUp (zrtest::mouseEventAt (selector, centre, juce::ModifierKeys::noModifiers));
}

TEST (SelectorClicks, PlainClickStepsToTheNextItemAndWraps)
{
    // With three items the step is (index + 1) % 3: 2 wraps to 0, 0 goes to 1, and -1, nothing
    // selected, goes to 0.
    const struct
    {
        int selectedBefore;
        int selectedAfter;
    } cases[] { { 2, 0 }, { 0, 1 }, { -1, 0 } };

    for (const auto& c : cases)
    {
        zr::Selector selector ("Mode", 1);
        selector.setSize (120, 24);
        addItems (selector, 3);
        selector.setSelectedItemIndex (c.selectedBefore, juce::dontSendNotification);

        int changes = 0;
        // Starts at -2, which is no index at all, since -1 would be a real answer meaning nothing
        // selected.
        int selectedInCallback = -2;
        selector.onChange = [&] { ++changes; selectedInCallback = selector.getSelectedItemIndex(); };

        // No message loop runs between the press and the checks, so a change notified
        // asynchronously would be missed.
        pressSelector (selector, juce::ModifierKeys::leftButtonModifier);

        EXPECT_EQ (changes, 1) << "notified before the press returns";
        EXPECT_EQ (selectedInCallback, c.selectedAfter);
        EXPECT_EQ (selector.getSelectedItemIndex(), c.selectedAfter);
        EXPECT_FALSE (selector.isPopupActive());
    }
}

TEST (SelectorClicks, RightClickEmptyStepperAndMenuModeOpenTheMenu)
{
    const struct
    {
        const char* what;
        int clickMode;
        int items;
        juce::ModifierKeys modifiers;
    } cases[] {
        { "right click in step mode", 1, 3, juce::ModifierKeys::rightButtonModifier },
        { "plain click in step mode without items", 1, 0, juce::ModifierKeys::leftButtonModifier },
        { "plain click in menu mode", 0, 3, juce::ModifierKeys::leftButtonModifier },
        { "right click in menu mode", 0, 3, juce::ModifierKeys::rightButtonModifier },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        zrtest::TestProcessor processor;
        MenuHost host (processor, c.clickMode);
        addItems (host.selector, c.items);
        // With no items this selects index -1, so the last check expects that nothing is still
        // selected.
        host.selector.setSelectedItemIndex (c.items - 1, juce::dontSendNotification);

        int changes = 0;
        host.selector.onChange = [&] { ++changes; };
        pressSelector (host.selector, c.modifiers);

        EXPECT_TRUE (host.selector.isPopupActive());
        EXPECT_EQ (changes, 0);
        EXPECT_EQ (host.selector.getSelectedItemIndex(), c.items - 1);
    }
}

// A strip of five frames or of the description's count, one frame per item up to it.
TEST (SelectorArt, FrameChoice)
{
    // The frame is the selected index, held to the last cell: with three cells, items 3 and 4 both
    // show frame 2. With nothing selected, index -1, it is frame 0.
    const struct
    {
        bool commonFrames;
        int items;
        int selected;
        int frame;
    } cases[] {
        { true, 5, 0, 0 },
        { true, 5, 1, 1 },
        { true, 5, 2, 2 },
        { true, 5, 3, 2 },
        { true, 5, 4, 2 },
        { true, 5, -1, 0 },
        { false, 5, 3, 3 },
        { false, 5, 4, 4 },
        { false, 0, -1, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.commonFrames ? "frames.selector 3" : "no frame count") + ", item " + juce::String (c.selected));
        zrtest::FakeArtTable table;

        if (c.commonFrames)
            table.addJson ("common_json", zrtest::commonJson());

        // With "frames.selector" 3 the strip has three cells; without it, one per item.
        const int cells = c.commonFrames ? 3 : juce::jmax (1, c.items);
        table.add ("selector_png", zrtest::bandsPng (6, 6, { frameColours, frameColours + cells }));
        zrtest::TestArt testArt (table.source());

        zr::Selector selector ("Mode", 0);
        selector.setSize (120, 24);
        addItems (selector, c.items);
        selector.setSelectedItemIndex (c.selected, juce::dontSendNotification);
        selector.setArt (&testArt.art, "selector");

        ASSERT_TRUE (selector.hasArt());
        const auto image = zrtest::renderComponent (selector);
        // The centre, where text could lie, and a corner must match: the frame fills the whole
        // control and nothing is drawn over it.
        EXPECT_TRUE (zrtest::pixelIs (image, 60, 12, frameColours[c.frame], 0));
        EXPECT_TRUE (zrtest::pixelIs (image, 1, 1, frameColours[c.frame], 0));
    }
}

TEST (SelectorArt, TextHiddenOnlyWhileTheLayerExists)
{
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson());
    table.add ("dial_png", zrtest::solidPng (6, 6, frameColours[0]));
    zrtest::TestArt testArt (table.source());

    zr::Selector selector ("Mode", 0);
    EXPECT_EQ (selector.getTitle(), "Mode");
    EXPECT_EQ (selector.getDescription(), "Mode");
    EXPECT_TRUE (selector.getName().isEmpty());

    // The steps build on each other. The existing "dial" layer turns the text fully transparent,
    // and the two calls after it, one with a stem the table lacks and one with no art, must each
    // bring the colour back.
    selector.setArt (&testArt.art, "dial");
    EXPECT_TRUE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId).getARGB(), 0u);

    selector.setArt (&testArt.art, "selector");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId).getARGB(), 0xfff2e9dcu);

    selector.setArt (nullptr, "dial");
    EXPECT_FALSE (selector.hasArt());
    EXPECT_EQ (selector.findColour (juce::ComboBox::textColourId).getARGB(), 0xfff2e9dcu);
}

} // namespace
