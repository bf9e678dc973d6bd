/*
 * Fits a fixed design canvas into the window and paints the art beneath the product's controls.
 * resized sets the art's zoom, places the badge and the about panel, and hands contentBounds to
 * the product's layoutContent. paint fills the background, then writes a plain header when there
 * is no panel picture, or else draws the tiled backdrop with panel and lettering over it. Those
 * two go through drawAtDevicePixels, which keeps a resampled copy of each in panelCopies between
 * repaints. Design coordinates become editor pixels through designArea and uiScale.
 */
#include "zr/editor/EditorBase.h"

#include "zr/art/Fonts.h"
#include "zr/art/Palette.h"
#include "zr/editor/AboutPanel.h"
#include "zr/editor/ControlParameterIndex.h"
#include "zr/editor/EditorGeometry.h"

#include <cmath>

namespace zr
{

namespace
{
    const juce::String& logoStem()
    {
        static const juce::String stem ("logo");
        return stem;
    }

    const juce::String& backdropStem()
    {
        static const juce::String stem ("backdrop");
        return stem;
    }

    const ArtKey& contentKey()
    {
        static const ArtKey key = ArtKey::layout ("content");
        return key;
    }

    const ArtKey& logoKey()
    {
        static const ArtKey key = ArtKey::layout ("logo");
        return key;
    }

