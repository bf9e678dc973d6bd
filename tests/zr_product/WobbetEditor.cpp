/*
 * Builds an editor whose dial, lamp and buttons all follow the one "mode" parameter. The dial and
 * buttons are given the parameter tree themselves, while the lamp is fed by a ParameterAttachment
 * set up in the constructor.
 */
#include "WobbetEditor.h"

#include "WobbetArt.h"

juce::AudioProcessorEditor* WobbetProcessor::createEditor()
{
    return new WobbetEditor (*this);
}

zr::EditorIdentity WobbetEditor::identity()
{
    zr::EditorIdentity id;
    id.productName = "Wobbet";
    id.version = "0.3.0";
    id.makerName = "Nettlefold";
    id.aboutLine = "A made-up product, from Nettlefold.";
    id.siteDisplayName = "nettlefold.example";
    id.siteUrl = "https://nettlefold.example";
    id.openUrl = [] (const juce::URL&) {}; // never a browser from the tests
    return id;
}

WobbetEditor::WobbetEditor (WobbetProcessor& processorToEdit)
    : zr::EditorBase (processorToEdit, wobbet::artSource(), identity(), wobbet::designWidth, wobbet::designHeight),
      dial (processorToEdit.parameters, "mode", "Mode"),
      modes (processorToEdit.parameters, "mode", "Mode")
{
    dial.setArt (&art, "dial");
    lamp.art = &art;
    modes.setArt (&art);

    if (auto* mode = processorToEdit.parameters.getParameter ("mode"))
    {
        // The attachment delivers the choice index as a float, 0 to 2, and only when it changes,
        // hence the initial update.
        lampAttachment = std::make_unique<juce::ParameterAttachment> (
            *mode, [this] (float index) { lamp.setState (juce::roundToInt (index)); }, nullptr);
        lampAttachment->sendInitialUpdate();
    }

    addAndMakeVisible (dial);
    addAndMakeVisible (lamp);
    addAndMakeVisible (modes);

    applyInitialSize();
}

WobbetEditor::~WobbetEditor()
{
    // The callback reaches lamp through this, so it is detached before any member is destroyed.
    lampAttachment.reset();
}

void WobbetEditor::layoutContent (juce::Rectangle<int>)
{
    dial.setBounds (designToScreen ("dial", { 20, 30, 80, 80 }));
    lamp.setBounds (designToScreen ("lamp", { 120, 40, 16, 16 }));
    modes.setBounds (designToScreen ("modes", { 110, 100, 120, 24 }));
}
