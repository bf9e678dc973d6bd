#pragma once

// Wobbet, a made-up product that exists only to show the UI library serves more than
// one: a processor with one parameter, "mode", that picks Soft, Firm or Hard. It
// processes nothing; its editor is what the tests look at.

#include "tests/zr_support/QuietProcessor.h"

class WobbetProcessor : public zrtest::QuietProcessor
{
public:
    WobbetProcessor() : zrtest::QuietProcessor ("Wobbet") {}

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    juce::AudioProcessorValueTreeState parameters { *this, nullptr, "WOBBET", createLayout() };

private:
    static juce::AudioProcessorValueTreeState::ParameterLayout createLayout()
    {
        juce::AudioProcessorValueTreeState::ParameterLayout layout;
        layout.add (std::make_unique<juce::AudioParameterChoice> (juce::ParameterID { "mode", 1 }, "Mode",
                                                                  juce::StringArray { "Soft", "Firm", "Hard" }, 1));
        return layout;
    }
};