    /** The framework's rescale leaves an opaque picture's new pixels uncleared, and its
        resampling need not cover the last column in full, which then keeps whatever the
        memory held. Drawn into a cleared picture instead, the copy is the same every run. */
    juce::Image rescaledCleared (const juce::Image& image, int width, int height)
    {
        juce::Image result (image.getFormat(), width, height, true, juce::SoftwareImageType());
        juce::Graphics g (result);
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (image,
                                juce::AffineTransform::scale ((float) width / (float) image.getWidth(),
                                                              (float) height / (float) image.getHeight()),
                                false);
        return result;
    }
}

// Members are built in the order the class declares them: artCache has to exist before art is
// fetched from it, and logo reads the parameter because identity is built after it.
EditorBase::EditorBase (juce::AudioProcessor& processorToEdit, const ArtSource& source,
                        const EditorIdentity& productIdentity, int width, int height)
    : juce::AudioProcessorEditor (processorToEdit),
      artCache (ArtStoreCache::shared()),
      art (artCache->storeFor (source)),
      logo (productIdentity.makerName),
      designWidth (width),
      designHeight (height),
      identity (productIdentity)
{
    lookAndFeel.art = &art;
    setLookAndFeel (&lookAndFeel);

    logo.art = &art;
    logo.setTitle (identity.makerName);
    logo.setMouseCursor (juce::MouseCursor::PointingHandCursor);
    logo.onClick = [this] { showAboutPanel(); };
    // Added hidden; resized shows it once the art turns out to have a logo picture.
    addChildComponent (logo);

    // Holds because paint begins by filling everything with an opaque background.
    setOpaque (true);
}

EditorBase::~EditorBase()
{
    stopTimer();
    // lookAndFeel is destroyed before the component base, so the editor must stop using it here.
    setLookAndFeel (nullptr);
}

void EditorBase::applyInitialSize()
{
    setResizable (true, true);
    setResizeLimits (designWidth, designHeight, 6000, 6000);

    juce::Array<juce::Rectangle<int>> userAreas;
    const auto& displays = juce::Desktop::getInstance().getDisplays();

    if (const auto* primary = displays.getPrimaryDisplay())
        userAreas.add (primary->userArea);

    // The mouse may be on the primary display, so the list can hold the same area twice, and it
    // stays empty when neither display is found.
    if (const auto* underMouse = displays.getDisplayForPoint (juce::Desktop::getMousePosition()))
        userAreas.add (underMouse->userArea);

    const auto size = firstSize (userAreas, designWidth, designHeight);
    // A changed size calls resized and through it the product's layoutContent, which is why the
    // product's children must exist by now.
    setSize (size.getWidth(), size.getHeight());
}

juce::Rectangle<int> EditorBase::designArea() const
{
    return fitDesignArea (getLocalBounds(), designWidth, designHeight);
}

float EditorBase::uiScale() const
{
    if (designWidth <= 0)
        return 1.0f;

    // Width alone is enough because the fitted area keeps the canvas's aspect: an area 1200 wide
    // for a design of 800 gives 1.5.
    return (float) designArea().getWidth() / (float) designWidth;
}

juce::Rectangle<int> EditorBase::designToScreen (const juce::String& layoutName, juce::Rectangle<float> fallback) const
{
    return designToScreen (ArtKey::layout (layoutName), fallback);
}

juce::Rectangle<int> EditorBase::designToScreen (const ArtKey& layoutKey, juce::Rectangle<float> fallback) const
{
    const auto r = art.description.layoutRect (layoutKey, fallback);
    const auto area = designArea();
    // At scale 1.3 a width of 11 becomes 14 pixels at x 10 and at x 11 alike; rounding the two
    // edges instead would give 14 and 15.
    const float s = uiScale();

    // Position and size are rounded separately, so that equal design sizes stay equal.
    return { area.getX() + juce::roundToInt (r.getX() * s), area.getY() + juce::roundToInt (r.getY() * s),
             juce::roundToInt (r.getWidth() * s), juce::roundToInt (r.getHeight() * s) };
}

juce::Rectangle<int> EditorBase::contentBounds() const
{
    // An art description may name the content area without supplying a panel. The fallback is in
    // design pixels: for 800 x 600 it is 776 x 558 at (12, 30).
    if (art.panel != nullptr || art.description.hasLayout (contentKey()))
        return designToScreen (contentKey(), { 12.0f, 30.0f, (float) (designWidth - 24), (float) (designHeight - 42) });

    // Below the plain header's row.
    const auto area = designArea();
    const float s = uiScale();
    const int pad = juce::roundToInt (12.0f * s);
    const int top = juce::roundToInt (30.0f * s);
    // The jmax calls keep a very small area from producing negative sizes. An 800 x 600 area at
    // scale 1 gives 776 x 546 at (12, 30).
    return { area.getX() + pad, area.getY() + top,
             juce::jmax (0, area.getWidth() - 2 * pad),
             juce::jmax (0, juce::jmax (0, area.getBottom() - (area.getY() + top)) - 2 * pad) };
}

juce::Rectangle<int> EditorBase::logoBounds() const
{
    // The empty fallback is not used, since the entry is known to exist.
    if (art.panel != nullptr && art.description.hasLayout (logoKey()))
        return designToScreen (logoKey(), {});

    // A square at the right end of the plain header's row.
    const auto area = designArea();
    const float s = uiScale();
    const int side = juce::roundToInt (24.0f * s);
    // For a design 800 wide at scale 1 the badge runs from x 764 to 788, 12 short of the right
    // edge, and from y 3 to 27 in the 30-pixel row.
    return { area.getX() + juce::roundToInt ((float) (designWidth - 12 - 24) * s),
             area.getY() + juce::roundToInt (3.0f * s), side, side };
}

// Does nothing by default, so a product without controls need not override it.
void EditorBase::layoutContent (juce::Rectangle<int>)
{
}

void EditorBase::showAboutPanel()
{
    // Made on the first click and kept, so later clicks show the same panel.
    if (aboutPanel == nullptr)
    {
        aboutPanel = std::make_unique<AboutPanel> (identity);
        addChildComponent (*aboutPanel);
    }

    // A new panel has no bounds yet; after this, resized keeps it over the whole editor.
    aboutPanel->setBounds (getLocalBounds());
    aboutPanel->setVisible (true);
    // Children the product added later may lie above the panel; true also asks for keyboard focus.
    aboutPanel->toFront (true);
}

void EditorBase::resized()
{
    // Set before layoutContent runs, so controls placed there already see the new zoom.
    art.zoom = designWidth > 0 ? uiScale() : 1.0f;

    if (aboutPanel != nullptr)
        aboutPanel->setBounds (getLocalBounds());

    // Decided on each resize, before painting, because paintPlainHeader reads the badge's
    // visibility to know where its text must end.
    if (art.findLayer (logoStem()) != nullptr)
    {
        logo.setVisible (true);
        logo.setBounds (logoBounds());
    }
    else
    {
        logo.setVisible (false);
    }

    layoutContent (contentBounds());
}

//==============================================================================
void EditorBase::paint (juce::Graphics& g)
{
    g.fillAll (Palette::background);
    const auto area = designArea();

    if (art.panel == nullptr)
    {
        paintPlainHeader (g, area);
        return;
    }

    const float scale = art.pixelScale (g);
    drawBackdrop (g, scale);

    if (area.isEmpty())
        return;

    // Bottom to top. The index also picks the copy in panelCopies, so each picture keeps its own
    // slot.
    const ArtLayer* const layers[] = { art.panel, art.lettering };

    for (size_t i = 0; i < 2; ++i)
    {
        if (layers[i] == nullptr)
            continue;

        // Keep this a reference: drawAtDevicePixels recognises an unchanged picture by its
        // address, which a local copy would break.
        const auto& image = layers[i]->imageFor (scale);

        if (image.isValid())
            drawAtDevicePixels (g, panelCopies[i], image, area);
    }
}

// Draws image over area from a copy already resampled to device size. The copy is remade when the
// picture or its device size changes, so an ordinary repaint only copies pixels.
void EditorBase::drawAtDevicePixels (juce::Graphics& g, DeviceCopy& copy, const juce::Image& image, juce::Rectangle<int> area)
{
    const float device = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! (device > 0.0f) || ! std::isfinite (device))
    {
        g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit, false);
        return;
    }

    // Rounds outwards to whole device pixels: at scale 1.25 an area from 1 to 101 becomes 1.25 to
    // 126.25, so the copy spans 1 to 127.
    const auto target = (area.toFloat() * device).getSmallestIntegerContainer();

    // Multiplied in 64 bits, as a huge window could overflow an int.
    if ((juce::int64) target.getWidth() * (juce::int64) target.getHeight() > deviceCopyBudget)
    {
        copy = {}; // a copy from a smaller size is let go rather than kept beside
        g.drawImage (image, area.toFloat(), juce::RectanglePlacement::stretchToFit, false);
        return;
    }

    // Position is left out of the test, so a canvas that only moves reuses its pixels.
    if (copy.source != &image || copy.deviceArea.getWidth() != target.getWidth()
        || copy.deviceArea.getHeight() != target.getHeight() || ! copy.pixels.isValid())
    {
        copy.source = &image;
        // A picture that already has the right size is shared, not duplicated, as juce::Image is a
        // counted handle; deviceCopyBytes relies on this.
        copy.pixels = image.getWidth() == target.getWidth() && image.getHeight() == target.getHeight()
                          ? image
                          : rescaledCleared (image, target.getWidth(), target.getHeight());
    }
    copy.deviceArea = target;

    // Undo the device scale so the copy lands on whole device pixels.
    const juce::Graphics::ScopedSaveState state (g);
    g.addTransform (juce::AffineTransform::scale (1.0f / device));
    g.drawImageAt (copy.pixels, target.getX(), target.getY(), false);
}

