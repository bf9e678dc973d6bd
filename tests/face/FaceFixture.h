#pragma once

// Drives a PlimEditor frame by frame from a real PlimProcessor's meter values, the way
// the audio thread publishes them, and records every repaint the face asks for.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/PlimArtSource.h"
#include "editor/PlimEditor.h"
#include "editor/PlimEditorDissolve.h"
#include "editor/PlimEditorElements.h"
#include "editor/PlimEditorFrameInput.h"
#include "zr/editor/AboutPanel.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

/** Reads the face's private state for the tests that drive the whole face. */
struct PlimEditorTestAccess
{
    explicit PlimEditorTestAccess (PlimEditor& e) : editor (e) {}

    const PlimEditor::Frame& frame() { return editor.input->last(); }
    double clock() { return frame().clock; }
    float grDb() { return frame().grDb; }
    float inputDb() { return frame().inputDb; }
    float clipDb() { return frame().clipDb; }
    bool active() { return frame().active; }
    float heldGrDb() { return frame().heldGrDb; }
    float lightHeldDb() { return editor.input->reducedHeldDb(); }
    const PlimEditor::Hit& lastHit() { return frame().hit; }
    bool hit() { return lastHit().found; }
    bool bigHit() { return lastHit().big; }
    float hitStrength() { return lastHit().strength; }
    float peakDb() { return editor.elements->hits.peakDb(); }
    const PlimEditor::Microphone& microphone() { return editor.elements->microphone; }
    const PlimEditor::Lamp& lamp() { return editor.elements->lamp; }
    const PlimEditor::Crowd& crowd() { return editor.elements->crowd; }
    const PlimEditor::ValueTag& valueTag() { return editor.elements->valueTag; }
    float sprayTime() { return editor.elements->spray.progress(); }
    void setDeviceCopyBudget (juce::int64 devicePixels) { editor.setDeviceCopyBudget (devicePixels); }
    PlimEditor::Led& led() { return editor.led; }
    PlimEditor::RoundDial& dial() { return editor.dial; }
    zr::Knob& knob() { return editor.knob; }
    PlimEditor::Timed& frameTimer() { return editor.frameTimer; }
    const FaceLayout& layout() { return editor.layout; }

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
