#include "FaceFixture.h"
#include "tests/zr_support/X11Atoms.h"

namespace
{
/** Resizes a window on the desktop through a list of sizes, one every few frames of the
    message loop, and notes what the editor keeps at device size after it painted each. */
struct Resizer : public juce::Timer
{
    Resizer (PlimEditor& e, std::vector<juce::Point<int>> s) : editor (e), sizes (std::move (s)) {}

    void timerCallback() override
    {
        if (step > 0)
        {
            // Whatever the server has sent by now, the window paints at its size first.
            editor.repaint();

            if (auto* peer = editor.getPeer())
                peer->performAnyPendingRepaintsNow();

            kept.push_back (editor.deviceCopyBytesInAll());
        }

        if (step == (int) sizes.size())
        {
            stopTimer();
            juce::MessageManager::getInstance()->stopDispatchLoop();
            return;
        }

        editor.setSize (sizes[(size_t) step].x, sizes[(size_t) step].y);
        ++step;
    }

    PlimEditor& editor;
    std::vector<juce::Point<int>> sizes;
    std::vector<size_t> kept;
    int step = 0;
};
}

// A live window resized from its first size to sizes beyond any display and back paints
// at every size, and what the face keeps at device size stays within a few canvases of
// the budget's size, however large the window.
TEST_F (FaceTest, ALiveWindowResizedKeepsItsPicturesWithinTheBudget)
{
    editor->addToDesktop (0);
    editor->setVisible (true);

    Resizer resizer (*editor, { { 840, 630 }, { 3000, 2250 }, { 6000, 4500 }, { 4000, 6000 }, { 560, 420 } });
    resizer.startTimer (400); // time for the server to show each size and the window to paint it
    juce::MessageManager::getInstance()->runDispatchLoop();

    const auto budgetBytes = (size_t) zr::EditorBase::defaultDeviceCopyBudget * 16;
    ASSERT_EQ (resizer.kept.size(), resizer.sizes.size());

    for (size_t i = 0; i < resizer.kept.size(); ++i)
    {
        const auto size = resizer.sizes[i];
        EXPECT_GT (resizer.kept[i], 0u) << size.x << " x " << size.y << ": painted";
        EXPECT_LE (resizer.kept[i], budgetBytes) << size.x << " x " << size.y;
    }

    editor->removeFromDesktop();
}
