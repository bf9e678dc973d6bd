#pragma once

#include "zr/art/Art.h"
#include "zr/art/ArtStoreCache.h"
#include "zr/art/LookAndFeel.h"
#include "zr/editor/EditorIdentity.h"

#include <memory>

namespace zr
{

/** The base of a product's editor: a design canvas fitted into the window with its
    aspect kept, the background and panel art, the maker's badge, the library
    look-and-feel for every child, the first size and resize limits, and the host's
    question which parameter a control edits. Products place their controls in
    layoutContent. */
class EditorBase : public juce::AudioProcessorEditor,
                   public juce::Timer
{
public:
    /** identity: the product and its maker as the plain header, the badge and the about
        panel show them. */
    EditorBase (juce::AudioProcessor& processor, const ArtSource& source, const EditorIdentity& identity,
                int designWidth, int designHeight);
    ~EditorBase() override;

    /** Sizes the window for the screen it opens on and sets the resize limits. Call it as
        the last step of the product's constructor, once its children exist. */
    void applyInitialSize();

    /** The design canvas as it lies in the editor, in editor pixels. */
    juce::Rectangle<int> designArea() const;
    /** Editor pixels per design pixel. */
    float uiScale() const;
    /** A layout entry of the art description, in editor pixels. */
    juce::Rectangle<int> designToScreen (const juce::String& layoutName, juce::Rectangle<float> fallback) const;
    juce::Rectangle<int> designToScreen (const ArtKey& layoutKey, juce::Rectangle<float> fallback) const;
    /** Where a product lays out its controls. */
    juce::Rectangle<int> contentBounds() const;
    /** Where the maker's badge goes. */
    juce::Rectangle<int> logoBounds() const;

    /** Places the product's controls; called on every resize. */
    virtual void layoutContent (juce::Rectangle<int> content);

    /** Opens the about panel over the whole editor; the badge's click. */
    void showAboutPanel();
    const EditorIdentity& getIdentity() const noexcept { return identity; }

    /** The most device pixels a panel copy may have: what a window filling a 4K screen
        at pixel scale 2 covers (3840 x 2160, 33 MB per copy). A larger window draws the
        panel straight from the picture instead, so memory stays bounded however large
        the host makes the window. */
    static constexpr juce::int64 defaultDeviceCopyBudget = 3840 * 2160;
    /** Bytes held by the panel copies right now. */
    size_t deviceCopyBytes() const noexcept;

    void paint (juce::Graphics&) override;
    void resized() override;
    int getControlParameterIndex (juce::Component&) override;
    void timerCallback() override;

    struct LogoBadge;
    class AboutPanel;

    /** The maker's badge: draws the art's logo pictures, and nothing without them. */
    struct LogoBadge : public juce::Button
    {
        explicit LogoBadge (const juce::String& name);
        void paintButton (juce::Graphics&, bool shouldDrawButtonAsHighlighted, bool shouldDrawButtonAsDown) override;

        const Art* art = nullptr;
        /** When not empty, the logo is drawn here instead of over the whole badge. */
        juce::Rectangle<float> artArea;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LogoBadge)
    };

protected:
    /** Lets the panel copies go, for a product that keeps the painted backdrop in a copy
        of its own; the next paint makes them again when it needs them. */
    void releaseDeviceCopies() noexcept;
    /** Another budget, in device pixels per copy; for tests and benchmarks. */
    void setDeviceCopyBudget (juce::int64 devicePixels) noexcept { deviceCopyBudget = devicePixels; }
    /** The budget in force, for a product's own device-size pictures to keep to as well. */
    juce::int64 getDeviceCopyBudget() const noexcept { return deviceCopyBudget; }

    std::unique_ptr<AboutPanel> aboutPanel;
    std::shared_ptr<ArtStoreCache> artCache;
    Art art;
    LogoBadge logo;
    LookAndFeel lookAndFeel;
    int designWidth = 0;
    int designHeight = 0;

private:
    EditorIdentity identity;

    // The panel pictures resampled once to the device pixels they cover, so a
    // repaint copies pixels instead of resampling the whole canvas again.
    struct DeviceCopy
    {
        const juce::Image* source = nullptr;
        juce::Rectangle<int> deviceArea;
        juce::Image pixels;
    };
    DeviceCopy panelCopies[2];
    juce::int64 deviceCopyBudget = defaultDeviceCopyBudget;

    void drawBackdrop (juce::Graphics&, float pixelScale) const;
    void drawAtDevicePixels (juce::Graphics&, DeviceCopy&, const juce::Image&, juce::Rectangle<int> area);
    void paintPlainHeader (juce::Graphics&, juce::Rectangle<int> area) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EditorBase)
};

} // namespace zr
