/*
 * Lists the pictures and descriptions expected among the embedded resources, and reads the real
 * ones back as text or JSON. The face pictures and the logo are expanded by expectedEntries() into
 * one row per pixel density, with the JSON files placed between them. Tests compare these lists
 * with what the generated PlimArt code returns.
 */
#pragma once

#include "zr/JuceModules.h"
#include <PlimArt.h>

#include <string>
#include <vector>

// What the embedded resource table must hold, written out independently of the
// CMake list that feeds the generator.
namespace artTable
{

// Several pictures can share one rectangle, as the mic pictures do, so each must have exactly that
// rectangle's size.
struct Picture
{
    const char* stem;
    int width; // @1x pixels
    int height;
    const char* layout; // the art.json rectangle the picture fills
};

// A new picture must go in at its sorted place: "mic100" precedes "mic30" because '1' sorts before
// '3'.
inline const std::vector<Picture>& facePictures()
{
    // Byte order of the stems: the order the table lists them in.
    static const std::vector<Picture> pictures {
        { "bell", 69, 69, "bell" },
        { "blink", 19, 23, "blink" },
        { "clang", 175, 130, "clang" },
        { "crowd", 560, 93, "crowd" },
        { "flashes", 528, 96, "flashes" },
        { "lampLit", 23, 23, "lampLit" },
        { "lampRays", 57, 48, "lampRays" },
        { "mic0", 140, 202, "mic" },
        { "mic100", 140, 202, "mic" },
        { "mic30", 140, 202, "mic" },
        { "mic50", 140, 202, "mic" },
        { "mic65", 140, 202, "mic" },
        { "mic80", 140, 202, "mic" },
        { "panel", 560, 420, "content" },
        { "ropesFront", 411, 114, "ropesFront" },
        { "spray", 95, 92, "spray" },
        { "stickGuard", 199, 201, "stick" },
        { "stickL", 199, 201, "stick" },
        { "stickLMid", 199, 201, "stick" },
        { "stickR", 199, 201, "stick" },
        { "stickRMid", 199, 201, "stick" },
        { "wince", 45, 35, "wince" },
    };
    return pictures;
}

// Kept out of the face list because its rows come last in the table, after the charset and common
// descriptions.
inline const Picture logo { "logo", 44, 44, "logo" };

struct Entry
{
    std::string name;
    std::string stem;
    int density;
    std::string extension;
};

// Order matters as well as content. The total is 1 + 22 * 3 + 2 + 3 = 72 rows.
inline std::vector<Entry> expectedEntries()
{
    std::vector<Entry> entries { { "art_json", "art", 1, "json" } };

    // For example, "bell" gives bell1x_png, bell2x_png and bell3x_png.
    const auto addPicture = [&entries] (const Picture& p) {
        for (int density = 1; density <= 3; ++density)
            entries.push_back ({ std::string (p.stem) + std::to_string (density) + "x_png", p.stem, density, "png" });
    };

    for (const auto& p : facePictures())
        addPicture (p);

    entries.push_back ({ "charset_json", "charset", 1, "json" });
    entries.push_back ({ "common_json", "common", 1, "json" });
    addPicture (logo);
    return entries;
}

// An unknown name gives an empty string.
inline juce::String resourceText (const char* name)
{
    int size = 0;
    const auto* data = PlimArt::getNamedResource (name, size);
    return data != nullptr ? juce::String::fromUTF8 (data, size) : juce::String();
}

// Missing or malformed text gives a void var, so callers should check the type first.
inline juce::var resourceJson (const char* name)
{
    return juce::JSON::parse (resourceText (name));
}

} // namespace artTable
