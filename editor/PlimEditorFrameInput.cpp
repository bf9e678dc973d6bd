// The face's frame input: the meter feed taken once a frame, the clock, the activity
// and the held light.

#include "editor/PlimEditorFrameInput.h"

#include "plugin/dsp/Decibels.h"

#include <cmath>

namespace
{
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

// Meters and activity.
constexpr int staleLimit = 10; // frames without a block before the scene rests
constexpr int staleCap = 1000;
constexpr int reducedStaleLimit = 6;
constexpr float silentDb = -100.0f; // the input level when nothing plays
constexpr float loudDb = -60.0f; // input above this keeps the scene active
constexpr double quietSeconds = 0.5; // ... for this long after it

// The light's held gain reduction.
constexpr float heldFallDbPerSecond = 200.0f;
constexpr float heldFloorDb = 0.05f;
constexpr float lightTimeDb = 6.0f; // gain reduction that lights the lamp to 1 - 1/e
constexpr float reducedFullDb = 24.0f; // the reduced face's light is full from here
constexpr float reducedCurve = 0.6f;
}

PlimEditor::FrameInput::FrameInput (PlimProcessor& p)
    : processor (p),
      lastBlockCounter (p.meters.blockCount())
{
    frame.inputDb = silentDb;
}

float PlimEditor::FrameInput::knob() const
{
    return processor.knobValue();
}

PlimEditor::Frame& PlimEditor::FrameInput::next (float dt)
{
    frame.dt = dt;
    frame.clock += dt;
    frame.fresh = takeMeters();
    frame.makeupDb = finiteOr (processor.meters.makeupDb(), 0.0f);
    frame.knob = knob();
    frame.parity = ! frame.parity;
    frame.hit = {};

    frame.active = false;

    if (staleTicks <= staleLimit)
    {
        if (frame.inputDb > loudDb)
            lastLoudTime = frame.clock;

        frame.active = frame.clock - lastLoudTime <= quietSeconds;

        if (frame.active)
            frame.activeClock += dt;
    }

    const float g = frame.active ? frame.grDb : 0.0f;
    frame.heldGrDb = juce::jmax (frame.heldGrDb - heldFallDbPerSecond * dt, g);

    if (frame.heldGrDb < heldFloorDb)
        frame.heldGrDb = 0.0f;

    frame.light = 1.0f - std::exp (-juce::jmax (frame.heldGrDb, 0.0f) / lightTimeDb);
    return frame;
}

bool PlimEditor::FrameInput::takeMeters()
{
    const auto take = processor.meters.take (lastBlockCounter);

    if (! take.moved)
    {
        staleTicks = juce::jmin (staleTicks + 1, staleCap);

        if (staleTicks > staleLimit)
        {
            frame.clipDb = 0.0f;
            frame.grDb = 0.0f;
            frame.inputDb = silentDb;
        }

        return false;
    }

    staleTicks = 0;
    frame.grDb = juce::jmax (0.0f, finiteOr (take.grDb, 0.0f));
    frame.inputDb = plim::levelToDb (take.inputPeak, silentDb);
    frame.clipDb = juce::jmax (0.0f, finiteOr (take.clipDb, 0.0f));
    return true;
}

float PlimEditor::FrameInput::nextReducedLight (float dt)
{
    // This face shows neither the input nor the clip peak; it only keeps them from piling up.
    const auto take = processor.meters.takeGainReduction (lastBlockCounter);
    const float g = juce::jmax (0.0f, finiteOr (take.grDb, 0.0f));
    lightStaleTicks = take.moved ? 0 : juce::jmin (lightStaleTicks + 1, staleCap);

    lightHeldDb = juce::jmax (lightHeldDb - heldFallDbPerSecond * dt, g, 0.0f);

    if (lightStaleTicks > reducedStaleLimit)
        lightHeldDb = 0.0f;

    return std::pow (juce::jlimit (0.0f, 1.0f, lightHeldDb / reducedFullDb), reducedCurve);
}
