#pragma once

#include "tests/zr_support/ArtFixtures.h"
#include "tests/zr_support/TestIdentity.h"
#include "tests/zr_support/TestProcessor.h"
#include "zr/editor/EditorBase.h"

namespace zrtest
{

/** A product editor on a 560 x 420 canvas that records what the base hands it. */
class TestEditor : public zr::EditorBase
{
public:
    TestEditor (juce::AudioProcessor& p, const zr::ArtSource& source, int width = 560, int height = 420)
        : zr::EditorBase (p, source, testIdentity(), width, height)
    {
    }

    void layoutContent (juce::Rectangle<int> content) override
    {
        lastContent = content;
        ++layouts;
    }

    using zr::EditorBase::setDeviceCopyBudget;

    const zr::Art& getArt() const { return art; }
    const std::shared_ptr<zr::ArtStoreCache>& getCache() const { return artCache; }
    const zr::EditorBase::LogoBadge& getBadge() const { return logo; }
    zr::LookAndFeel& getLibraryLook() { return lookAndFeel; }

    juce::Rectangle<int> lastContent;
    int layouts = 0;
};

/** This product's kind of art description: the content and logo entries. */
inline const char* faceArtJson()
{
    return R"({ "design": { "width": 560, "height": 420 },
               "layout": { "content": [0, 0, 560, 420], "logo": [510, 370, 44, 44] } })";
}

} // namespace zrtest
