#pragma once

// Looking at library components from tests: painting them into an image, reading
// pixels, counting repaints and pressing them with synthesised mouse events.

#include "zr/JuceModules.h"

#include "zr/art/Art.h"
#include "tests/zr_support/Pixels.h"
#include "tests/zr_support/MouseDriver.h" // RepaintCounter

#include <memory>

namespace zrtest
{

/** Paints the component and its children into a fresh transparent image, at a physical
    pixel scale. */
inline juce::Image renderComponent (juce::Component& component, float scale = 1.0f)
{
    return render (
        component.getWidth(), component.getHeight(),
        [&component] (juce::Graphics& g) { component.paintEntireComponent (g, false); }, scale);
}

/** The pixel's colour as a plain ARGB number, for readable test failures. */
inline juce::uint32 argbAt (const juce::Image& image, int x, int y)
{
    return image.getPixelAt (x, y).getARGB();
}

/** A mouse event on the component at a local position, as the framework would send it. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position,
                                      juce::ModifierKeys modifiers, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return { juce::Desktop::getInstance().getMainMouseSource(), position, modifiers,
             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
             juce::MouseInputSource::defaultTiltY, &component, &component, now, position, now,
             clicks, false };
}

/** A left click in the middle of the component: press, then release. */
inline void clickComponent (juce::Component& component)
{
    const auto centre = component.getLocalBounds().toFloat().getCentre();
    component.mouseDown (mouseEventAt (component, centre, juce::ModifierKeys::leftButtonModifier));
    component.mouseUp (mouseEventAt (component, centre, juce::ModifierKeys::noModifiers));
}

/** An art handle over a store built from a test table; keeps the store alive. */
struct TestArt
{
    explicit TestArt (const zr::ArtSource& source)
        : store (std::make_unique<zr::ArtStore> (source)), art (*store)
    {
    }

    std::unique_ptr<zr::ArtStore> store;
    zr::Art art;
};

} // namespace zrtest
