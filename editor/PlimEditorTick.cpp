// The face's frame: meters in, animation state forward, repaints of exactly what changed.

#include "editor/PlimEditor.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"
#include "plugin/dsp/KnobLaws.h"

#include <cmath>

using facemath::grownBy;
using facemath::unionOf;

namespace
{
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

constexpr float inputFloorDb = -100.0f;

constexpr int staleLimit = 10; // frames without a block before the scene rests
constexpr int reducedStaleLimit = 6;
constexpr float lampTimeDb = 6.0f; // gain reduction that lights the lamp to 1 - 1/e
}

void PlimEditor::tick (float dt)
{
    if (! scene)
    {
        tickReducedLight (dt);
        return;
    }

    clock += dt;
    const bool fresh = readMeters();
    updateActivity (dt);
    updateHeldLight (dt);
    detectHit (dt, fresh);
    updateBell();
    updateMic (dt);
    updateStick (dt);
    updateRecoil (dt);
    updateSpray (dt);
    updateRopes (dt);
    updateCrowd (dt);
    updateBlink();
    updateLamp();
    updateClang();
}

bool PlimEditor::readMeters()
{
    const int counter = (int) processor.blockCounter.load();

    if (counter == lastBlockCounter)
    {
        staleTicks = juce::jmin (staleTicks + 1, 1000);

        if (staleTicks > staleLimit)
        {
            clipDb = 0.0f;
            grDb = 0.0f;
            inputDb = -100.0f;
        }

        return false;
    }

    lastBlockCounter = counter;
    staleTicks = 0;
    grDb = juce::jmax (0.0f, finiteOr (processor.grPeakDb.exchange (0.0f), 0.0f));
    inputDb = plim::levelToDb (processor.inputPeak.exchange (0.0f), inputFloorDb);
    clipDb = juce::jmax (0.0f, finiteOr (processor.clipPeakDb.exchange (0.0f), 0.0f));
    return true;
}

void PlimEditor::updateActivity (float dt)
{
    active = false;

    if (staleTicks > staleLimit)
        return;

    if (inputDb > -60.0f)
        lastLoudTime = clock;

    active = clock - lastLoudTime <= 0.5;

    if (active)
        activeClock += dt;
}

void PlimEditor::updateHeldLight (float dt)
{
    const float g = active ? grDb : 0.0f;
    heldGrDb = juce::jmax (heldGrDb - 200.0f * dt, g);

    if (heldGrDb < 0.05f)
        heldGrDb = 0.0f;

    led.setLevel (juce::jlimit (0.0f, 1.0f, 1.0f - std::exp (-juce::jmax (heldGrDb, 0.0f) / lampTimeDb)));
}

void PlimEditor::detectHit (float dt, bool fresh)
{
    hit = false;
    bigHit = false;
    const float level = inputDb;

    if (! (fresh && active))
    {
        envDb -= 60.0f * dt;

        if (! active)
            envDb = peakDb = -100.0f;

        return;
    }

    peakDb = juce::jmax (peakDb - 2.0f * dt, level);

    // A rise well above the fast follower, not far under the recent loudest hit.
    if (level > -45.0f && level > envDb + 4.0f && level > peakDb - 12.0f && clock - lastHitTime >= 0.07)
    {
        hit = true;
        lastHitTime = clock;
        hitStrength = juce::jlimit (0.35f, 1.0f, 1.0f - (peakDb - level) / 12.0f);
        bigHit = level >= peakDb - 1.5f && clock - lastBigHitTime >= 3.0;
    }

    envDb = juce::jmax (envDb - 60.0f * dt, level);
}

void PlimEditor::updateBell()
{
    const float angle = bellAngle();

    if (angle != bellAngleDrawn)
    {
        bellAngleDrawn = angle;
        repaintDesign (grownBy (layout.bell, 2.0f));
    }
}

//==============================================================================
int PlimEditor::micFrameFor (float value, int previous)
{
    const auto& levels = FaceNames::micLevels;
    int frame = 0;

    for (size_t k = 0; k + 1 < levels.size(); ++k)
        if (value >= 0.5f * (float) (levels[k] + levels[k + 1]))
            ++frame;

    const auto midpoint = [&levels] (int k) { return 0.5f * (float) (levels[(size_t) k] + levels[(size_t) k + 1]); };

    // Change only 1.5 past a midpoint, so a value resting on one does not flicker.
    if (frame > previous && value < midpoint (frame - 1) + 1.5f)
        return juce::jmax (previous, frame - 1);

    if (frame < previous && value > midpoint (frame) - 1.5f)
        return juce::jmin (previous, frame + 1);

    return frame;
}

