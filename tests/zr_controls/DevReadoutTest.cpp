/*
 * Checks that the readout is inert: it starts hidden and empty, paints nothing even when given
 * text, and neither takes clicks nor reaches screen readers. The second test lays it over a
 * click-counting parent, clicks there and walks the parent's accessibility tree to show that the
 * readout stays out of both.
 */
#include <gtest/gtest.h>

#include "tests/zr_support/MouseDriver.h"
#include "tests/zr_support/Pixels.h"
#include "zr/controls/DevReadout.h"

namespace
{

struct ClickCounter : public juce::Component
{
    void mouseDown (const juce::MouseEvent& e) override
    {
        ++clicks;
        lastTarget = e.eventComponent;
    }

    int clicks = 0;
    juce::Component* lastTarget = nullptr;
};

TEST (DevReadout, InertInARelease)
{
    zr::DevReadout readout;
    EXPECT_FALSE (readout.isVisible());
    EXPECT_TRUE (readout.getBounds().isEmpty());
    EXPECT_TRUE (readout.text.isEmpty());
    EXPECT_FALSE (readout.isAccessible());

    bool self = true, children = true;
    readout.getInterceptsMouseClicks (self, children);
    EXPECT_FALSE (self);
    EXPECT_FALSE (children);

    // Size and text are both set, so a blank picture cannot come from having no area or nothing to
    // write.
    readout.setBounds (0, 0, 20, 10);
    readout.text = "debug";
    EXPECT_TRUE (zrtest::isBlank (zrtest::render (20, 10, [&] (juce::Graphics& g) { readout.paint (g); })));
}

TEST (DevReadout, TakesNoMouseAndIsSkippedByScreenReaders)
{
    ClickCounter face;
    face.setSize (100, 80);
    zr::DevReadout readout;
    face.addChildComponent (readout);
    readout.setBounds (face.getLocalBounds());

    zrtest::MouseDriver mouse (face);

    for (const bool shown : { false, true }) // even if someone showed it
    {
        readout.setVisible (shown);
        mouse.click ({ 50, 40 });
        EXPECT_EQ (face.lastTarget, &face) << "shown " << shown;
    }

    // The count catches a lost second click, which lastTarget would miss, as it still points at
    // face from the first pass.
    EXPECT_EQ (face.clicks, 2);
    EXPECT_EQ (readout.getAccessibilityHandler(), nullptr);

    auto* handler = face.getAccessibilityHandler();
    ASSERT_NE (handler, nullptr);

    for (auto* child : handler->getChildren())
    {
        EXPECT_NE (&child->getComponent(), &readout);
    }
}

} // namespace
