#pragma once

#include "zr/art/Art.h"
#include "zr/controls/ValueWindow.h"

#include <memory>

namespace zr
{

/** A rotary control for one parameter: a name label over a dial bound to the parameter.
    Without knob art it is a plain dial with an editable text box; with the art's knob
    layer the text box goes, the dial takes the art's rotary range, and a value window
    shows the parameter's text while the mouse is over the knob. */
class Knob : public juce::Component
{
public:
    Knob (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& name);
    /** Bound to a parameter the owner already holds. */
    Knob (juce::RangedAudioParameter& parameter, const juce::String& name, juce::UndoManager* undoManager = nullptr);
    ~Knob() override;

    /** Attaches art (may be null) and the stem of the knob's layer, and switches mode. */
    void setArt (const Art* newArt, const juce::String& layerStem);
    void setLabelVisible (bool shouldBeVisible);
    /** The owner's wish to have a value window at all; it only shows in art mode. */
    void setValueWindowAllowed (bool shouldBeAllowed);
    /** Whether the art holds the layer named by the slider's knob-art property. */
    bool hasKnobArt() const;

    bool isValueWindowActive() const noexcept { return valueWindowActive; }
    const juce::Label& getLabel() const noexcept { return label; }
    ValueWindow& getValueWindow() noexcept { return valueWindow; }

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void resized() override;

    /** The dial; the owner may set its help text, description and look-and-feel. */
    juce::Slider slider;

private:
    Knob (juce::RangedAudioParameter* parameter, const juce::String& name, juce::UndoManager* undoManager);

    void updateValueText();
    void applyRotaryRangeFromArt();

    juce::Label label;
    ValueWindow valueWindow;
    const Art* art = nullptr;
    bool valueWindowActive = false;
    bool valueWindowAllowed = true;
    std::unique_ptr<juce::SliderParameterAttachment> attachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Knob)
};

} // namespace zr