void PlimEditor::updateMic (float dt)
{
    micTarget = micFrameFor (knobValue(), micTarget);

    if (micFade >= 1.0f)
    {
        if (micTarget == micFrame)
            return;

        micPrevFrame = micFrame;
        micFrame = micTarget;
        micFade = 0.0f;
    }

    micFade = juce::jmin (micFade + dt / 0.18f, 1.0f);
    dissolve (micNoise, micMask, micFade);
    ++micMaskVersion;
    repaintDesign (micBounds (recoilDrawn));
}

void PlimEditor::updateStick (float dt)
{
    int frame = 0;

    if (hit)
    {
        swingTime = 0.0f;
        swingLeft = nextHandLeft;
        nextHandLeft = ! nextHandLeft;
        frame = swingLeft ? 3 : 1;
    }
    else
    {
        if (swingTime < 0.21f)
            swingTime += dt;

        if (swingTime >= 0.21f)
            frame = 0;
        else if (swingTime >= 0.035f && swingTime < 0.16f)
            frame = swingLeft ? 4 : 2;
        else
            frame = swingLeft ? 3 : 1;
    }

    if (frame != stickFrame)
    {
        stickFrame = frame;
        repaintDesign (layout.stick);
    }
}

juce::AffineTransform PlimEditor::recoilLean (float amount) const
{
    if (amount <= 0.0f)
        return {};

    // A horizontal shear about the line y = pivot: the foot stays, the top leans.
    const float k = layout.recoilShear * amount;
    return { 1.0f, -k, k * layout.recoilPivotY, 0.0f, 1.0f, 0.0f };
}

juce::Rectangle<float> PlimEditor::micBounds (float amount) const
{
    const auto leaned = layout.mic.transformedBy (recoilLean (amount));
    return grownBy (unionOf (layout.mic, leaned), 1.0f);
}

void PlimEditor::updateRecoil (float dt)
{
    if (hit)
    {
        recoilTime = 0.0f;
        recoilPeak = hitStrength;
    }

    if (recoilTime < 1.0f)
    {
        recoilTime += dt;
        recoil = recoilTime < 0.04f ? recoilPeak * recoilTime / 0.04f
                                    : recoilPeak * std::exp (-(recoilTime - 0.04f) / 0.09f);

        if (recoilTime > 0.04f && recoil < 0.01f)
        {
            recoil = 0.0f;
            recoilTime = 1.0f;
        }
    }

    // Only the default microphone has a wincing face, and not while it dissolves.
    const bool canWince = micFrame == 1 && micFade >= 1.0f;

    if (hit && canWince)
        winceEnd = clock + 0.14;

    const bool wince = canWince && clock < winceEnd;

    if (recoil != recoilDrawn || wince != winceShown)
    {
        const auto before = micBounds (recoilDrawn);
        recoilDrawn = recoil;
        winceShown = wince;
        repaintDesign (unionOf (before, micBounds (recoil)));
    }
}

juce::AffineTransform PlimEditor::sprayTransform (float progress) const
{
    const float a = juce::jlimit (0.0f, 1.0f, progress);
    const float size = 0.3f * a + 0.85f;
    const float drift = (1.0f - (1.0f - a) * (1.0f - a)) * 16.0f;
    return juce::AffineTransform::scale (size, size, layout.sprayFrom.x, layout.sprayFrom.y)
        .translated (-drift, -0.35f * drift);
}

void PlimEditor::updateSpray (float dt)
{
    if (bigHit)
    {
        lastBigHitTime = clock;
        sprayTime = 0.0f;
    }

    if (sprayTime < 1.0f)
        sprayTime = juce::jmin (sprayTime + dt / 0.45f, 1.0f);

    if (sprayTime != sprayDrawn)
    {
        const auto before = sprayDrawn < 1.0f ? layout.spray.transformedBy (sprayTransform (sprayDrawn))
                                              : juce::Rectangle<float>();
        sprayDrawn = sprayTime;
        const auto after = layout.spray.transformedBy (sprayTransform (sprayTime));
        repaintDesign (grownBy (unionOf (before, after), 2.0f));
    }
}

void PlimEditor::updateRopes (float dt)
{
    // Nothing kicks the ropes yet: the amplitude stays 0 and the ropes at rest.
    ropeAmp *= std::exp (-dt / 0.22f);

    if (ropeAmp < 0.02f)
        ropeAmp = 0.0f;

    if (ropeAmp > 0.0f)
        ropeClock += dt;

    const bool oldParity = parity;
    parity = ! parity;

    if ((ropeAmp > 0.0f && (! oldParity || hit)) || (ropeAmp == 0.0f && ropeDrawn > 0.0f))
    {
        ropeDrawn = ropeAmp;
        ropeClockDrawn = ropeClock;
        const auto& r = layout.ropesFront;
        repaintDesign ({ r.getX(), r.getY() - 3.0f, r.getWidth(), r.getHeight() + 6.0f });
    }
}