void EditorBase::releaseDeviceCopies() noexcept
{
    // An empty copy has invalid pixels, which makes drawAtDevicePixels build it again.
    for (auto& copy : panelCopies)
        copy = {};
}

size_t EditorBase::deviceCopyBytes() const noexcept
{
    size_t bytes = 0;

    for (const auto& copy : panelCopies)
        if (copy.pixels.isValid() && copy.pixels.getPixelData() != copy.source->getPixelData())
            bytes += (size_t) copy.pixels.getWidth() * (size_t) copy.pixels.getHeight() * 4;

    return bytes;
}

void EditorBase::drawBackdrop (juce::Graphics& g, float pixelScale) const
{
    const auto* backdrop = art.findLayer (backdropStem());

    if (backdrop == nullptr)
        return;

    const auto& image = backdrop->imageFor (pixelScale);

    if (! image.isValid())
        return;

    g.setTiledImageFill (image, 0, 0, 1.0f);
    g.fillAll();

    // Darken towards the window's corners when the window is noticeably larger than the canvas.
    const auto bounds = getLocalBounds();
    const auto area = designArea();
    // Half the diagonal, which is the distance from the centre to a corner.
    const float canvasRadius = 0.5f * std::hypot ((float) area.getWidth(), (float) area.getHeight());
    const float windowRadius = 0.5f * std::hypot ((float) bounds.getWidth(), (float) bounds.getHeight());

    // The 2 percent of slack keeps near-equal sizes plain: an 800 x 600 canvas has radius 500, so
    // the vignette starts only once the window's radius passes 510.
    if (canvasRadius * 1.02f >= windowRadius)
        return;

    const auto centre = bounds.toFloat().getCentre();
    juce::ColourGradient vignette (juce::Colour (0x00000000u), centre.x, centre.y,
                                   juce::Colour (0x4d000000u), centre.x, centre.y + windowRadius, true);
    // Keeps the gradient clear as far as the canvas's corners, then darkens to the window's. Radii
    // of 500 and 1000 put this stop at 0.5; the limits keep it strictly between the two end
    // colours.
    vignette.addColour (juce::jlimit (0.001, 0.999, (double) (canvasRadius / windowRadius)), juce::Colour (0x00000000u));
    g.setGradientFill (vignette);
    g.fillAll();
}

