/*
 * Picks a microphone picture from the knob value, dissolves from one picture to the next through a
 * noise mask, and leans the result after a hit. The two update steps advance the stored state and
 * return the design area to repaint, empty when nothing changed; painting then reads that state.
 * The wince test uses the picture and fade left by the dissolve step, so updatePicture has to run
 * before updateKnock within a frame.
 */
#include "editor/PlimEditorMicrophone.h"

#include "editor/FaceMath.h"
#include "editor/PlimEditorDissolve.h"
#include "editor/FaceNames.h"

#include <cmath>

namespace
{
constexpr float hysteresis = 1.5f; // knob units past a midpoint before the picture changes
constexpr float dissolveSeconds = 0.18f;

constexpr float recoilRiseSeconds = 0.04f;
constexpr float recoilDecaySeconds = 0.09f;
constexpr float recoilEnd = 0.01f;
constexpr double winceSeconds = 0.14;

constexpr float layerMargin = 1.0f; // design pixels around the repaint
}

PlimEditor::Microphone::Microphone (const FaceLayout& l, float knob) : layout (l)
{
    // Equal pictures and a finished fade make the first paint show the knob's picture without a
    // dissolve.
    target = frame = previousFrame = frameFor (knob, 1);

    // The dissolve pictures are half the design size of the layer.
    const int w = juce::jmax (8, juce::roundToInt (layout.mic.getWidth() * 0.5f));
    const int h = juce::jmax (8, juce::roundToInt (layout.mic.getHeight() * 0.5f));
    Dissolve::makeRankNoise (noise, w, h, 0x4E4F4953, 3, 2);
    mask = juce::Image (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());
}

int PlimEditor::Microphone::frameFor (float value, int previous)
{
    const auto& levels = FaceNames::micLevels;
    int result = 0;

    // Counts the midpoints at or below the value, which needs the levels in ascending order.
    for (size_t k = 0; k + 1 < levels.size(); ++k)
        if (value >= 0.5f * (float) (levels[k] + levels[k + 1]))
            ++result;

    // If two neighbouring levels were 10 and 20, the midpoint would be 15: going up changes at
    // 16.5, coming back at 13.5.
    const auto midpoint = [&levels] (int k) { return 0.5f * (float) (levels[(size_t) k] + levels[(size_t) k + 1]); };

    // Change only hysteresis past a midpoint, so a value resting on one does not flicker.
    if (result > previous && value < midpoint (result - 1) + hysteresis)
        return juce::jmax (previous, result - 1);

    if (result < previous && value > midpoint (result) - hysteresis)
        return juce::jmin (previous, result + 1);

    return result;
}

juce::AffineTransform PlimEditor::Microphone::lean (float amount) const
{
    if (amount <= 0.0f)
        return {};

    // A horizontal shear about the line y = pivot: the foot stays, the top leans.
    const float k = layout.recoilShear * amount;
    // Maps x to x - k * (y - pivot): with k = 0.1, a point 100 above the pivot moves 10 to the
    // right.
    return { 1.0f, -k, k * layout.recoilPivotY, 0.0f, 1.0f, 0.0f };
}

juce::Rectangle<float> PlimEditor::Microphone::bounds (float amount) const
{
    const auto leaned = layout.mic.transformedBy (lean (amount));
    return facemath::grownBy (facemath::unionOf (layout.mic, leaned), layerMargin);
}

juce::Rectangle<float> PlimEditor::Microphone::updatePicture (const Frame& f)
{
    target = frameFor (f.knob, target);

    // A running dissolve finishes first; a target that moved meanwhile is picked up afterwards.
    if (fadeProgress >= 1.0f)
    {
        if (target == frame)
            return {};

        previousFrame = frame;
        frame = target;
        fadeProgress = 0.0f;
    }

    fadeProgress = juce::jmin (fadeProgress + f.dt / dissolveSeconds, 1.0f);
    Dissolve::maskAt (noise, mask, fadeProgress);
    // The new version tells painting's cached device-size mask that its contents are out of date.
    ++maskVersion;
    return bounds (recoilDrawn);
}

juce::Rectangle<float> PlimEditor::Microphone::updateKnock (const Frame& f)
{
    if (f.hit.found)
    {
        recoilTime = 0.0f;
        recoilPeak = f.hit.strength;
    }

    // A time of 1 means at rest. A full-strength knock falls below recoilEnd after about 0.45 s,
    // well before that.
    if (recoilTime < 1.0f)
    {
        recoilTime += f.dt;
        recoil = recoilTime < recoilRiseSeconds ? recoilPeak * recoilTime / recoilRiseSeconds
                                                : recoilPeak * std::exp (-(recoilTime - recoilRiseSeconds) / recoilDecaySeconds);

        // Without the time test, the first moments of the rise could count as the end.
        if (recoilTime > recoilRiseSeconds && recoil < recoilEnd)
        {
            recoil = 0.0f;
            recoilTime = 1.0f;
        }
    }

    // Only the default microphone has a wincing face, and not while it dissolves.
    const bool canWince = frame == 1 && fadeProgress >= 1.0f;

    if (f.hit.found && canWince)
        winceEnd = f.clock + winceSeconds;

    const bool wince = canWince && f.clock < winceEnd;

    if (recoil == recoilDrawn && wince == winceShown)
        return {};

    // Taken before recoilDrawn changes, so the old lean is erased too.
    const auto before = bounds (recoilDrawn);
    recoilDrawn = recoil;
    winceShown = wince;
    return facemath::unionOf (before, bounds (recoil));
}

void PlimEditor::Microphone::paint (juce::Graphics& g, const PlimEditor& editor) const
{
    const auto& names = faceNames();
    const auto leaned = lean (recoilDrawn);

    if (fadeProgress < 1.0f && previousFrame != frame)
    {
        // The old picture stays opaque underneath while the mask reveals the new one over it.
        editor.drawLayer (g, names.micName (previousFrame), layout.mic, leaned, 1.0f);
        editor.drawLayerThroughMask (g, names.micName (frame), layout.mic, mask, maskVersion, clip, leaned);
    }
    else
    {
        editor.drawLayer (g, names.micName (frame), layout.mic, leaned, 1.0f);
    }

    if (winceShown)
        editor.drawLayer (g, names.wince, layout.wince, leaned, 1.0f);
}
