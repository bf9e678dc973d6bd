#pragma once

// Drives a component on the desktop with mouse events through its window peer, the way
// the windowing system does, so that enter, exit, clicks and double-clicks take the
// framework's real paths. Needs a display.

#include "zr/JuceModules.h"

#include "tests/zr_support/X11Atoms.h"

namespace zrtest
{

class MouseDriver
{
public:
    /** Puts the component on the desktop as a window of its own. */
    explicit MouseDriver (juce::Component& topLevel)
        : window (topLevel)
    {
        window.setTopLeftPosition (40, 40);
        window.addToDesktop (0);
        window.setVisible (true);
    }

    ~MouseDriver()
    {
        moveTo ({ -100, -100 }); // leave the window, so nothing stays hovered
        window.removeFromDesktop();
    }

    /** Moves the mouse to a point in the window's coordinates. */
    void moveTo (juce::Point<int> local)
    {
        send (local, juce::ModifierKeys());
    }

    /** Presses and releases the left button at a point, with extra modifiers. */
    void click (juce::Point<int> local, juce::ModifierKeys extra = {})
    {
        send (local, extra.withFlags (juce::ModifierKeys::leftButtonModifier));
        send (local, extra);
    }

    void doubleClick (juce::Point<int> local)
    {
        click (local);
        click (local);
    }

    /** Lets time pass, so that the next click does not count with the last one. */
    void pause()
    {
        time += 2000;
    }

    /** A point in the window's coordinates at the centre of one of its descendants. */
    juce::Point<int> centreOf (const juce::Component& c) const
    {
        return window.getLocalPoint (&c, c.getLocalBounds().getCentre());
    }

private:
    void send (juce::Point<int> local, juce::ModifierKeys mods)
    {
        auto* peer = window.getPeer();

        if (peer == nullptr)
            return;

        // The hover test reads the live pointer, so the pointer goes there too; keys held
        // with the click are read from the framework's record of the keyboard.
        juce::Desktop::setMousePosition (window.localPointToGlobal (local));
        juce::ModifierKeys::currentModifiers = mods.withoutMouseButtons();
        time += 20;
        peer->handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, local.toFloat(), mods,
                                juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, time);
    }

    juce::Component& window;
    juce::int64 time = juce::Time::currentTimeMillis();
};

/** Counts the repaints a component asks for, by standing in for its cached image. */
class RepaintCounter : public juce::CachedComponentImage
{
public:
    /** Installs itself on the component, which owns it from then on. */
    static RepaintCounter& install (juce::Component& c)
    {
        auto* counter = new RepaintCounter();
        c.setCachedComponentImage (counter);
        counter->count = 0; // installing it repaints once
        return *counter;
    }

    void paint (juce::Graphics&) override {}
    bool invalidateAll() override
    {
        ++count;
        return true;
    }
    bool invalidate (const juce::Rectangle<int>&) override
    {
        ++count;
        return true;
    }
    void releaseResources() override {}

    int count = 0;
};

} // namespace zrtest
