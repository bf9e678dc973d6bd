// The face's frame: meters in, animation state forward, repaints of exactly what changed.

#include "editor/PlimEditor.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"
#include "plugin/dsp/Decibels.h"

#include <cmath>

using facemath::grownBy;
using facemath::unionOf;

namespace
{
// Keeps a NaN or infinite meter reading out of the held and smoothed values, where it could linger
// over later frames.
float finiteOr (float v, float fallback) noexcept
{
    return std::isfinite (v) ? v : fallback;
}

// Meters and activity.
constexpr int staleLimit = 10; // frames without a block before the scene rests
// Stops the counters from growing without end during a long silence, while staying far above both
// stale limits.
constexpr int staleCap = 1000;
constexpr int reducedStaleLimit = 6;
constexpr float silentDb = -100.0f; // the input level when nothing plays
constexpr float loudDb = -60.0f; // input above this keeps the scene active
constexpr double quietSeconds = 0.5; // ... for this long after it

// The light's held gain reduction.
constexpr float heldFallDbPerSecond = 200.0f;
constexpr float heldFloorDb = 0.05f;
constexpr float lampTimeDb = 6.0f; // gain reduction that lights the lamp to 1 - 1/e
constexpr float reducedFullDb = 24.0f; // the reduced face's light is full from here
constexpr float reducedCurve = 0.6f;

// Hit detection.
constexpr float envelopeFallDbPerSecond = 60.0f;
constexpr float peakFallDbPerSecond = 2.0f;
constexpr float hitFloorDb = -45.0f;
constexpr float hitRiseDb = 4.0f; // above the fast follower
constexpr float hitRangeDb = 12.0f; // under the recent loudest hit
constexpr double hitSpacingSeconds = 0.07;
constexpr float weakestHit = 0.35f;
constexpr float bigHitWithinDb = 1.5f;
constexpr double bigHitSpacingSeconds = 3.0;

// Microphone pictures.
constexpr float micHysteresis = 1.5f; // knob units past a midpoint before the picture changes
constexpr float micDissolveSeconds = 0.18f;

// The stick's swing: mid picture, full swing, mid picture again, guard.
constexpr float swingFullFrom = 0.035f;
constexpr float swingFullUntil = 0.16f;
constexpr float swingSeconds = 0.21f;

// The microphone's knock and wince.
constexpr float recoilRiseSeconds = 0.04f;
constexpr float recoilDecaySeconds = 0.09f;
constexpr float recoilEnd = 0.01f;
constexpr double winceSeconds = 0.14;

// Spray.
constexpr float spraySeconds = 0.45f;
constexpr float sprayGrowFrom = 0.85f;
constexpr float sprayGrowth = 0.3f;
constexpr float sprayDriftX = 16.0f; // design pixels left
constexpr float sprayDriftUp = 0.35f; // ... and this share of it up
constexpr float sprayMargin = 2.0f;

// Ropes.
constexpr float ropeDecaySeconds = 0.22f;
constexpr float ropeEnd = 0.02f;
constexpr float ropeReach = 3.0f; // design pixels the wobble moves them up or down, and a pixel

// Crowd and flashes.
constexpr float excitementDecaySeconds = 0.8f;
constexpr float fullCrowdMakeupDb = 18.0f;
constexpr float crowdMakeupShare = 0.92f;
constexpr float crowdBase = 0.08f;
constexpr float crowdExcitementShare = 0.15f;
constexpr float crowdRiseSeconds = 0.5f;
constexpr float crowdFallSeconds = 1.0f;
constexpr float crowdLeaveSeconds = 0.35f;
constexpr float crowdSettle = 0.001f;
constexpr float crowdGone = 0.03f;
constexpr float crowdFlickers = 0.25f; // a busy crowd's flashes flicker
constexpr float flashLowest = 0.25f;
constexpr double flickerSeconds = 0.12;
constexpr float crowdRepaintStep = 0.02f;

// Blinks.
constexpr double blinkSeconds = 0.13;
constexpr double blinkEverySeconds = 2.5;
constexpr double blinkSpreadSeconds = 4.0;

// Lamp and rays.
constexpr float lampDark = 0.004f;
constexpr float raysPerSecond = 15.707964f; // 2.5 breaths a second, in radians
constexpr float raysRest = 0.9f;
constexpr float raysGrowth = 0.1f;
constexpr float raysBreath = 0.05f;
constexpr float lampRepaintStep = 0.003f;
constexpr float raysRepaintStep = 0.002f;

// Clang.
constexpr float clangClipDb = 0.25f; // clip-stage overdrive that makes a hit clang
constexpr float clangFullSeconds = 0.08f;
constexpr float clangFadeSeconds = 0.12f;
constexpr float clangRepaintStep = 0.01f;

constexpr float bellMargin = 2.0f; // design pixels around the bell's repaint
constexpr float layerMargin = 1.0f; // and around the other layers'

}

