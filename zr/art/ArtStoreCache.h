#pragma once

#include "zr/art/ArtStore.h"

#include <map>
#include <memory>

namespace zr
{

/** The process-wide cache of art stores, one per resource table, shared by every open
    editor so that all of them draw from the same decoded pictures. It lives while any
    editor holds it and takes every store and picture with it when the last one lets go. */
class ArtStoreCache
{
public:
    ArtStoreCache() = default;

    /** The live cache, or a new empty one when nobody holds one. Any thread. */
    static std::shared_ptr<ArtStoreCache> shared();

    /** The store of that table, built on the first request. Any thread. */
    ArtStore& storeFor (const ArtSource& source);

private:
    juce::CriticalSection lock;
    std::map<const void*, std::unique_ptr<ArtStore>> stores;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArtStoreCache)
};

} // namespace zr
