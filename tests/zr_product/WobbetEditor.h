#pragma once

#include "WobbetProcessor.h"
#include "zr/controls/ButtonGroup.h"
#include "zr/controls/Knob.h"
#include "zr/controls/Lamp.h"
#include "zr/editor/EditorBase.h"

#include <memory>

/** Wobbet's face, made of the library alone: its panel, a dial for the mode with the
    value window, a lamp that lights in the mode's colour, a row of mode buttons and the
    maker's badge with the about panel. */
class WobbetEditor : public zr::EditorBase
{
public:
    explicit WobbetEditor (WobbetProcessor& processor);
    ~WobbetEditor() override;

    void layoutContent (juce::Rectangle<int> content) override;

    zr::Knob& getDial() noexcept { return dial; }
    zr::Lamp& getLamp() noexcept { return lamp; }
    zr::ButtonGroup& getModes() noexcept { return modes; }
    LogoBadge& getBadge() noexcept { return logo; }
    AboutPanel* getAboutPanel() const noexcept { return aboutPanel.get(); }

    static zr::EditorIdentity identity();

private:
    zr::Knob dial;
    zr::Lamp lamp { "Mode light" };
    zr::ButtonGroup modes;
    std::unique_ptr<juce::ParameterAttachment> lampAttachment;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WobbetEditor)
};
