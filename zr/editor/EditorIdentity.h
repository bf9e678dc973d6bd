#pragma once

#include "zr/JuceModules.h"

#include <functional>

namespace zr
{

/** Who the editor belongs to: everything the library shows about the product and its
    maker. The product fills it from its build settings and hands it to the editor base;
    the library itself names no product and no maker. */
struct EditorIdentity
{
    /** The product's name: the plain header's title and the about panel's heading. */
    juce::String productName;
    /** The version as the product numbers it, such as "1.0.3"; the plain header shows
        it after a "v", the about panel after "Version ". */
    juce::String version;
    /** The maker: the logo badge's name and accessible title. */
    juce::String makerName;
    /** The about panel's line under the version, in the maker's own words. */
    juce::String aboutLine;
    /** The maker's site as the user reads it on the about panel's button. */
    juce::String siteDisplayName;
    /** The address that button opens. */
    juce::String siteUrl;
    /** Opens an address; the default browser unless someone (a test) wants to watch.
        A browser that cannot be opened changes nothing. */
    std::function<void (const juce::URL&)> openUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
};

} // namespace zr