// The order of the steps matters. Meters and activity feed the hit detection, whose flags last for
// this one frame and are read by the stick, recoil, spray, crowd and clang steps. The microphone's
// dissolve comes before the recoil, which checks its fade; the stick before the blink, which
// checks its picture; and the held light before the lamp, which is computed from it.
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
    updateValueTag (dt);
}

bool PlimEditor::readMeters()
{
    const auto take = processor.meters.take (lastBlockCounter);

    // A display frame can fall between two audio blocks, so the last readings are held for
    // staleLimit frames before they drop to rest.
    if (! take.moved)
    {
        staleTicks = juce::jmin (staleTicks + 1, staleCap);

        if (staleTicks > staleLimit)
        {
            clipDb = 0.0f;
            grDb = 0.0f;
            inputDb = silentDb;
        }

        return false;
    }

    staleTicks = 0;
    // A negative or non-finite reading counts as no gain reduction.
    grDb = juce::jmax (0.0f, finiteOr (take.grDb, 0.0f));
    inputDb = plim::levelToDb (take.inputPeak, silentDb);
    clipDb = juce::jmax (0.0f, finiteOr (take.clipDb, 0.0f));
    return true;
}

void PlimEditor::updateActivity (float dt)
{
    // Stale meters end the activity at once; otherwise it outlasts the last loud input by
    // quietSeconds, which bridges short gaps between notes.
    active = false;

    if (staleTicks > staleLimit)
        return;

    if (inputDb > loudDb)
        lastLoudTime = clock;

    active = clock - lastLoudTime <= quietSeconds;

    // This clock stands still while the scene rests, so the blinks scheduled on it are spaced in
    // playing time.
    if (active)
        activeClock += dt;
}

void PlimEditor::updateHeldLight (float dt)
{
    const float g = active ? grDb : 0.0f;
    // Rises at once and falls at a fixed rate: 12 dB held becomes 8.8 dB after a 16 ms frame with
    // no new reduction.
    heldGrDb = juce::jmax (heldGrDb - heldFallDbPerSecond * dt, g);

    if (heldGrDb < heldFloorDb)
        heldGrDb = 0.0f;

    // An exponential curve that approaches full light without reaching an abrupt limit: 6 dB gives
    // about 0.63 and 12 dB about 0.86.
    led.setLevel (juce::jlimit (0.0f, 1.0f, 1.0f - std::exp (-juce::jmax (heldGrDb, 0.0f) / lampTimeDb)));
}