void PlimEditor::updateCrowd (float dt)
{
    if (! active)
        excitement = 0.0f;
    else if (hit)
        excitement = juce::jmax (excitement, hitStrength);
    else
        excitement *= std::exp (-dt / 0.8f);

    float target = 0.0f;
    float tau = 0.35f;

    if (active)
    {
        const float makeup = finiteOr (processor.makeupDb.load(), 0.0f);
        target = juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 1.0f, makeup / 18.0f) * 0.92f + 0.08f + excitement * 0.15f);
        tau = target > crowd ? 0.5f : 1.0f;
    }

    crowd += (1.0f - std::exp (-dt / tau)) * (target - crowd);

    if (std::abs (target - crowd) < 0.001f)
        crowd = target;

    if (crowd < 0.03f && target == 0.0f)
    {
        crowd = 0.0f;
        flash = 1.0f;
    }
    else if (crowd > 0.25f && active && clock >= nextFlicker)
    {
        flash = rng.nextFloat() * 0.75f + 0.25f;
        nextFlicker = clock + 0.12;
    }
    else if (crowd <= 0.25f || ! active)
    {
        flash = 1.0f;
    }

    // At most every other frame, except when the crowd vanishes.
    if ((parity && (std::abs (crowd - crowdDrawn) >= 0.02f || flash != flashDrawn))
        || (crowd != crowdDrawn && crowd == 0.0f))
    {
        crowdDrawn = crowd;
        flashDrawn = flash;

        if (crowd > 0.0f)
        {
            dissolve (crowdNoise, crowdMask, crowd);
            ++crowdMaskVersion;
        }

        repaintDesign (unionOf (layout.crowd, layout.flashes));
    }
}

void PlimEditor::updateBlink()
{
    const bool allowed = active && layout.blinkOK[(size_t) juce::jlimit (0, 4, stickFrame)];

    if (active && activeClock >= nextBlink)
    {
        blinkEnd = clock + 0.13;
        nextBlink = activeClock + 2.5 + rng.nextFloat() * 4.0;
    }

    const bool blink = allowed && blinkEnd > clock;

    if (blink != blinkShown)
    {
        blinkShown = blink;
        repaintDesign (layout.blink);
    }
}

void PlimEditor::updateLamp()
{
    lamp = 1.0f - std::exp (-juce::jmax (heldGrDb, 0.0f) / lampTimeDb);

    if (lamp < 0.004f)
    {
        lamp = 0.0f;
        rays = 1.0f;
    }
    else
    {
        // The rays breathe 2.5 times a second around 0.9 + 0.1 lamp.
        rays = std::sin ((float) clock * 15.707964f) * (lamp * 0.05f) + (lamp * 0.1f + 0.9f);
    }

    if (std::abs (lamp - lampDrawn) > 0.003f || std::abs (rays - raysDrawn) > 0.002f
        || (lamp != lampDrawn && lamp == 0.0f))
    {
        const float k = juce::jmax (1.0f, raysDrawn, rays);
        const auto raysArea = layout.lampRays.transformedBy (
            juce::AffineTransform::scale (k, k, layout.lampCentre.x, layout.lampCentre.y));
        lampDrawn = lamp;
        raysDrawn = rays;
        repaintDesign (grownBy (unionOf (raysArea, layout.lampLit), 1.0f));
    }
}

void PlimEditor::updateClang()
{
    if (hit && clipDb >= 0.25f)
        lastClangTime = clock;

    const auto d = (float) (clock - lastClangTime);
    clang = d < 0.08f ? 1.0f : juce::jmax (0.0f, 1.0f - (d - 0.08f) / 0.12f);

    if (std::abs (clang - clangDrawn) > 0.01f || (clang != clangDrawn && (clang == 0.0f || clang == 1.0f)))
    {
        clangDrawn = clang;
        repaintDesign (grownBy (unionOf (layout.clang, layout.bell), 1.0f));
    }
}

//==============================================================================
void PlimEditor::tickReducedLight (float dt)
{
    // This face shows neither the input nor the clip peak; it only keeps them from piling up.
    const float g = juce::jmax (0.0f, finiteOr (processor.grPeakDb.exchange (0.0f), 0.0f));
    processor.inputPeak.store (0.0f);
    processor.clipPeakDb.store (0.0f);

    const int counter = (int) processor.blockCounter.load();
    lightStaleTicks = counter == lastBlockCounter ? juce::jmin (lightStaleTicks + 1, 1000) : 0;
    lastBlockCounter = counter;

    lightHeldDb = juce::jmax (lightHeldDb - 200.0f * dt, g, 0.0f);

    if (lightStaleTicks > reducedStaleLimit)
        lightHeldDb = 0.0f;

    const float level = std::pow (juce::jlimit (0.0f, 1.0f, lightHeldDb / 24.0f), 0.6f);
    led.setLevel (juce::jlimit (0.0f, 1.0f, level));
}
