// The face's frame input: the meter feed taken once a frame, the clock, the activity
// and the held light.

#include "editor/PlimEditorFrameInput.h"

#include "plugin/dsp/KnobLaws.h"

#include <cmath>

namespace
{
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

constexpr float knobDefault = 30.0f;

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
      knobRaw (p.parameters.getRawParameterValue ("plim")),
      lastBlockCounter ((int) p.blockCounter.load())
{
    frame.inputDb = silentDb;
}

float PlimEditor::FrameInput::knob() const
{
    const float v = knobRaw != nullptr ? knobRaw->load() : knobDefault;
    return std::isfinite (v) ? v : knobDefault;
}

PlimEditor::Frame& PlimEditor::FrameInput::next (float dt)
{
    frame.dt = dt;
    frame.clock += dt;
    frame.fresh = takeMeters();
    frame.makeupDb = finiteOr (processor.makeupDb.load(), 0.0f);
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
    const int counter = (int) processor.blockCounter.load();

    if (counter == lastBlockCounter)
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

    lastBlockCounter = counter;
    staleTicks = 0;
    frame.grDb = juce::jmax (0.0f, finiteOr (processor.grPeakDb.exchange (0.0f), 0.0f));
    frame.inputDb = plim::levelToDb (processor.inputPeak.exchange (0.0f), silentDb);
    frame.clipDb = juce::jmax (0.0f, finiteOr (processor.clipPeakDb.exchange (0.0f), 0.0f));
    return true;
}

float PlimEditor::FrameInput::nextReducedLight (float dt)
{
    // This face shows neither the input nor the clip peak; it only keeps them from piling up.
    const float g = juce::jmax (0.0f, finiteOr (processor.grPeakDb.exchange (0.0f), 0.0f));
    processor.inputPeak.store (0.0f);
    processor.clipPeakDb.store (0.0f);

    const int counter = (int) processor.blockCounter.load();
    lightStaleTicks = counter == lastBlockCounter ? juce::jmin (lightStaleTicks + 1, staleCap) : 0;
    lastBlockCounter = counter;

    lightHeldDb = juce::jmax (lightHeldDb - heldFallDbPerSecond * dt, g, 0.0f);

    if (lightStaleTicks > reducedStaleLimit)
        lightHeldDb = 0.0f;

    return std::pow (juce::jlimit (0.0f, 1.0f, lightHeldDb / reducedFullDb), reducedCurve);
}
