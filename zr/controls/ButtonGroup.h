#pragma once

#include "zr/controls/ArtButton.h"

#include <atomic>
#include <memory>

namespace zr
{

/** The radio-group id the next button group takes. Process-wide, so groups in every
    editor of every plug-in instance in the process get distinct ids. */
extern std::atomic<int> nextRadioGroupId;

/** A row or column of radio art buttons bound to one discrete parameter, one button per
    value, read as one segmented control. Host changes light the matching button; a click
    sets the parameter as one complete gesture. */
class ButtonGroup : public juce::Component
{
public:
    ButtonGroup (juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, const juce::String& name);
    ~ButtonGroup() override;

    /** Hands the art (may be null) to every button. */
    void setArt (const Art* newArt);
    /** Forces a column even when the group is wider than it is high. */
    void setVertical (bool shouldBeVertical);
    /** Sets the help text of the group and of every button. */
    void setHelpText (const juce::String& text);

    int getNumButtons() const noexcept { return buttons.size(); }
    ArtButton* getButton (int index) const noexcept { return buttons[index]; }

    void resized() override;

private:
    void parameterChanged (float newValue);

    juce::RangedAudioParameter* parameter = nullptr;
    juce::OwnedArray<ArtButton> buttons;
    std::unique_ptr<juce::ParameterAttachment> attachment;
    bool vertical = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ButtonGroup)
};

} // namespace zr