void EditorBase::paintPlainHeader (juce::Graphics& g, juce::Rectangle<int> area) const
{
    const float s = uiScale();
    const int rowHeight = juce::jmax (0, juce::jmin (area.getHeight(), juce::roundToInt (30.0f * s)));
    const int pad = juce::roundToInt (12.0f * s);
    const int x = area.getX() + pad;
    const int w = juce::jmax (0, area.getWidth() - 2 * pad);

    g.setColour (Palette::text);
    g.setFont (boldFont (16.0f * s));
    g.drawText (identity.productName, x, area.getY(), w, rowHeight, juce::Justification::centredLeft, true);

    int versionX = x;
    int versionWidth = w;

    if (logo.isVisible())
    {
        // The text ends 6 design pixels before the badge. With the badge at 764 and scale 1 the
        // limit is 758, so the version gets 746 pixels from x 12. A badge left of x gives width 0
        // rather than a negative one.
        const int limit = logo.getX() - juce::roundToInt (6.0f * s);
        versionX = juce::jmin (x, limit);
        versionWidth = limit - versionX;
    }

    g.setColour (Palette::textDim);
    g.setFont (plainFont (12.0f * s));
    g.drawText ("v" + identity.version, versionX, area.getY(), versionWidth, rowHeight, juce::Justification::centredRight, true);

    g.setColour (Palette::outline);
    g.drawHorizontalLine (area.getY() + rowHeight, (float) versionX, (float) (versionX + versionWidth));
}

//==============================================================================
int EditorBase::getControlParameterIndex (juce::Component& component)
{
    // Only the AAX host asks which parameter lies under the mouse.
    if (processor.wrapperType != juce::AudioProcessor::wrapperType_AAX)
        return -1;

    // The component under the mouse may be a part inside a control, so the search climbs through
    // its parents and takes the nearest index, stopping at the editor.
    for (auto* c = &component; c != nullptr && c != this; c = c->getParentComponent())
        if (const auto* index = c->getProperties().getVarPointer (controlParameterIndexKey()))
            return (int) *index;

    return -1;
}

void EditorBase::timerCallback()
{
    // A timer started without an override of this callback ends at its first tick.
    stopTimer();
}

} // namespace zr
