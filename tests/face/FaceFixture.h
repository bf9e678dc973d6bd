#pragma once

// Drives a PlimEditor frame by frame from a real PlimProcessor's meter values, the way
// the audio thread publishes them, and records every repaint the face asks for.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PlimArtSource.h"
#include "editor/PlimEditor.h"
#include "zr/editor/AboutPanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

/** Reads and writes the face's private state for the tests. */
struct PlimEditorTestAccess
{
    explicit PlimEditorTestAccess (PlimEditor& e) : editor (e) {}

    double& clock() { return editor.clock; }
    int& staleTicks() { return editor.staleTicks; }
    float& grDb() { return editor.grDb; }
    float& inputDb() { return editor.inputDb; }
    float& clipDb() { return editor.clipDb; }
    bool& active() { return editor.active; }
    bool& hit() { return editor.hit; }
    bool& bigHit() { return editor.bigHit; }
    float& hitStrength() { return editor.hitStrength; }
    float& peakDb() { return editor.peakDb; }
    float& bellAngleDrawn() { return editor.bellAngleDrawn; }
    float& heldGrDb() { return editor.heldGrDb; }
    float& lamp() { return editor.lamp; }
    float& lampDrawn() { return editor.lampDrawn; }
    float& rays() { return editor.rays; }
    int& stickFrame() { return editor.stickFrame; }
    int& micFrame() { return editor.micFrame; }
    int& micPrevFrame() { return editor.micPrevFrame; }
    float& micFade() { return editor.micFade; }
    float& recoilPeak() { return editor.recoilPeak; }
    bool& winceShown() { return editor.winceShown; }
    float& sprayTime() { return editor.sprayTime; }
    double& lastBigHitTime() { return editor.lastBigHitTime; }
    float& crowd() { return editor.crowd; }
    float& flash() { return editor.flash; }
    float& clang() { return editor.clang; }
    float& clangDrawn() { return editor.clangDrawn; }
    float& lightHeldDb() { return editor.lightHeldDb; }
    float valueTagDrawn() { return editor.valueTagDrawn; }
    const juce::String& valueTagTextDrawn() { return editor.valueTagTextDrawn; }
    juce::Rectangle<float> valueTagBounds() { return editor.valueTagBounds(); }
    juce::Rectangle<float> valueTagPlate() { return editor.valueTagPlate(); }
    void paintValueTag (juce::Graphics& g) { editor.paintValueTag (g); }
    void setDeviceCopyBudget (juce::int64 devicePixels) { editor.setDeviceCopyBudget (devicePixels); }
    PlimEditor::Led& led() { return editor.led; }
    PlimEditor::RoundDial& dial() { return editor.dial; }
    zr::Knob& knob() { return editor.knob; }
    PlimEditor::Timed& frameTimer() { return editor.frameTimer; }
    const FaceLayout& layout() { return editor.layout; }
    float bellAngle() { return editor.bellAngle(); }
    juce::AffineTransform recoilLean (float amount) { return editor.recoilLean (amount); }
    juce::Rectangle<float> micBounds (float amount) { return editor.micBounds (amount); }
    const juce::Image& crowdNoise() { return editor.crowdNoise; }
    void drawThroughCrowdMask (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                               const juce::Image& mask, int version)
    {
        editor.drawLayerThroughMask (g, stem, r, mask, version, editor.crowdClip, {});
    }

    PlimEditor& editor;
};

/** The product's table without some layers, and its size. */
class FilteredArt : public PlimArtWithout
{
public:
    using PlimArtWithout::PlimArtWithout;
    int size() const { return source().count; }
};

struct Repaint
{
    juce::Rectangle<float> design;
    juce::Rectangle<int> editor;
};

class FaceTest : public ::testing::Test
{
protected:
    static constexpr float frameTime = 1.0f / 60.0f;

    void SetUp() override { open (plimArtSource()); }
    void TearDown() override { editor.reset(); }

    void open (const zr::ArtSource& source)
    {
        editor.reset();
        editor = std::make_unique<PlimEditor> (processor, source);
        editor->setSize (560, 420);
        editor->onRepaintRequest = [this] (juce::Rectangle<float> d, juce::Rectangle<int> e) { repaints.push_back ({ d, e }); };
        face = std::make_unique<PlimEditorTestAccess> (*editor);
    }

    /** One audio block as the processor publishes it: peaks raised, make-up stored, counter moved. */
    void block (float inputDbfs, float grDb = 0.0f, float clipDb = 0.0f)
    {
        processor.meters.publish (grDb, clipDb, inputDbfs <= -200.0f ? 0.0f : std::pow (10.0f, inputDbfs / 20.0f), makeupDb);
    }

    /** A block, then a frame. */
    void step (float inputDbfs, float grDb = 0.0f, float clipDb = 0.0f, float dt = frameTime)
    {
        block (inputDbfs, grDb, clipDb);
        editor->tick (dt);
    }

    /** Frames with blocks at a steady level for the given time; returns how many hits there were. */
    int hold (float inputDbfs, double seconds, float grDb = 0.0f, float clipDb = 0.0f)
    {
        int hits = 0;

        for (int i = 0; i < juce::roundToInt (seconds / frameTime); ++i)
        {
            step (inputDbfs, grDb, clipDb);
            hits += face->hit() ? 1 : 0;
        }

        return hits;
    }

    /** Frames without any block (the host stopped). */
    void stale (int frames, float dt = frameTime)
    {
        for (int i = 0; i < frames; ++i)
            editor->tick (dt);
    }

    void setKnob (float value)
    {
        processor.knob() = value;
    }

    PlimProcessor processor;
    float makeupDb = 0.0f;
    std::unique_ptr<PlimEditor> editor;
    std::unique_ptr<PlimEditorTestAccess> face;
    std::vector<Repaint> repaints;
};
