/*
 * Plans blinks in active time, so a pause does not use up the wait, and times each one's 0.13
 * seconds in face time; update returns the layer's area when the shown state flips, and paint
 * draws that state.
 */
#include "editor/PlimEditorBlink.h"

#include "editor/FaceNames.h"

namespace
{
constexpr double blinkSeconds = 0.13;
constexpr double blinkEverySeconds = 2.5;
constexpr double blinkSpreadSeconds = 4.0;
}

PlimEditor::Blink::Blink (const FaceLayout& l) : layout (l) {}

juce::Rectangle<float> PlimEditor::Blink::update (const Frame& f, int stickPicture, juce::Random& random)
{
    const bool allowed = f.active && layout.blinkOK[(size_t) juce::jlimit (0, 4, stickPicture)];

    // A blink that falls due under a forbidding picture is used up, not saved: it shows only if
    // the picture changes before it ends.
    if (f.active && f.activeClock >= nextBlink)
    {
        blinkEnd = f.clock + blinkSeconds;
        nextBlink = f.activeClock + blinkEverySeconds + random.nextFloat() * blinkSpreadSeconds;
    }

    const bool blink = allowed && blinkEnd > f.clock;

    if (blink == blinkShown)
        return {};

    blinkShown = blink;
    return layout.blink;
}

void PlimEditor::Blink::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    if (blinkShown)
        editor.drawLayer (g, faceNames().blink, layout.blink, {}, 1.0f);
}
