/*
 * Exercises what an editor shares with its surroundings: the parameter index it reports, the art
 * store it has in common with other editors, the look-and-feel its children inherit, and its
 * timer. Editors are built over a processor and the source of a FakeArtTable, both declared
 * earlier so that they outlive the editor. The cache and store are reached through shared
 * pointers, so the order in which editors are destroyed decides when the art goes away. The
 * look-and-feel points back at its own editor's art.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "zr/editor/ControlParameterIndex.h"

#include <thread>

namespace
{

// The lookup climbs from the given component towards the editor. `inner` has no key of its own and
// gets 3 from its parent, while `unbound` climbs into the editor and stops with -1, although the
// editor carries a 7. Being inside the editor is no condition: `stray` answers 5. Under the other
// wrappers the same components give -1.
TEST (ControlParameterIndex, AnsweredUnderAaxOnly)
{
    for (const auto wrapper : { juce::AudioProcessor::wrapperType_AAX, juce::AudioProcessor::wrapperType_VST3,
                                juce::AudioProcessor::wrapperType_Standalone, juce::AudioProcessor::wrapperType_Undefined })
    {
        zrtest::TestProcessor processor (wrapper);
        // Asserted, not expected, because the `aax` flag and the numbers below mean nothing if the
        // processor did not take the wrapper type.
        ASSERT_EQ (processor.wrapperType, wrapper);
        const bool aax = wrapper == juce::AudioProcessor::wrapperType_AAX;

        zrtest::FakeArtTable table;
        zrtest::TestEditor editor (processor, table.source());

        juce::Component control, inner, unbound, stray;
        control.getProperties().set (zr::controlParameterIndexKey(), 3);
        control.addChildComponent (inner);
        editor.addChildComponent (control);
        editor.addChildComponent (unbound);
        editor.getProperties().set (zr::controlParameterIndexKey(), 7); // never read on the editor itself
        stray.getProperties().set (zr::controlParameterIndexKey(), 5); // not in any editor

        EXPECT_EQ (editor.getControlParameterIndex (control), aax ? 3 : -1) << wrapper;
        EXPECT_EQ (editor.getControlParameterIndex (inner), aax ? 3 : -1) << "a child of a bound control";
        EXPECT_EQ (editor.getControlParameterIndex (unbound), -1);
        EXPECT_EQ (editor.getControlParameterIndex (editor), -1);
        EXPECT_EQ (editor.getControlParameterIndex (stray), aax ? 5 : -1);

        editor.removeAllChildren();
    }

    EXPECT_EQ (zrtest::TestProcessor().wrapperType, juce::AudioProcessor::wrapperType_Undefined)
        << "the next processor is not affected";
}

TEST (ControlParameterIndex, OneKeyForEveryone)
{
    // The spelling is pinned because component properties are found by name; a value stored under
    // another spelling would not be found.
    EXPECT_EQ (zr::controlParameterIndexKey().toString(), "zrControlParameterIndex");
    // Equal addresses show that the function hands out one lasting object, so references to it can
    // be kept.
    EXPECT_EQ (&zr::controlParameterIndexKey(), &zr::controlParameterIndexKey());
}

//==============================================================================
TEST (SharedArt, EditorsShareOneStoreAndTheLastOneFreesIt)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    table.add ("panel_png", zrtest::solidPng (56, 42, juce::Colours::red));
    // A weak pointer watches the cache without owning it. A shared one here would keep the cache
    // alive and defeat the expiry check at the end.
    std::weak_ptr<zr::ArtStoreCache> cache;

    {
        auto first = std::make_unique<zrtest::TestEditor> (processor, table.source());
        auto second = std::make_unique<zrtest::TestEditor> (processor, table.source());

        // Cache, store and panel are common to both editors, but the Art object is separate, since
        // it also holds the zoom of its own editor.
        EXPECT_EQ (first->getCache(), second->getCache());
        EXPECT_EQ (first->getArt().store, second->getArt().store);
        EXPECT_EQ (first->getArt().panel, second->getArt().panel);
        EXPECT_NE (&first->getArt(), &second->getArt());
        cache = first->getCache();

        // Decoding happens on request, so the picture is asked for through the first editor and
        // then looked up through the second.
        first->getArt().panel->imageFor (1.0f);
        EXPECT_TRUE (second->getArt().panel->variants[0].image.isValid()) << "decoded once for both";

        first.reset();
        EXPECT_FALSE (cache.expired()) << "the second editor still holds it";
    }

    EXPECT_TRUE (cache.expired());
}

TEST (SharedArt, EditorsOpeningOnTwoThreadsAtOnceGetOneStore)
{
    zrtest::FakeArtTable table;
    table.add ("panel_png", zrtest::solidPng (56, 42, juce::Colours::red));
    const auto& source = table.source();

    // The editors themselves belong to the message thread; what they ask the cache for
    // on opening may come from anywhere.
    std::shared_ptr<zr::ArtStoreCache> caches[2];
    const zr::ArtStore* stores[2] = {};
    // The thread writes index 1 and the test body index 0, so the two arrays need no lock. The
    // shared pointers in `caches` also keep the cache, and so the raw store pointers, alive for
    // the comparisons.
    std::thread other ([&] { caches[1] = zr::ArtStoreCache::shared(); stores[1] = &caches[1]->storeFor (source); });
    caches[0] = zr::ArtStoreCache::shared();
    stores[0] = &caches[0]->storeFor (source);
    // Joining comes before the comparisons, as index 1 may not be read until the thread has
    // finished writing it.
    other.join();

    zrtest::TestProcessor processor;
    zrtest::TestEditor editor (processor, source);
    EXPECT_EQ (caches[0], caches[1]);
    EXPECT_EQ (stores[0], stores[1]);
    EXPECT_EQ (editor.getArt().store, stores[0]);
}

//==============================================================================
TEST (EditorLookAndFeel, InstalledForEveryChildAndPointedAtTheArt)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    auto editor = std::make_unique<zrtest::TestEditor> (processor, table.source());
    // The slider sets no look of its own, so JUCE resolves it through the parent, which is what
    // carries the editor's look to its children.
    juce::Slider child;
    editor->addAndMakeVisible (child);

    EXPECT_EQ (&editor->getLookAndFeel(), &editor->getLibraryLook());
    EXPECT_EQ (&child.getLookAndFeel(), &editor->getLibraryLook());
    EXPECT_EQ (editor->getLibraryLook().art, &editor->getArt());

    editor->removeChildComponent (&child);
}

TEST (EditorLookAndFeel, MenusOpenInsideTheEditor)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    zrtest::TestEditor editor (processor, table.source());
    auto& look = editor.getLibraryLook();

    // `button` sits two levels down, so the editor has to be found by climbing past `group`, not
    // by taking the direct parent.
    juce::Component group, button, elsewhere, chosenParent;
    group.addChildComponent (button);
    editor.addChildComponent (group);

    using Options = juce::PopupMenu::Options;
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&button)), &editor);
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&editor)), &editor);
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&button).withParentComponent (&chosenParent)),
               &chosenParent);
    // With a null parent JUCE opens the menu as a window of its own on the desktop.
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options().withTargetComponent (&elsewhere)), nullptr);
    EXPECT_EQ (look.getParentComponentForMenuOptions (Options()), nullptr);

    editor.removeAllChildren();
}

TEST (EditorLookAndFeel, ComboMenuOpensBesideTheBoxWhenItFits)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    zrtest::TestEditor editor (processor, table.source());
    editor.setSize (560, 420);
    auto& look = editor.getLibraryLook();

    juce::Label itemLabel;
    itemLabel.setSize (100, 20);

    struct Case
    {
        int items;
        bool inEditor;
        // Zero means that no item is forced into view. A nonzero value is the id of the selected
        // item.
        int mustBeVisible;
    };

    // 4 items of 20: 80 + 8 + 2 x 2 = 92 fits within 420 - 32; 18 items need 372, 19 need 392.
    for (const auto& c : { Case { 4, true, 0 }, Case { 18, true, 0 }, Case { 19, true, 3 }, Case { 4, false, 3 } })
    {
        juce::ComboBox box;

        for (int i = 1; i <= c.items; ++i)
            box.addItem ("Item " + juce::String (i), i);

        // Id 3 exists in each case, the shortest list having four items.
        box.setSelectedId (3, juce::dontSendNotification);
        box.setSize (120, 20);

        if (c.inEditor)
            editor.addChildComponent (box);

        const auto options = look.getOptionsForComboBoxPopupMenu (box, itemLabel);
        // The limit is 420 - 32 = 388, so 18 items pass with 372 and 19 fail with 392. Four items
        // would fit easily, yet a box outside the editor still gets 3, because there is no editor
        // height to fit into.
        EXPECT_EQ (options.getItemThatMustBeVisible(), c.mustBeVisible) << c.items << " items, in editor " << c.inEditor;
        EXPECT_EQ (options.getInitiallySelectedItemId(), 3);
        EXPECT_EQ (options.getTargetComponent(), &box);
        EXPECT_EQ (options.getMinimumWidth(), 120);
        EXPECT_EQ (options.getStandardItemHeight(), 20);

        editor.removeChildComponent (&box);
    }
}

TEST (EditorTimer, StopsWhenItFires)
{
    zrtest::TestProcessor processor;
    zrtest::FakeArtTable table;
    zrtest::TestEditor editor (processor, table.source());
    // The callback is called by hand, so no message loop has to run. With a full second to go, the
    // timer can be found stopped only because the callback stopped it.
    editor.startTimer (1000);
    editor.timerCallback();
    EXPECT_FALSE (editor.isTimerRunning());
}

} // namespace
