#pragma once

// Small resource tables for driving the UI library in tests: pictures made and encoded
// in code, JSON texts, and a table that answers like the generated binary data.

#include "zr/JuceModules.h"

#include "zr/art/ArtSource.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace zrtest
{

/** PNG bytes of a picture whose pixel colours come from a function of x and y. */
inline juce::MemoryBlock makePng (int width, int height, const std::function<juce::Colour (int, int)>& colourAt)
{
    juce::Image image (juce::Image::ARGB, width, height, true);

    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixelAt (x, y, colourAt (x, y));

    juce::MemoryOutputStream out;
    juce::PNGImageFormat().writeImageToStream (image, out);
    return out.getMemoryBlock();
}

inline juce::MemoryBlock solidPng (int width, int height, juce::Colour colour)
{
    return makePng (width, height, [colour] (int, int) { return colour; });
}

/** A picture made of equal vertical bands, one colour each, left to right. */
inline juce::MemoryBlock bandsPng (int bandWidth, int height, const std::vector<juce::Colour>& bands)
{
    return makePng (bandWidth * (int) bands.size(), height,
                    [&bands, bandWidth] (int x, int) { return bands[(size_t) (x / bandWidth)]; });
}

inline juce::MemoryBlock textBytes (const std::string& text)
{
    return juce::MemoryBlock (text.data(), text.size());
}

/** A resource table built in the test. Add everything first, then hand out source(). */
class FakeArtTable
{
public:
    FakeArtTable& add (const std::string& name, juce::MemoryBlock bytes)
    {
        entries.push_back ({ name, std::move (bytes) });
        return *this;
    }

    FakeArtTable& addJson (const std::string& name, const std::string& json)
    {
        return add (name, textBytes (json));
    }

    /** A name the table lists but whose bytes are missing. */
    FakeArtTable& addMissing (const std::string& name)
    {
        entries.push_back ({ name, {} });
        return *this;
    }

    const zr::ArtSource& source()
    {
        names.clear();

        for (const auto& e : entries)
            names.push_back (e.name.c_str());

        artSource.names = names.data();
        artSource.count = (int) names.size();
        artSource.fetch = [this] (const char* name, int& size) -> const char* {
            ++fetchCount;

            for (auto it = entries.begin(); it != entries.end(); ++it)
            {
                if (it->name == name)
                {
                    size = (int) it->bytes.getSize();
                    return size > 0 ? static_cast<const char*> (it->bytes.getData()) : nullptr;
                }
            }

            size = 0;
            return nullptr;
        };

        return artSource;
    }

    int fetchCount = 0;

private:
    struct Entry
    {
        std::string name;
        juce::MemoryBlock bytes;
    };

    std::vector<Entry> entries;
    std::vector<const char*> names;
    zr::ArtSource artSource;
};

/** The shared defaults every product's table carries. */
inline const char* commonJson()
{
    return R"({ "_comment": ["shared defaults"],
               "frames": { "toggle": 2, "button": 2, "lamp": 3, "selector": 3 },
               "glyphs": { "order": "0123456789.-+% ABCDEFGHIJKLMNOPQRSTUVWXYZ" },
               "knob": { "startDegrees": -150, "endDegrees": 150 } })";
}

} // namespace zrtest
