/*
 * Runs a timed stick swing for each hit, alternating hands, and asks for a repaint just where the
 * old and new pictures differ. Painting draws the frame that the update chose.
 */
#include "editor/PlimEditorStick.h"

#include "editor/FaceNames.h"

namespace
{
// The swing: mid picture, full swing, mid picture again, guard.
constexpr float swingFullFrom = 0.035f;
constexpr float swingFullUntil = 0.16f;
constexpr float swingSeconds = 0.21f;
}

PlimEditor::Stick::Stick (const FaceLayout& l) : layout (l) {}

juce::Rectangle<float> PlimEditor::Stick::update (const Frame& f, const Ink& ink)
{
    int next = 0;

    if (f.hit.found)
    {
        // A hit during a swing cuts it short and starts the other hand.
        swingTime = 0.0f;
        swingLeft = nextHandLeft;
        nextHandLeft = ! nextHandLeft;
        next = swingLeft ? 3 : 1;
    }
    else
    {
        if (swingTime < swingSeconds)
            swingTime += f.dt;

        // Without a new hit: mid picture until 0.035 s, full swing until 0.16 s, mid picture until
        // 0.21 s, then rest.
        if (swingTime >= swingSeconds)
            next = 0;
        else if (swingTime >= swingFullFrom && swingTime < swingFullUntil)
            next = swingLeft ? 4 : 2;
        else
            next = swingLeft ? 3 : 1;
    }

    if (next == frame)
        return {};

    const auto& names = faceNames();
    const auto changed = ink.between (names.stickName (frame), names.stickName (next), layout.stick);
    frame = next;
    return changed;
}

void PlimEditor::Stick::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    editor.drawLayer (g, faceNames().stickName (frame), layout.stick, {}, 1.0f);
}
