#pragma once

#include "zr/art/ArtDescription.h"
#include "zr/art/ArtLayer.h"
#include "zr/art/ArtSource.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace zr
{

/** The art of one resource table: its pictures by stem and its merged description.
    Built once, then only read, apart from pictures decoded on first use. */
class ArtStore
{
public:
    explicit ArtStore (const ArtSource& source);

    /** The layer of that stem (exact, case-sensitive), or null when there is none or it
        holds no picture. */
    const ArtLayer* findLayer (const juce::String& stem) const;

    const ArtDescription& description() const noexcept { return artDescription; }

private:
    void addDescriptions (const ArtSource& source, const char* stem);
    void addPictures (const ArtSource& source);

    std::map<std::string, std::unique_ptr<ArtLayer>, std::less<>> layers;
    ArtDescription artDescription;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtStore)
};

} // namespace zr
