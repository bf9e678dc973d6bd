/*
 * Shows three centred labels and two buttons in one column over an opaque background. The
 * constructor copies the address and the opening function out of the identity, so the site button
 * needs nothing from it later. Closing only hides the panel, which leaves its owner free to show
 * the same object again.
 */
#include "zr/editor/AboutPanel.h"

#include "zr/art/Fonts.h"
#include "zr/art/Palette.h"

namespace zr
{

namespace
{
    void setUpLabel (juce::Component& panel, juce::Label& label, const juce::String& text,
                     const juce::Font& font, juce::Colour colour)
    {
        label.setText (text, juce::dontSendNotification);
        label.setFont (font);
        label.setColour (juce::Label::textColourId, colour);
        label.setJustificationType (juce::Justification::centred);
        panel.addAndMakeVisible (label);
    }
}

EditorBase::AboutPanel::AboutPanel (const EditorIdentity& identity)
    : siteButton (identity.siteDisplayName),
      closeButton ("Close"),
      openUrl (identity.openUrl),
      siteUrl (identity.siteUrl)
{
    setOpaque (true);
    setLookAndFeel (&lookAndFeel);

    setUpLabel (*this, titleLabel, identity.productName, boldFont (26.0f), Palette::text);
    setUpLabel (*this, versionLabel, "Version " + identity.version, plainFont (13.0f), Palette::textDim);
    setUpLabel (*this, creditLabel, identity.aboutLine, plainFont (14.0f), Palette::textDim);

    closeButton.onClick = [this] { setVisible (false); };

    // The panel stays open: the user comes back to it from the browser.
    siteButton.onClick = [this] {
        // An empty function or address makes the click do nothing; calling an empty std::function
        // would throw.
        if (openUrl != nullptr && siteUrl.isNotEmpty())
            openUrl (juce::URL (siteUrl));
    };

    siteButton.setTitle ("Open " + identity.siteDisplayName);

    addAndMakeVisible (siteButton);
    addAndMakeVisible (closeButton);
}

EditorBase::AboutPanel::~AboutPanel()
{
    // lookAndFeel is a member and is destroyed before the Component base, so the panel lets go of
    // it first.
    setLookAndFeel (nullptr);
}

void EditorBase::AboutPanel::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    g.setColour (Palette::accentDeep);
    g.fillRect (0, 0, getWidth(), juce::jmin (getHeight(), 3));
}

void EditorBase::AboutPanel::resized()
{
    // A 166-pixel column centred in the panel: title, version, credit, a gap, two buttons.
    const auto b = getLocalBounds();
    // A panel 400 wide gives a 300 column at x 50; one 200 wide gives 176 at x 12.
    const int columnWidth = juce::jmax (0, juce::jmin (b.getWidth() - 24, 300));
    const int x = b.getX() + (b.getWidth() - columnWidth) / 2;
    // Below a height of 166 this turns negative, and the column is cut equally at both ends.
    const int top = b.getY() + (b.getHeight() - 166) / 2;

    titleLabel.setBounds (x, top, columnWidth, 38);
    versionLabel.setBounds (x, top + 38, columnWidth, 28);
    creditLabel.setBounds (x, top + 66, columnWidth, 28);
    siteButton.setBounds (x, top + 106, columnWidth, 28);
    closeButton.setBounds (x, top + 138, columnWidth, 28);
}

} // namespace zr