// Compares the level with two followers: envDb falls fast and shows whether the sound has just
// risen, peakDb falls slowly and remembers how loud recent hits were. With envDb at -30 and peakDb
// at -12, a level of -14 is a hit of strength 1 - 2/12, about 0.83, but not a big one, being 2 dB
// under the peak.
void PlimEditor::detectHit (float dt, bool fresh)
{
    hit = false;
    bigHit = false;
    const float level = inputDb;

    if (! (fresh && active))
    {
        // Without a new block the level is an old reading, so it is not tested again; the fast
        // follower still falls to keep time.
        envDb -= envelopeFallDbPerSecond * dt;

        // After a rest both followers start from silence, so the first hit is measured against
        // itself and gets full strength.
        if (! active)
            envDb = peakDb = silentDb;

        return;
    }

    // Updated before the test, so peakDb is at least the level and the strength below cannot
    // exceed 1.
    peakDb = juce::jmax (peakDb - peakFallDbPerSecond * dt, level);

    // A rise well above the fast follower, not far under the recent loudest hit.
    if (level > hitFloorDb && level > envDb + hitRiseDb && level > peakDb - hitRangeDb
        && clock - lastHitTime >= hitSpacingSeconds)
    {
        hit = true;
        lastHitTime = clock;
        // Falls linearly with the distance below the peak, but the weakest accepted hit still
        // moves the picture visibly at 0.35.
        hitStrength = juce::jlimit (weakestHit, 1.0f, 1.0f - (peakDb - level) / hitRangeDb);
        // lastBigHitTime is read here but set in updateSpray, which runs later in the same tick.
        bigHit = level >= peakDb - bigHitWithinDb && clock - lastBigHitTime >= bigHitSpacingSeconds;
    }

    // Has to follow the test: raised beforehand, the follower would already equal the level and no
    // rise could be seen.
    envDb = juce::jmax (envDb - envelopeFallDbPerSecond * dt, level);
}

void PlimEditor::updateBell()
{
    const float angle = bellAngle();

    // The angle last drawn is kept, so a bell at rest causes no repaint.
    if (angle != bellAngleDrawn)
    {
        bellAngleDrawn = angle;
        repaintDesign (grownBy (layout.bell, bellMargin));
    }
}

//==============================================================================
int PlimEditor::micFrameFor (float value, int previous)
{
    const auto& levels = FaceNames::micLevels;
    int frame = 0;

    // The count of midpoints reached is the picture's index, before hysteresis.
    for (size_t k = 0; k + 1 < levels.size(); ++k)
        if (value >= 0.5f * (float) (levels[k] + levels[k + 1]))
            ++frame;

    const auto midpoint = [&levels] (int k) { return 0.5f * (float) (levels[(size_t) k] + levels[(size_t) k + 1]); };

    // Change only micHysteresis past a midpoint, so a value resting on one does not flicker.
    if (frame > previous && value < midpoint (frame - 1) + micHysteresis)
        return juce::jmax (previous, frame - 1);

    if (frame < previous && value > midpoint (frame) - micHysteresis)
        return juce::jmin (previous, frame + 1);

    return frame;
}

void PlimEditor::updateMic (float dt)
{
    // The last target, not the picture shown, is the reference for the hysteresis, so the choice
    // stays steady during a dissolve as well.
    micTarget = micFrameFor (knobValue(), micTarget);

    if (micFade >= 1.0f)
    {
        if (micTarget == micFrame)
            return;

        // The outgoing picture is remembered before it is replaced, since the dissolve needs both.
        micPrevFrame = micFrame;
        micFrame = micTarget;
        micFade = 0.0f;
    }

    micFade = juce::jmin (micFade + dt / micDissolveSeconds, 1.0f);
    dissolve (micNoise, micMask, micFade);
    ++micMaskVersion;
    // Uses the lean now on screen; updateRecoil adds its own area later in the tick if the lean
    // changes.
    repaintDesign (micBounds (recoilDrawn));
}

