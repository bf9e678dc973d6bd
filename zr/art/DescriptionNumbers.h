#pragma once

#include "zr/JuceModules.h"

#include <optional>

namespace zr
{

/** Numbers read from an art description: a value converts the way the framework
    converts it (numbers, booleans, numeric text, 0 for anything else), except that a
    non-finite result is no number at all and nothing is cast outside the range of its
    type. */
std::optional<double> descriptionNumber (const juce::var& value);

/** The number as an int, saturated at the ends of the int range. */
std::optional<int> descriptionInt (const juce::var& value);

/** The number as a float, saturated at plus or minus limit. */
std::optional<float> descriptionFloat (const juce::var& value, float limit);

/** Layout values in design pixels are kept to this magnitude, so every later
    conversion to editor or device pixels stays far inside an int. */
constexpr float maxLayoutMagnitude = 1.0e6f;

} // namespace zr
