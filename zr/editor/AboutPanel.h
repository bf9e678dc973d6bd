#pragma once

#include "zr/controls/ArtButton.h"
#include "zr/editor/EditorBase.h"

namespace zr
{

/** The about panel over the whole editor, opened from the maker's badge: the product,
    its version and its maker, a button to the maker's site and one that hides the panel.
    It draws with a look-and-feel of its own that has no art, so its buttons always take
    the vector drawing. */
class EditorBase::AboutPanel : public juce::Component
{
public:
    explicit AboutPanel (const EditorIdentity& identity);
    ~AboutPanel() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    const juce::Label& getTitleLabel() const noexcept { return titleLabel; }
    const juce::Label& getVersionLabel() const noexcept { return versionLabel; }
    const juce::Label& getCreditLabel() const noexcept { return creditLabel; }
    ArtButton& getSiteButton() noexcept { return siteButton; }
    ArtButton& getCloseButton() noexcept { return closeButton; }

private:
    LookAndFeel lookAndFeel;
    juce::Label titleLabel, versionLabel, creditLabel;
    ArtButton siteButton, closeButton;
    std::function<void (const juce::URL&)> openUrl;
    juce::String siteUrl;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AboutPanel)
};

} // namespace zr