void PlimEditor::updateStick (float dt)
{
    int frame = 0;

    if (hit)
    {
        swingTime = 0.0f;
        // The hand is fixed for the whole swing here, while nextHandLeft already points to the
        // hand for the next hit.
        swingLeft = nextHandLeft;
        nextHandLeft = ! nextHandLeft;
        frame = swingLeft ? 3 : 1;
    }
    else
    {
        // The time stops advancing once the swing is over, so it does not grow while the stick
        // rests.
        if (swingTime < swingSeconds)
            swingTime += dt;

        if (swingTime >= swingSeconds)
            frame = 0;
        else if (swingTime >= swingFullFrom && swingTime < swingFullUntil)
            frame = swingLeft ? 4 : 2;
        else
            frame = swingLeft ? 3 : 1;
    }

    if (frame != stickFrame)
    {
        const auto& names = faceNames();
        // Needs the old stickFrame to find the outgoing picture, so it comes before the
        // assignment.
        const auto changed = inkBounds.difference (art.findLayer (names.stickName (stickFrame)),
                                                   art.findLayer (names.stickName (frame)), layout.stick);
        stickFrame = frame;
        repaintDesign (changed);
    }
}

juce::AffineTransform PlimEditor::recoilLean (float amount) const
{
    if (amount <= 0.0f)
        return {};

    // A horizontal shear about the line y = pivot: the foot stays, the top leans.
    const float k = layout.recoilShear * amount;
    // Points on the pivot line keep their x. With k = 0.05, a point 40 above it moves 2 to the
    // right.
    return { 1.0f, -k, k * layout.recoilPivotY, 0.0f, 1.0f, 0.0f };
}

juce::Rectangle<float> PlimEditor::micBounds (float amount) const
{
    // Covers both the upright and the leaning picture, so the area is valid for any point on the
    // way between them.
    const auto leaned = layout.mic.transformedBy (recoilLean (amount));
    return grownBy (unionOf (layout.mic, leaned), layerMargin);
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
        // A straight rise followed by an exponential fall, both meeting at the peak. With a peak
        // of 0.8, the lean is 0.4 at 0.02 s, 0.8 at 0.04 s and about 0.29 at 0.13 s.
        recoil = recoilTime < recoilRiseSeconds ? recoilPeak * recoilTime / recoilRiseSeconds
                                                : recoilPeak * std::exp (-(recoilTime - recoilRiseSeconds) / recoilDecaySeconds);

        // The exponential never reaches zero by itself, so a small remainder is cut off and the
        // knock put to rest.
        if (recoilTime > recoilRiseSeconds && recoil < recoilEnd)
        {
            recoil = 0.0f;
            recoilTime = 1.0f;
        }
    }

    // Only the default microphone has a wincing face, and not while it dissolves.
    const bool canWince = micFrame == 1 && micFade >= 1.0f;

    if (hit && canWince)
        winceEnd = clock + winceSeconds;

    // Tested again each frame, so a dissolve that starts during a wince ends it at once.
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
    const float size = sprayGrowth * a + sprayGrowFrom;
    // Eases out: at progress 1 the drift is 16 to the left and 5.6 up, with the size at 1.15.
    const float drift = (1.0f - (1.0f - a) * (1.0f - a)) * sprayDriftX;
    return juce::AffineTransform::scale (size, size, layout.sprayFrom.x, layout.sprayFrom.y)
        .translated (-drift, -sprayDriftUp * drift);
}

void PlimEditor::updateSpray (float dt)
{
    if (bigHit)
    {
        // Starts the three-second wait that detectHit applies before the next big hit.
        lastBigHitTime = clock;
        sprayTime = 0.0f;
    }

    if (sprayTime < 1.0f)
        sprayTime = juce::jmin (sprayTime + dt / spraySeconds, 1.0f);

    if (sprayTime != sprayDrawn)
    {
        // The old placement is needed to erase the last picture. The final step to progress 1
        // still repaints, which clears the spray from the screen.
        const auto before = sprayDrawn < 1.0f ? layout.spray.transformedBy (sprayTransform (sprayDrawn))
                                              : juce::Rectangle<float>();
        sprayDrawn = sprayTime;
        const auto after = layout.spray.transformedBy (sprayTransform (sprayTime));
        repaintDesign (grownBy (unionOf (before, after), sprayMargin));
    }
}

