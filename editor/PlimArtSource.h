#pragma once

#include "zr/art/ArtSource.h"

/** The product's embedded art: its art.json and face pictures, and what the catalogue
    shares, as the build embeds them. */
const zr::ArtSource& plimArtSource();
