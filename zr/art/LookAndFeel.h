#pragma once

#include "zr/art/Art.h"
#include "zr/art/KnobGeometry.h"

namespace zr
{

/** The library's look-and-feel: knobs, push buttons and toggles from art frames when the
    product has them and as vectors in the library palette when it does not, the palette
    on the stock colour ids, and pop-up menus kept inside the editor window. */
class LookAndFeel : public juce::LookAndFeel_V4
{
public:
    LookAndFeel();

    void drawButtonBackground (juce::Graphics&, juce::Button&, const juce::Colour& backgroundColour,
                               bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;
    void drawToggleButton (juce::Graphics&, juce::ToggleButton&,
                           bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

    juce::Component* getParentComponentForMenuOptions (const juce::PopupMenu::Options&) override;

    juce::PopupMenu::Options getOptionsForComboBoxPopupMenu (juce::ComboBox&, juce::Label&) override;

    juce::Font getLabelFont (juce::Label&) override;

    void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height,
                           float sliderPosProportional, float rotaryStartAngle, float rotaryEndAngle,
                           juce::Slider&) override;
    juce::Label* createSliderTextBox (juce::Slider&) override;

    /** The editor's art; null until the editor sets it, and then every art path is skipped. */
    const Art* art = nullptr;

    /** Slider property: stem of the knob's art layer ("knob" when absent). */
    static const juce::Identifier& knobArtProperty();
    /** Slider property: inset of the knob inside the slider's bounds (6 when absent). */
    static const juce::Identifier& knobMarginProperty();

private:
    bool drawKnobArt (juce::Graphics&, juce::Slider&, juce::Rectangle<float> inner, float radius,
                      float position, float angle);
    void drawVectorKnob (juce::Graphics&, juce::Slider&, const KnobGeometry&,
                         float position, float startAngle, float endAngle, float angle) const;
    const ArtKey& framesKeyFor (const juce::String& stem);

    // The knob's frames key, kept for the last stem asked so repaints do not rebuild it.
    juce::String lastKnobStem;
    ArtKey lastKnobFramesKey;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LookAndFeel)
};

} // namespace zr