void PlimEditor::updateRopes (float dt)
{
    // Nothing kicks the ropes yet: the amplitude stays 0 and the ropes at rest.
    ropeAmp *= std::exp (-dt / ropeDecaySeconds);

    if (ropeAmp < ropeEnd)
        ropeAmp = 0.0f;

    if (ropeAmp > 0.0f)
        ropeClock += dt;

    const bool oldParity = parity;
    // Flips on every full-scene tick; updateCrowd reads the new value later in the same tick to
    // skip every other frame.
    parity = ! parity;

    if ((ropeAmp > 0.0f && (! oldParity || hit)) || (ropeAmp == 0.0f && ropeDrawn > 0.0f))
    {
        ropeDrawn = ropeAmp;
        ropeClockDrawn = ropeClock;
        const auto& r = layout.ropesFront;
        repaintDesign ({ r.getX(), r.getY() - ropeReach, r.getWidth(), r.getHeight() + 2.0f * ropeReach });
    }
}

void PlimEditor::updateCrowd (float dt)
{
    // Hits lift the excitement at once to their strength, never lowering it; between hits it
    // decays, and a resting scene clears it.
    if (! active)
        excitement = 0.0f;
    else if (hit)
        excitement = juce::jmax (excitement, hitStrength);
    else
        excitement *= std::exp (-dt / excitementDecaySeconds);

    float target = 0.0f;
    float tau = crowdLeaveSeconds;

    if (active)
    {
        const float makeup = finiteOr (processor.meters.makeupDb(), 0.0f);
        // With 9 dB of makeup and no excitement the target is 0.5 * 0.92 + 0.08 = 0.54. A
        // full-strength hit adds 0.15, and the outer limit keeps the sum within 1.
        target = juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 1.0f, makeup / fullCrowdMakeupDb) * crowdMakeupShare + crowdBase + excitement * crowdExcitementShare);
        tau = target > crowd ? crowdRiseSeconds : crowdFallSeconds;
    }

    // This form of smoothing keeps its speed at different frame rates: after tau seconds about 63
    // percent of the way to a steady target is covered.
    crowd += (1.0f - std::exp (-dt / tau)) * (target - crowd);

    // Snapping onto the target ends the endless approach, so a settled crowd stops changing.
    if (std::abs (target - crowd) < crowdSettle)
        crowd = target;

    // An active scene has a target of at least crowdBase, so a target of zero means the scene
    // rests and the thin remainder of the crowd can go.
    if (crowd < crowdGone && target == 0.0f)
    {
        crowd = 0.0f;
        flash = 1.0f;
    }
    else if (crowd > crowdFlickers && active && clock >= nextFlicker)
    {
        // A random brightness from 0.25 up to 1, held until the next flicker is due.
        flash = rng.nextFloat() * (1.0f - flashLowest) + flashLowest;
        nextFlicker = clock + flickerSeconds;
    }
    else if (crowd <= crowdFlickers || ! active)
    {
        flash = 1.0f;
    }

    // At most every other frame, except when the crowd vanishes.
    if ((parity && (std::abs (crowd - crowdDrawn) >= crowdRepaintStep || flash != flashDrawn))
        || (crowd != crowdDrawn && crowd == 0.0f))
    {
        crowdDrawn = crowd;
        flashDrawn = flash;

        // A vanished crowd needs no new mask, but its area is still repainted below to clear it.
        if (crowd > 0.0f)
        {
            dissolve (crowdNoise, crowdMask, crowd);
            ++crowdMaskVersion;
        }

        const auto& names = faceNames();
        repaintDesign (unionOf (inkBounds.ink (art.findLayer (names.crowd), layout.crowd),
                                inkBounds.ink (art.findLayer (names.flashes), layout.flashes)));
    }
}

