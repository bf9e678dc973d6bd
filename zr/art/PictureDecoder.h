#pragma once

#include "zr/JuceModules.h"

#include <optional>

namespace zr
{

/** The most pixels one picture may have: 4096 x 4096, room for the panel of a 1360 x 1360
    design at @3x, and 64 MB once decoded. The framework's decoders allocate what a
    header claims before they read a pixel, so a larger claim is never decoded. */
constexpr juce::int64 maxPicturePixels = 4096 * 4096;

/** The width and height a PNG or JPEG header claims, read from the header alone; none
    when the bytes are neither, or the header is cut short or claims an empty picture. */
std::optional<juce::Point<int>> claimedPictureSize (const void* data, size_t size) noexcept;

/** Decodes a PNG or JPEG whose header claims at most maxPicturePixels; an invalid image,
    with nothing allocated for it, for any other bytes. */
juce::Image decodePicture (const void* data, size_t size);

} // namespace zr
