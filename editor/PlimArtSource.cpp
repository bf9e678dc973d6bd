/*
 * Exposes the built-in art and product identity to the editor, and can present the same art with
 * chosen pictures left out of its list.
 */
#include "editor/PlimArtSource.h"

#include "PlimArt.h"

#include <algorithm>

const zr::ArtSource& plimArtSource()
{
    static const zr::ArtSource source { PlimArt::namedResourceList, PlimArt::namedResourceListSize,
                                        [] (const char* name, int& size) { return PlimArt::getNamedResource (name, size); } };
    return source;
}

zr::EditorIdentity plimEditorIdentity()
{
    zr::EditorIdentity identity;
    identity.productName = JucePlugin_Name;
    identity.version = JucePlugin_VersionString;
    identity.makerName = JucePlugin_Manufacturer;
    identity.aboutLine = "Free, from " JucePlugin_Manufacturer ".";
    identity.siteDisplayName = PLIM_SITE_DISPLAY_NAME;
    identity.siteUrl = PLIM_SITE_URL;
    return identity;
}

PlimArtWithout::PlimArtWithout (const std::vector<std::string>& stemsToDrop)
{
    const auto& full = plimArtSource();

    const auto dropped = [&stemsToDrop] (const std::string& name) {
        return std::any_of (stemsToDrop.begin(), stemsToDrop.end(), [&name] (const std::string& stem) {
            // Whole names are compared, so dropping "stickR" removes "stickR2x_png" but keeps
            // "stickRMid2x_png".
            return name == stem + "1x_png" || name == stem + "2x_png" || name == stem + "3x_png";
        });
    };

    for (int i = 0; i < full.count; ++i)
        if (! dropped (full.names[i]))
            names.push_back (full.names[i]);

    // Taken only once the list is complete, because push_back can move its storage.
    art.names = names.data();
    art.count = (int) names.size();
    // Fetching is passed on unchanged; the drop affects only the list of names.
    art.fetch = full.fetch;
}
