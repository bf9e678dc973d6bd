/*
 * Turns make-up gain and recent hits into a presence level from 0 to 1, and that level into a
 * dissolve mask for the crowd layer. update moves the level each frame, but copies it to the drawn
 * values, and remakes the mask for a level above zero, only when it also returns an area to
 * repaint. paint and key read those drawn values, so they describe the same picture between
 * repaints. paint lays the crowd down first, straight into a band or through the device-size copy,
 * then the flashes over it.
 */
#include "editor/PlimEditorCrowd.h"

#include "editor/FaceMath.h"
#include "editor/PlimEditorDissolve.h"
#include "editor/FaceNames.h"

#include <cmath>

namespace
{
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
}

PlimEditor::Crowd::Crowd (const FaceLayout& l) : layout (l)
{
    // The dissolve pictures are half the design size of the layer.
    const int w = juce::jmax (8, juce::roundToInt (layout.crowd.getWidth() * 0.5f));
    const int h = juce::jmax (8, juce::roundToInt (layout.crowd.getHeight() * 0.5f));
    // The seed is fixed, so the crowd fills in along the same pattern in every editor. The three
    // octaves have 5, 10 and 20 cells across.
    Dissolve::makeRankNoise (noise, w, h, 0x524F4152, 5, 3);
    mask = juce::Image (juce::Image::SingleChannel, w, h, true, juce::SoftwareImageType());
}

std::array<double, 4> PlimEditor::Crowd::key() const noexcept
{
    return { (double) crowdDrawn, (double) flashDrawn, (double) maskVersion, 0.0 };
}

juce::Rectangle<float> PlimEditor::Crowd::update (const Frame& f, const Ink& ink, juce::Random& random)
{
    if (! f.active)
        excitement = 0.0f;
    else if (f.hit.found)
        excitement = juce::jmax (excitement, f.hit.strength);
    else
        excitement *= std::exp (-f.dt / excitementDecaySeconds);

    float target = 0.0f;
    float tau = crowdLeaveSeconds;

    if (f.active)
    {
        // With 9 dB of make-up gain the target is 0.5 * 0.92 + 0.08 = 0.54, and a hit of full
        // strength lifts it to 0.69. From 18 dB it is already 1, so hits add nothing.
        target = juce::jlimit (0.0f, 1.0f, juce::jlimit (0.0f, 1.0f, f.makeupDb / fullCrowdMakeupDb) * crowdMakeupShare + crowdBase + excitement * crowdExcitementShare);
        tau = target > crowd ? crowdRiseSeconds : crowdFallSeconds;
    }

    // The step follows dt, so the pace does not depend on the frame rate: about 63% of the gap
    // closes in tau seconds.
    crowd += (1.0f - std::exp (-f.dt / tau)) * (target - crowd);

    if (std::abs (target - crowd) < crowdSettle)
        crowd = target;

    // An active scene's target is at least 0.08, so an exact zero means the scene is inactive. The
    // tail of the fade is cut here, because the exponential alone would linger.
    if (crowd < crowdGone && target == 0.0f)
    {
        crowd = 0.0f;
        flash = 1.0f;
    }
    else if (crowd > crowdFlickers && f.active && f.clock >= nextFlicker)
    {
        flash = random.nextFloat() * (1.0f - flashLowest) + flashLowest;
        nextFlicker = f.clock + flickerSeconds;
    }
    else if (crowd <= crowdFlickers || ! f.active)
    {
        flash = 1.0f;
    }

    // At most every other frame, except when the crowd vanishes.
    if (! ((f.parity && (std::abs (crowd - crowdDrawn) >= crowdRepaintStep || flash != flashDrawn))
           || (crowd != crowdDrawn && crowd == 0.0f)))
        return {};

    crowdDrawn = crowd;
    flashDrawn = flash;

    if (crowd > 0.0f)
    {
        // At zero the mask may stay stale, since paint returns before using it.
        Dissolve::maskAt (noise, mask, crowd);
        ++maskVersion;
    }

    const auto& names = faceNames();
    return facemath::unionOf (ink.of (names.crowd, layout.crowd), ink.of (names.flashes, layout.flashes));
}

void PlimEditor::Crowd::paint (juce::Graphics& g, const PlimEditor& editor, juce::Image* band, int bandTop) const
{
    if (crowdDrawn <= 0.0f)
        return;

    const auto& names = faceNames();

    // The band path may decline; the clip path then draws the same layer through the same mask.
    if (band == nullptr || ! blendOnto (g, editor, *band, bandTop))
        drawThroughClip (g, editor, names.crowd, layout.crowd, mask, maskVersion);

    editor.drawLayer (g, names.flashes, layout.flashes, {}, flashDrawn * crowdDrawn);
}

void PlimEditor::Crowd::drawThroughClip (juce::Graphics& g, const PlimEditor& editor, const juce::String& stem,
                                         juce::Rectangle<float> r, const juce::Image& m, int version) const
{
    editor.drawLayerThroughMask (g, stem, r, m, version, clip, {});
}

bool PlimEditor::Crowd::blendOnto (juce::Graphics& g, const PlimEditor& editor, juce::Image& band, int bandTop) const
{
    // Straight onto the band's pixels: no device-size mask or masked picture is made.
    const auto* layer = editor.art.findLayer (faceNames().crowd);
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (layer == nullptr || ! editor.keepsDeviceCopies (k))
        return false;

    const auto device = editor.deviceRect (layout.crowd, k);
    const auto& source = layer->imageFor (editor.art.pixelScale (g));

    if (device.isEmpty() || ! source.isValid())
        return false;

    const auto& picture = editor.devicePictures.fit (layer, source, device.getWidth(), device.getHeight()).image;
    // The device rectangle counts rows from the target's top, the band from bandTop: a crowd at
    // device row 40 in a band starting at row 100 lands at row -60.
    return zr::DeviceMask::blendOnto (picture, mask, device, band, { device.getX(), device.getY() - bandTop });
}
