#pragma once

#include "zr/art/Art.h"
#include "zr/art/Palette.h"

#include <array>

namespace zr
{

/** A horizontal bar display: a track holding a bar for a value from 0 to 1, from the
    left edge or from the middle, and up to four thin markers across the full height,
    on the art's bezel or a plain plate. Driven by its owner; reacts to nothing. */
class Lane : public juce::Component
{
public:
    struct Marker
    {
        float position = 0.0f;
        juce::Colour colour { 0x00000000u };
        /** Kept for the owner; never drawn. */
        juce::String label;
        bool visible = false;
    };

    static constexpr int numMarkers = 4;

    explicit Lane (const juce::String& name);

    /** Clamped to 0..1. Changes under 0.002 without a text are ignored, so a lane can be
        fed every tick without repainting for noise; a text also becomes the description. */
    void setValue (float newValue, const juce::String& valueText = {});
    float getValue() const noexcept { return value; }

    /** Shows a marker; an index outside 0..3 is ignored. */
    void setMarker (int index, float position, juce::Colour colour, const juce::String& label);
    void clearMarkers();
    const std::array<Marker, numMarkers>& getMarkers() const noexcept { return markers; }

    void paint (juce::Graphics&) override;
    std::unique_ptr<juce::AccessibilityHandler> createAccessibilityHandler() override;

    /** The editor's art, not owned. */
    const Art* art = nullptr;
    /** When set, the bar runs from the middle of the track to the value. */
    bool centred = false;
    juce::Colour barColour = Palette::accent;

private:
    void paintPlate (juce::Graphics&, juce::Rectangle<float> bounds, float scale) const;

    float value = 0.0f;
    std::array<Marker, numMarkers> markers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Lane)
};

} // namespace zr
