#pragma once

// The scene's elements and its hit detector on their own: frames made by hand, the
// product's layout and art, no editor.

#include <JuceHeader.h>
#include <gtest/gtest.h>

#include "editor/FaceLayout.h"
#include "editor/PlimArtSource.h"
#include "editor/PlimEditorElements.h"
#include "zr/art/ArtStore.h"

class ElementTest : public ::testing::Test
{
protected:
    static constexpr float frameTime = 1.0f / 60.0f;

    /** The next frame of an active scene: dt on, with that hit. */
    PlimEditor::Frame next (float dt = frameTime, PlimEditor::Hit hit = {})
    {
        frame.dt = dt;
        frame.clock += dt;
        frame.activeClock += frame.active ? dt : 0.0f;
        frame.parity = ! frame.parity;
        frame.hit = hit;
        return frame;
    }

    static PlimEditor::Hit hitOf (float strength, bool big = false) { return { true, big, strength }; }

    zr::ArtStore store { plimArtSource() };
    zr::Art art { store };
    FaceLayout layout = FaceLayout::read (art.description);
    zr::InkBounds inkBounds;
    PlimEditor::Ink ink { art, inkBounds };
    PlimEditor::Frame frame = [] {
        PlimEditor::Frame f;
        f.active = true;
        f.fresh = true;
        return f;
    }();
};
