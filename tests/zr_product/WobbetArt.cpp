/*
 * Paints Wobbet's pictures at densities 1 and 2, encodes them as PNG and serves them by name, with
 * a JSON layout, through a zr::ArtSource. The colour functions feed both the pictures and the
 * tests that look for them, so a colour changed here changes on both sides. Table fills its
 * storage in its constructor, then builds the name list and the fetch callback over it.
 */
#include "WobbetArt.h"

#include <map>
#include <string>
#include <vector>

namespace wobbet
{

// The frame indexes the array directly, so it must be 0 to 2. Only this and the panel vary with
// density; lamp, button, bezel and logo have the same colours at 1 and 2.
juce::Colour Colours::dialFrame (int frame, int density)
{
    static const juce::Colour frames[] { juce::Colour (0xffc03030u), juce::Colour (0xff30c030u), juce::Colour (0xff3030c0u) };
    return density == 1 ? frames[frame] : frames[frame].darker (0.5f);
}

juce::Colour Colours::lampFrame (int frame)
{
    static const juce::Colour frames[] { juce::Colour (0xff202020u), juce::Colour (0xffd0d000u), juce::Colour (0xff00d0d0u),
                                         juce::Colour (0xffd000d0u) };
    return frames[frame];
}

juce::Colour Colours::buttonFrame (int frame)
{
    static const juce::Colour frames[] { juce::Colour (0xff404040u), juce::Colour (0xffe08020u), juce::Colour (0xff606060u) };
    return frames[frame];
}

namespace
{
    juce::MemoryBlock png (int width, int height, const std::function<juce::Colour (int x, int y)>& colourAt)
    {
        juce::Image picture (juce::Image::ARGB, width, height, true);

        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                picture.setPixelAt (x, y, colourAt (x, y));

        juce::MemoryBlock bytes;
        juce::MemoryOutputStream out (bytes, false);
        juce::PNGImageFormat().writeImageToStream (picture, out);
        return bytes;
    }

    /** A strip of equal frames, frame width w and height h at density 1. */
    juce::MemoryBlock strip (int frames, int w, int h, int density, const std::function<juce::Colour (int frame)>& colour)
    {
        const int fw = w * density;
        // Here x counts physical pixels: for the dial at density 2, fw is 160, so x 0 to 159 gives
        // frame 0 and 160 to 319 gives frame 1.
        return png (frames * fw, h * density, [&] (int x, int) { return colour (x / fw); });
    }

    // The frame counts must equal those passed to strip() in Table: 3, 4 and 3. The dial, lamp and
    // modes rectangles are in design pixels and repeat the ones in WobbetEditor::layoutContent.
    const char* artJson()
    {
        return R"({
            "layout": { "content": [0, 0, 240, 160], "dial": [20, 30, 80, 80], "lamp": [120, 40, 16, 16],
                        "modes": [110, 100, 120, 24], "logo": [212, 132, 20, 20] },
            "frames": { "dial": 3, "lamp": 4, "button": 3 },
            "knob": { "startDegrees": -135, "endDegrees": 135 } })";
    }

    // Owns everything its source points to. The names point into order and fetch captures this, so
    // a Table must stay where it was constructed, neither copied nor moved.
    struct Table
    {
        Table()
        {
            for (int density = 1; density <= 2; ++density)
            {
                const auto suffix = std::to_string (density) + "x_png";
                add ("panel" + suffix, png (designWidth * density, designHeight * density,
                                            [density] (int, int) { return Colours::panel (density); }));
                add ("dial" + suffix, strip (3, 80, 80, density, [density] (int f) { return Colours::dialFrame (f, density); }));
                add ("lamp" + suffix, strip (4, 16, 16, density, Colours::lampFrame));
                add ("button" + suffix, strip (3, 40, 24, density, Colours::buttonFrame));
                add ("bezel" + suffix, png (8 * density, 8 * density, [] (int, int) { return Colours::bezel(); }));
                add ("logo" + suffix, png (20 * density, 20 * density, [] (int, int) { return Colours::logo(); }));
            }

            const std::string json (artJson());
            add ("art_json", juce::MemoryBlock (json.data(), json.size()));

            // Done only after the last add(): a growing order vector may move its strings and
            // leave earlier c_str() pointers dangling.
            for (const auto& name : order)
                names.push_back (name.c_str());

            source.names = names.data();
            source.count = (int) names.size();
            source.fetch = [this] (const char* name, int& size) -> const char* {
                const auto it = bytes.find (name);

                if (it == bytes.end())
                {
                    size = 0;
                    return nullptr;
                }

                size = (int) it->second.getSize();
                return static_cast<const char*> (it->second.getData());
            };
        }

        void add (const std::string& name, juce::MemoryBlock data)
        {
            order.push_back (name);
            bytes[name] = std::move (data);
        }

        std::vector<std::string> order;
        std::map<std::string, juce::MemoryBlock> bytes;
        std::vector<const char*> names;
        zr::ArtSource source;
    };
}

const zr::ArtSource& artSource()
{
    static const Table table;
    return table.source;
}

} // namespace wobbet
