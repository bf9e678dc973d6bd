/*
 * A small console program that builds a component around one of the library's lamps, renders it
 * without a window and checks the centre colour and the accessible description. Messages go to the
 * error stream, and the exit code is 0 if all checks pass and 1 otherwise.
 */
#include "zr/art/Palette.h"
#include "zr/controls/Lamp.h"

#include <cstdlib>
#include <iostream>

namespace
{
// The smallest face: one of the library's lamps, drawn without art.
class StatusPanel : public juce::Component
{
public:
    StatusPanel()
    {
        // The lamp is added before setSize, which calls resized and so gives it its 40 x 40
        // bounds.
        addAndMakeVisible (lamp);
        setSize (40, 40);
    }

    void resized() override { lamp.setBounds (getLocalBounds()); }

    zr::Lamp lamp { "Status" };

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (StatusPanel)
};

juce::Colour centreOf (juce::Component& c)
{
    const auto image = c.createComponentSnapshot (c.getLocalBounds(), false, 1.0f);
    return image.getPixelAt (image.getWidth() / 2, image.getHeight() / 2);
}

// Edge smoothing and the halo may move a channel by a step or two.
bool expectColour (const char* what, juce::Colour seen, juce::Colour wanted)
{
    // A difference of up to 3 passes in red, green and blue, but alpha must be exactly 0xff.
    const auto near = [] (juce::uint8 a, juce::uint8 b) { return std::abs (int (a) - int (b)) <= 3; };

    if (near (seen.getRed(), wanted.getRed()) && near (seen.getGreen(), wanted.getGreen())
        && near (seen.getBlue(), wanted.getBlue()) && seen.getAlpha() == 0xff)
        return true;

    std::cerr << what << ": centre is " << seen.toDisplayString (true) << ", not "
              << wanted.toDisplayString (true) << "\n";
    return false;
}

bool checkLamp()
{
    StatusPanel panel;
    bool ok = expectColour ("off", centreOf (panel), zr::Palette::outline);
    panel.lamp.setState (1, "ready");
    // The check stands left of && so that it runs, and reports, even if the first one failed.
    ok = expectColour ("lit", centreOf (panel), zr::Palette::amber) && ok;

    if (panel.lamp.getDescription() != "Status: ready")
    {
        std::cerr << "lit: reads \"" << panel.lamp.getDescription() << "\"\n";
        ok = false;
    }
    return ok;
}
} // namespace

int main()
{
    // Must exist before any component is built. The panel is local to checkLamp, so it is gone
    // before deleteAll runs.
    const juce::ScopedJuceInitialiser_GUI framework;
    const bool ok = checkLamp();
    juce::DeletedAtShutdown::deleteAll();
    std::cout << (ok ? "the lamp draws and reads as it should\n" : "the lamp is wrong\n");
    return ok ? 0 : 1;
}
