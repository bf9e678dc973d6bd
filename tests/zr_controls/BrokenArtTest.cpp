// Broken art is handled the same way by every control: a layer whose pictures do not
// decode counts as absent, and the control takes its plain path in full, pixel for
// pixel as if the product had shipped no such layer. A picture whose header claims a
// size beyond the budget is never handed to a decoder, which would allocate what it
// claims before reading a pixel: it counts as broken too.

#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/ComponentProbe.h"
#include "tests/zr_support/LyingPictures.h"
#include "tests/zr_support/TestProcessor.h"
#include "tests/zr_editor/EditorFixture.h"
#include "zr/art/LookAndFeel.h"
#include "zr/art/Palette.h"
#include "zr/controls/ArtButton.h"
#include "zr/controls/Knob.h"
#include "zr/controls/Lamp.h"
#include "zr/controls/Lane.h"
#include "zr/controls/Selector.h"
#include "zr/controls/ValueWindow.h"

#include <functional>
#include <ostream>
#include <string>

namespace
{

enum class Layer
{
    good, // decodes: the control must draw from it, which shows the test can see art
    absent, // not in the table: the plain path
    textBytes, // bytes that are no picture at all
    truncatedPng, // a real picture cut off after its first bytes
    hugeClaimWithRows, // a PNG header claiming 100000 x 100000 over data for three full rows
    hugeClaimNoData, // the same claim over a few pixels' worth of data
    hugeJpegClaim, // a JPEG frame header claiming 60000 x 60000
};

std::string nameOf (Layer layer)
{
    switch (layer)
    {
        case Layer::good:
            return "Good";
        case Layer::absent:
            return "Absent";
        case Layer::textBytes:
            return "TextBytes";
        case Layer::truncatedPng:
            return "TruncatedPng";
        case Layer::hugeClaimWithRows:
            return "HugeClaimWithRows";
        case Layer::hugeClaimNoData:
            return "HugeClaimNoData";
        case Layer::hugeJpegClaim:
            return "HugeJpegClaim";
    }

    return {};
}

void PrintTo (Layer layer, std::ostream* os)
{
    *os << nameOf (layer);
}

/** What the control looks like and how it is set up, given the art it was handed. */
struct Outcome
{
    juce::Image pixels;
    std::string mode; // the control's own account of its mode, where it has one
};

struct ControlCase
{
    const char* name;
    const char* stem;
    juce::MemoryBlock (*goodPicture)();
    // The art handle over the table, and the table itself for a control that builds its own.
    std::function<Outcome (const zr::Art&, const zr::ArtSource&)> show;
    std::string plainMode;
};

void PrintTo (const ControlCase& c, std::ostream* os)
{
    *os << c.name;
}

juce::MemoryBlock stripOf (int frames)
{
    static const juce::Colour colours[] { juce::Colours::red, juce::Colours::lime, juce::Colours::blue,
                                          juce::Colours::yellow, juce::Colours::magenta };
    return zrtest::bandsPng (8, 8, std::vector<juce::Colour> (std::begin (colours), std::begin (colours) + frames));
}

const ControlCase controlCases[] {
    { "Panel", "panel", [] { return zrtest::solidPng (56, 42, juce::Colours::darkgreen); },
      [] (const zr::Art&, const zr::ArtSource& source) {
          zrtest::TestProcessor processor;
          zrtest::TestEditor editor (processor, source);
          editor.setSize (560, 420);
          return Outcome { zrtest::renderComponent (editor), editor.getArt().panel != nullptr ? "panel" : "plain header" };
      },
      "plain header" },

    { "Selector", "selector", [] { return stripOf (3); },
      [] (const zr::Art& art, const zr::ArtSource&) {
          zr::Selector selector ("Mode", 1);
          selector.addItemList ({ "Soft", "Firm", "Hard" }, 1);
          selector.setSelectedItemIndex (1, juce::dontSendNotification);
          selector.setArt (&art, "selector");
          selector.setSize (90, 24);
          const bool textShows = selector.findColour (juce::ComboBox::textColourId) == zr::Palette::text;
          return Outcome { zrtest::renderComponent (selector),
                           std::string (selector.hasArt() ? "art" : "plain") + (textShows ? ", text shows" : ", text hidden") };
      },
      "plain, text shows" },

    { "ArtButton", "button", [] { return stripOf (2); }, [] (const zr::Art& art, const zr::ArtSource&) {
          zr::ArtButton button ("Go");
          button.art = &art;
          button.setSize (80, 28);
          return Outcome { zrtest::renderComponent (button), {} }; }, {} },

    { "Knob", "knob", [] { return stripOf (5); },
      [] (const zr::Art& art, const zr::ArtSource&) {
          zrtest::TestProcessor processor;
          zr::LookAndFeel look;
          look.art = &art;
          zr::Knob knob (processor.parameters, "level", "Level");
          knob.setLookAndFeel (&look);
          knob.setArt (&art, "knob");
          knob.setSize (100, 100);
          knob.mouseEnter (zrtest::mouseEventAt (knob, { 50.0f, 50.0f }, {}));
          const bool textBox = knob.slider.getTextBoxPosition() == juce::Slider::TextBoxBelow;
          Outcome outcome { zrtest::renderComponent (knob),
                            std::string (knob.hasKnobArt() ? "art" : "plain") + (textBox ? ", text box" : ", no text box")
                                + (knob.getValueWindow().isVisible() ? ", value window" : ", no value window") };
          knob.setLookAndFeel (nullptr);
          return outcome;
      },
      "plain, text box, no value window" },

    { "Lamp", "lamp", [] { return stripOf (4); }, [] (const zr::Art& art, const zr::ArtSource&) {
          zr::Lamp lamp ("Signal");
          lamp.art = &art;
          lamp.setState (2);
          lamp.setSize (24, 24);
          return Outcome { zrtest::renderComponent (lamp), {} }; }, {} },

    { "Lane", "bezel", [] { return zrtest::solidPng (8, 8, juce::Colours::orange); }, [] (const zr::Art& art, const zr::ArtSource&) {
          zr::Lane lane ("Level");
          lane.art = &art;
          lane.setValue (0.5f);
          lane.setSize (120, 20);
          return Outcome { zrtest::renderComponent (lane), {} }; }, {} },

    { "ValueWindow", "bezel", [] { return zrtest::solidPng (8, 8, juce::Colours::orange); }, [] (const zr::Art& art, const zr::ArtSource&) {
          zr::ValueWindow window ("Level");
          window.art = &art;
          window.setText ("42");
          window.setSize (62, 20);
          return Outcome { zrtest::renderComponent (window), {} }; }, {} },
};

juce::MemoryBlock bytesFor (const ControlCase& c, Layer layer)
{
    const auto good = c.goodPicture();

    switch (layer)
    {
        case Layer::textBytes:
            return zrtest::textBytes ("this is not a picture");
        case Layer::truncatedPng:
            return juce::MemoryBlock (good.getData(), 24);
        case Layer::hugeClaimWithRows:
            return zrtest::pngClaiming (zrtest::solidPng (100000, 3, juce::Colours::orange), 100000, 100000);
        case Layer::hugeClaimNoData:
            return zrtest::pngClaiming (good, 100000, 100000);
        case Layer::hugeJpegClaim:
            return zrtest::jpegClaiming (good, 60000, 60000);
        case Layer::good:
        case Layer::absent:
            break;
    }

    return good;
}

Outcome showWith (const ControlCase& c, Layer layer, float scale = 1.0f)
{
    zrtest::FakeArtTable table;
    table.addJson ("common_json", zrtest::commonJson())
        .addJson ("art_json", R"({ "frames": { "knob": 5, "lamp": 4 } })");

    if (layer != Layer::absent)
    {
        // Every density broken, so no density can stand in for another.
        const auto bytes = bytesFor (c, layer);

        for (const auto* density : { "1x", "2x", "3x" })
            table.add (std::string (c.stem) + density + "_png", bytes);
    }

    const auto& source = table.source();
    zrtest::TestArt art (source);
    art.art.zoom = scale;
    return c.show (art.art, source);
}

bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

class BrokenArt : public ::testing::TestWithParam<std::tuple<ControlCase, Layer>>
{
};

TEST_P (BrokenArt, ControlTakesItsPlainPathInFull)
{
    const auto& [control, breakage] = GetParam();
    const auto plain = showWith (control, Layer::absent);
    const auto broken = showWith (control, breakage);

    EXPECT_EQ (broken.mode, control.plainMode);
    EXPECT_EQ (plain.mode, control.plainMode);
    EXPECT_TRUE (samePixels (broken.pixels, plain.pixels)) << "drawn exactly as without the layer";

    // The same art, decodable, does show: the comparison above can tell art from plain.
    EXPECT_FALSE (samePixels (showWith (control, Layer::good).pixels, plain.pixels));
}

INSTANTIATE_TEST_SUITE_P (EveryControl, BrokenArt,
                          ::testing::Combine (::testing::ValuesIn (controlCases),
                                              ::testing::Values (Layer::textBytes, Layer::truncatedPng,
                                                                 Layer::hugeClaimWithRows, Layer::hugeClaimNoData,
                                                                 Layer::hugeJpegClaim)),
                          [] (const ::testing::TestParamInfo<BrokenArt::ParamType>& info) {
                              return std::string (std::get<0> (info.param).name) + "_" + nameOf (std::get<1> (info.param));
                          });

} // namespace
