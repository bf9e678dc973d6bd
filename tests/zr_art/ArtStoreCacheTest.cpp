#include <gtest/gtest.h>

#include "tests/zr_support/ArtFixtures.h"
#include "zr/art/ArtStoreCache.h"

#include <thread>

namespace
{

TEST (ArtStoreCache, LivesWhileHeldAndBuildsEachStoreOnce)
{
    zrtest::FakeArtTable table, other;
    table.add ("dial_png", zrtest::solidPng (2, 2, juce::Colours::red));
    other.add ("lamp_png", zrtest::solidPng (2, 2, juce::Colours::red));

    std::weak_ptr<zr::ArtStoreCache> watched;
    {
        auto first = zr::ArtStoreCache::shared();
        auto second = zr::ArtStoreCache::shared();
        EXPECT_EQ (first, second);
        watched = first;

        auto& store = first->storeFor (table.source());
        const int fetchesAfterBuild = table.fetchCount;
        EXPECT_EQ (&second->storeFor (table.source()), &store);
        EXPECT_EQ (table.fetchCount, fetchesAfterBuild) << "the second request builds nothing";
        EXPECT_NE (&first->storeFor (other.source()), &store);
    }

    EXPECT_TRUE (watched.expired()) << "the last holder frees the cache and its stores";

    auto fresh = zr::ArtStoreCache::shared();
    EXPECT_NE (fresh.get(), nullptr);
}

TEST (ArtStoreCache, ThreadsAskingAtOnceGetOneStore)
{
    zrtest::FakeArtTable table;
    table.add ("dial_png", zrtest::solidPng (2, 2, juce::Colours::red));
    const auto& source = table.source();

    for (int round = 0; round < 20; ++round)
    {
        std::shared_ptr<zr::ArtStoreCache> caches[4];
        zr::ArtStore* stores[4] = {};
        std::atomic<bool> go { false };
        std::vector<std::thread> threads;

        for (int i = 0; i < 4; ++i)
            threads.emplace_back ([&, i] {
                while (! go.load())
                    std::this_thread::yield();

                caches[i] = zr::ArtStoreCache::shared();
                stores[i] = &caches[i]->storeFor (source);
            });

        go = true;

        for (auto& t : threads)
            t.join();

        for (int i = 1; i < 4; ++i)
        {
            EXPECT_EQ (caches[i], caches[0]);
            EXPECT_EQ (stores[i], stores[0]);
        }
    }
}

} // namespace
