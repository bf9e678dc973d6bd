#pragma once

#include "zr/device/InkBounds.h"
#include "editor/PlimEditor.h"

/** A hit the frame's detector found: none, or one of some strength, perhaps a big one. */
struct PlimEditor::Hit
{
    bool found = false;
    bool big = false; // near the recent loudest, and long enough after the last big one
    float strength = 0.0f; // 0.35..1 when found
};

/** What one frame of the scene works from, made once before any element moves: the
    elements read it and never each other's state. */
struct PlimEditor::Frame
{
    float dt = 0.0f; // seconds since the last frame
    double clock = 0.0; // face time
    double activeClock = 0.0; // face time spent active
    bool fresh = false; // a block arrived since the last frame
    bool active = false; // something played loud enough lately
    bool parity = false; // flips every frame: slow elements repaint every other one
    float inputDb = -100.0f;
    float grDb = 0.0f;
    float clipDb = 0.0f;
    float makeupDb = 0.0f;
    float heldGrDb = 0.0f; // the light's gain reduction, held and falling
    float light = 0.0f; // the light's brightness 0..1 for it
    float knob = 30.0f;
    Hit hit;
};

/** Where the art's layers hold ink, so that an element repaints only what it can touch. */
struct PlimEditor::Ink
{
    juce::Rectangle<float> of (const juce::String& stem, juce::Rectangle<float> r) const
    {
        return bounds.ink (art.findLayer (stem), r);
    }

    juce::Rectangle<float> between (const juce::String& a, const juce::String& b, juce::Rectangle<float> r) const
    {
        return bounds.difference (art.findLayer (a), art.findLayer (b), r);
    }

    const zr::Art& art;
    zr::InkBounds& bounds;
};
