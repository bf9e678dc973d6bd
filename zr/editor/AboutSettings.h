#pragma once

#include <JuceHeader.h>

#include <functional>

namespace zr
{

/** What a product tells the about panel about the maker's web site. Products fill it
    from their build settings; the library stays free of any one product's values. */
struct AboutSettings
{
    /** The site as the user reads it on the panel's button. */
    juce::String siteDisplayName;
    /** The address the button opens. */
    juce::String siteUrl;
    /** Opens an address; the default browser unless someone (a test) wants to watch.
        A browser that cannot be opened changes nothing. */
    std::function<void (const juce::URL&)> openUrl = [] (const juce::URL& url) { url.launchInDefaultBrowser(); };
};

} // namespace zr
