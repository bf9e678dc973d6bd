#include "editor/PlimArtSource.h"

#include "PlimArt.h"

#include <algorithm>

const zr::ArtSource& plimArtSource()
{
    static const zr::ArtSource source { PlimArt::namedResourceList, PlimArt::namedResourceListSize,
                                        [] (const char* name, int& size) { return PlimArt::getNamedResource (name, size); } };
    return source;
}

PlimArtWithout::PlimArtWithout (const std::vector<std::string>& stemsToDrop)
{
    const auto& full = plimArtSource();

    const auto dropped = [&stemsToDrop] (const std::string& name) {
        return std::any_of (stemsToDrop.begin(), stemsToDrop.end(), [&name] (const std::string& stem) {
            return name == stem + "1x_png" || name == stem + "2x_png" || name == stem + "3x_png";
        });
    };

    for (int i = 0; i < full.count; ++i)
        if (! dropped (full.names[i]))
            names.push_back (full.names[i]);

    art.names = names.data();
    art.count = (int) names.size();
    art.fetch = full.fetch;
}
