// The Standalone app in a real window: its own Xvfb display, the bell dragged with
// xdotool, the pixels read back from the screen and the saved state read from disk.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "XScreen.h"

#include <chrono>
#include <csignal>
#include <thread>

namespace
{
const juce::File standaloneApp (PLIM_BINARY_DIR "/Plim_artefacts/Release/Standalone/Plim");

// The bell's pivot and the square around it, in design pixels; the first window is
// 840 x 630, one and a half times the design canvas.
constexpr float firstScale = 1.5f;
const juce::Point<float> bellPivot (190.431f, 341.414f);
const juce::Rectangle<float> bellArea (156.0f, 307.0f, 69.0f, 69.0f);

void pause (int ms)
{
    std::this_thread::sleep_for (std::chrono::milliseconds (ms));
}

/** A virtual display of its own, so the window's size does not depend on where the test runs. */
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        for (int n = 71; n < 140 && name.isEmpty(); ++n)
        {
            if (juce::File ("/tmp/.X" + juce::String (n) + "-lock").exists())
                continue;

            const auto candidate = ":" + juce::String (n);

            if (! server.start (juce::StringArray { PLIM_XVFB, candidate, "-screen", "0", "1920x1080x24", "-nolisten", "tcp" }, 0))
                continue;

            for (int tries = 0; tries < 100 && display == nullptr && server.isRunning(); ++tries)
            {
                pause (50);
                display = xscreen::open (candidate.toStdString());
            }

            if (display != nullptr)
                name = candidate;
            else
                server.kill();
        }
    }

    ~VirtualDisplay()
    {
        xscreen::close (display);
        server.kill();
    }

    juce::String name;
    xscreen::Connection* display = nullptr;

private:
    juce::ChildProcess server;
};

juce::String run (const VirtualDisplay& x, const juce::StringArray& arguments)
{
    juce::StringArray command { "env", "DISPLAY=" + x.name };
    command.addArray (arguments);
    juce::ChildProcess process;

    if (! process.start (command, juce::ChildProcess::wantStdOut))
        return {};

    const auto out = process.readAllProcessOutput();
    process.waitForProcessToFinish (10000);
    return out;
}

/** The screen's pixels in an area. */
juce::Image grab (xscreen::Connection* display, juce::Rectangle<int> area)
{
    const auto pixels = xscreen::grab (display, area.getX(), area.getY(), area.getWidth(), area.getHeight());

    if (pixels.size() != (size_t) (area.getWidth() * area.getHeight()))
        return {};

    juce::Image image (juce::Image::RGB, area.getWidth(), area.getHeight(), true);

    for (int row = 0; row < area.getHeight(); ++row)
        for (int col = 0; col < area.getWidth(); ++col)
            image.setPixelAt (col, row, juce::Colour (0xff000000u | pixels[(size_t) (row * area.getWidth() + col)]));

    return image;
}

double changedShare (const juce::Image& a, const juce::Image& b)
{
    int changed = 0;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;

    return (double) changed / (a.getWidth() * a.getHeight());
}

/** The knob value in the state the Standalone app saved, or -1. */
float savedKnob (const juce::File& home)
{
    const auto settings = juce::parseXML (home.getChildFile (".config/Plim.settings"));

    if (settings == nullptr)
        return -1.0f;

    juce::MemoryBlock state;

    for (auto* value : settings->getChildWithTagNameIterator ("VALUE"))
        if (value->getStringAttribute ("name") == "filterState")
            state.fromBase64Encoding (value->getStringAttribute ("val"));

    const auto tree = juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());

    if (tree == nullptr)
        return -1.0f;

    for (auto* param : tree->getChildWithTagNameIterator ("PARAM"))
        if (param->getStringAttribute ("id") == "plim")
            return (float) param->getDoubleAttribute ("value", -1.0);

    return -1.0f;
}
}

TEST (StandaloneWindow, DraggingTheBellTurnsItAndMovesTheParameter)
{
    ASSERT_TRUE (standaloneApp.existsAsFile());
    VirtualDisplay x;
    ASSERT_NE (x.display, nullptr) << "no virtual display";

    const auto home = juce::File::createTempFile ("plim-home");
    ASSERT_TRUE (home.createDirectory());

    // A home of its own (no saved settings), and no audio devices: an empty ALSA
    // configuration defines none, so the app opens no sound card or sound server of
    // the user's and runs as on a machine without one.
    juce::ChildProcess app;
    ASSERT_TRUE (app.start (juce::StringArray { "env", "DISPLAY=" + x.name, "HOME=" + home.getFullPathName(),
                                                "ALSA_CONFIG_PATH=/dev/null", standaloneApp.getFullPathName() },
                            0));

    const auto windowId = run (x, { PLIM_XDOTOOL, "search", "--sync", "--onlyvisible", "--name", "^Plim$" })
                              .upToFirstOccurrenceOf ("\n", false, false)
                              .trim();
    ASSERT_TRUE (windowId.containsOnly ("0123456789") && windowId.isNotEmpty()) << windowId;
    const auto window = (unsigned long) windowId.getLargeIntValue();

    juce::StringPairArray geometry;

    for (const auto& line : juce::StringArray::fromLines (run (x, { PLIM_XDOTOOL, "getwindowgeometry", "--shell", windowId })))
        geometry.set (line.upToFirstOccurrenceOf ("=", false, false), line.fromFirstOccurrenceOf ("=", false, false));

    // The editor sits at the bottom of the window, inside its frame.
    const int windowX = geometry["X"].getIntValue(), windowY = geometry["Y"].getIntValue();
    const int width = geometry["WIDTH"].getIntValue(), height = geometry["HEIGHT"].getIntValue();
    const int frame = (width - 840) / 2;
    ASSERT_GE (frame, 0) << "window " << width << " x " << height;
    const juce::Point<int> editorOrigin (windowX + frame, windowY + height - frame - 630);

    const auto toScreen = [&] (juce::Point<float> design) { return editorOrigin + (design * firstScale).roundToInt(); };
    const auto bellOnScreen = juce::Rectangle<int> (toScreen (bellArea.getTopLeft()), toScreen (bellArea.getBottomRight()));

    pause (500);
    const auto before = grab (x.display, bellOnScreen);
    ASSERT_TRUE (before.isValid());

    // Up by 120 pixels: the framework's drag covers the whole range in 250.
    const auto start = toScreen (bellPivot);
    run (x, { PLIM_XDOTOOL, "mousemove", juce::String (start.x), juce::String (start.y) });
    pause (100);
    run (x, { PLIM_XDOTOOL, "mousedown", "1" });

    for (int step = 1; step <= 12; ++step)
    {
        pause (30);
        run (x, { PLIM_XDOTOOL, "mousemove", juce::String (start.x), juce::String (start.y - 10 * step) });
    }

    run (x, { PLIM_XDOTOOL, "mouseup", "1" });
    pause (500);

    const auto after = grab (x.display, bellOnScreen);
    EXPECT_GT (changedShare (before, after), 0.2) << "the bell did not turn";
    EXPECT_TRUE (app.isRunning()) << "the app died during the drag";

    // Closed as a window manager would close it, so the app saves its state.
    xscreen::requestClose (x.display, window);
    EXPECT_TRUE (app.waitForProcessToFinish (15000));
    EXPECT_EQ (app.getExitCode(), 0u);

    const float knob = savedKnob (home);
    EXPECT_GT (knob, 60.0f) << "saved knob " << knob;
    EXPECT_LT (knob, 100.0f);

    home.deleteRecursively();
}
