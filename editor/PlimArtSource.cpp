#include "editor/PlimArtSource.h"

#include "PlimArt.h"

const zr::ArtSource& plimArtSource()
{
    static const zr::ArtSource source { PlimArt::namedResourceList, PlimArt::namedResourceListSize,
                                        [] (const char* name, int& size) { return PlimArt::getNamedResource (name, size); } };
    return source;
}
