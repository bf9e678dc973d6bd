/*
 * Hands out one process-wide cache, remembered only through a weak pointer, and builds each
 * table's store on its first request while holding that cache's lock.
 */
#include "zr/art/ArtStoreCache.h"

namespace zr
{

std::shared_ptr<ArtStoreCache> ArtStoreCache::shared()
{
    struct Holder
    {
        juce::SpinLock lock;
        std::weak_ptr<ArtStoreCache> cache;
    };

    static Holder holder;
    const juce::SpinLock::ScopedLockType sl (holder.lock);

    if (auto live = holder.cache.lock())
        return live;

    auto created = std::make_shared<ArtStoreCache>();
    holder.cache = created;
    return created;
}

ArtStore& ArtStoreCache::storeFor (const ArtSource& source)
{
    const juce::ScopedLock sl (lock);
    // The address of the names array is the key, so equal tables at different addresses get
    // separate stores.
    auto& store = stores[static_cast<const void*> (source.names)];

    if (store == nullptr)
        store = std::make_unique<ArtStore> (source);

    return *store;
}

} // namespace zr