void PlimEditor::updateBlink()
{
    // The limit keeps the index within the five stick pictures, some of which may rule out a
    // blink.
    const bool allowed = active && layout.blinkOK[(size_t) juce::jlimit (0, 4, stickFrame)];

    if (active && activeClock >= nextBlink)
    {
        blinkEnd = clock + blinkSeconds;
        // The next blink comes 2.5 to 6.5 seconds of playing time later. It is scheduled even if
        // the stick's picture hides this one, so a suppressed blink is not saved up.
        nextBlink = activeClock + blinkEverySeconds + rng.nextFloat() * blinkSpreadSeconds;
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

    // Below this the lamp counts as off, and the rays go to a fixed size so that they stop causing
    // repaints.
    if (lamp < lampDark)
    {
        lamp = 0.0f;
        rays = 1.0f;
    }
    else
    {
        // The rays breathe 2.5 times a second around 0.9 + 0.1 lamp.
        rays = std::sin ((float) clock * raysPerSecond) * (lamp * raysBreath) + (lamp * raysGrowth + raysRest);
    }

    // Reaching exactly zero forces a repaint even if the last step was too small to count, so no
    // faint glow is left behind.
    if (std::abs (lamp - lampDrawn) > lampRepaintStep || std::abs (rays - raysDrawn) > raysRepaintStep
        || (lamp != lampDrawn && lamp == 0.0f))
    {
        // The larger of the old and new scales covers both ray pictures in one area.
        const float k = juce::jmax (1.0f, raysDrawn, rays);
        const auto raysArea = layout.lampRays.transformedBy (
            juce::AffineTransform::scale (k, k, layout.lampCentre.x, layout.lampCentre.y));
        lampDrawn = lamp;
        raysDrawn = rays;
        repaintDesign (grownBy (unionOf (raysArea, layout.lampLit), layerMargin));
    }
}

void PlimEditor::updateClang()
{
    if (hit && clipDb >= clangClipDb)
        lastClangTime = clock;

    const auto d = (float) (clock - lastClangTime);
    // Full for 0.08 s, then a straight fade: 0.5 at 0.14 s and gone at 0.2 s.
    clang = d < clangFullSeconds ? 1.0f : juce::jmax (0.0f, 1.0f - (d - clangFullSeconds) / clangFadeSeconds);

    // The two end values are drawn however small the step, so the clang neither stops just short
    // of full nor leaves a trace.
    if (std::abs (clang - clangDrawn) > clangRepaintStep || (clang != clangDrawn && (clang == 0.0f || clang == 1.0f)))
    {
        clangDrawn = clang;
        // Only the clang's own ink changes; the bell over it is redrawn where they meet.
        repaintDesign (grownBy (inkBounds.ink (art.findLayer (faceNames().clang), layout.clang), layerMargin));
    }
}

//==============================================================================
void PlimEditor::tickReducedLight (float dt)
{
    // This face shows neither the input nor the clip peak; it only keeps them from piling up.
    const auto take = processor.meters.takeGainReduction (lastBlockCounter);
    const float g = juce::jmax (0.0f, finiteOr (take.grDb, 0.0f));
    lightStaleTicks = take.moved ? 0 : juce::jmin (lightStaleTicks + 1, staleCap);

    // The same instant rise and steady fall as the full scene's held light.
    lightHeldDb = juce::jmax (lightHeldDb - heldFallDbPerSecond * dt, g, 0.0f);

    // Meters that have stopped for longer than the limit put the light out at once instead of
    // letting it fall.
    if (lightStaleTicks > reducedStaleLimit)
        lightHeldDb = 0.0f;

    // The power below 1 lifts small amounts: 6 of 24 dB gives about 0.44 instead of 0.25.
    const float level = std::pow (juce::jlimit (0.0f, 1.0f, lightHeldDb / reducedFullDb), reducedCurve);
    led.setLevel (juce::jlimit (0.0f, 1.0f, level));
}
