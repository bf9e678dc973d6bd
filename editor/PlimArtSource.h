#pragma once

#include "zr/art/ArtSource.h"
#include "zr/editor/EditorIdentity.h"

#include <string>
#include <vector>

/** The product's embedded art: its art.json and face pictures, and what the catalogue
    shares, as the build embeds them. */
const zr::ArtSource& plimArtSource();

/** The product and its maker as the build configures them, for the editor base. */
zr::EditorIdentity plimEditorIdentity();

/** The product's table with every density of some layers left out, for showing the face
    as it looks with incomplete art. Keep it alive while editors use it. */
class PlimArtWithout
{
public:
    explicit PlimArtWithout (const std::vector<std::string>& stemsToDrop);

    const zr::ArtSource& source() const noexcept { return art; }

private:
    std::vector<const char*> names;
    zr::ArtSource art;
};
