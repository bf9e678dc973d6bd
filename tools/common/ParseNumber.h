#pragma once

#include <JuceHeader.h>

#include <cmath>
#include <cstdlib>
#include <string>

namespace plim
{
// A finite number that is the whole argument and nothing more: "30", "42.5",
// "-4", "1e3"; not "30dB", "1-2", "nan" or "".
inline bool parseNumber (const juce::String& text, double& value)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty() || ! trimmed.containsOnly ("0123456789.+-eE"))
        return false;
    const auto utf8 = trimmed.toStdString();
    char* end = nullptr;
    const double parsed = std::strtod (utf8.c_str(), &end);
    if (end == nullptr || *end != '\0' || ! std::isfinite (parsed))
        return false;
    value = parsed;
    return true;
}
} // namespace plim
