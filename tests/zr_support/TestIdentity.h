#pragma once

// An invented product and maker for the library's suites: whatever the library shows
// about a product must come from here, never from the build.

#include "zr/editor/EditorIdentity.h"

#include <vector>

namespace zrtest
{

inline zr::EditorIdentity testIdentity()
{
    zr::EditorIdentity identity;
    identity.productName = "Testbed";
    identity.version = "2.4.1";
    identity.makerName = "Marrow Lane";
    identity.aboutLine = "Made by hand at Marrow Lane.";
    identity.siteDisplayName = "maker.example";
    identity.siteUrl = "https://maker.example/plugins";
    return identity;
}

/** The test identity, with a browser that only records what it was asked to open. */
inline zr::EditorIdentity identityWatching (std::vector<juce::URL>& opened)
{
    auto identity = testIdentity();
    identity.openUrl = [&opened] (const juce::URL& url) { opened.push_back (url); };
    return identity;
}

} // namespace zrtest
