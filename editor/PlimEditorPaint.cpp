// Painting the face: the scene's thirteen layers from their drawn state, or the reduced
// face's ornament. Painting only reads; the tick decides what changed.

#include "editor/PlimEditor.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"
#include "editor/PlimEditorElements.h"

void PlimEditor::paint (juce::Graphics& g)
{
    if (! scene)
    {
        zr::EditorBase::paint (g);
        paintOrnament (g);
        return;
    }

    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! keepsDeviceCopies (k))
    {
        if (paintThroughComposite (g, k))
            return;

        releaseFaceCopies();
    }
    else
    {
        composite = {};
    }

    paintAtDevicePixels (g);
}

bool PlimEditor::paintThroughComposite (juce::Graphics& g, float physicalScale)
{
    // Beyond the budget the scene is composed at the largest scale whose whole window
    // fits it, with every device-size picture kept at that scale as on a 4K display, and
    // stretched once onto the window. The pictures themselves hold no more detail than
    // that scale shows: at @3x a 560-pixel-wide design is 1680 pixels wide.
    const auto window = getLocalBounds();

    if (window.isEmpty() || ! std::isfinite (physicalScale) || ! (physicalScale > 0.0f))
        return false;

    const double windowPixels = (double) window.getWidth() * (double) window.getHeight();
    const auto reduced = (float) juce::jmin ((double) physicalScale,
                                             0.999 * std::sqrt ((double) getDeviceCopyBudget() / windowPixels));
    const int w = (int) std::floor ((float) window.getWidth() * reduced);
    const int h = (int) std::floor ((float) window.getHeight() * reduced);

    if (w <= 0 || h <= 0)
        return false;

    if (composite.getWidth() != w || composite.getHeight() != h)
        composite = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    // The area to repaint, and enough around it for the stretch's samples at its edges.
    const auto area = g.getClipBounds().expanded ((int) std::ceil (2.0f / reduced)).getIntersection (window);
    {
        juce::Graphics c (composite);
        c.addTransform (juce::AffineTransform::scale (reduced));
        c.reduceClipRegion (area);
        paintAtDevicePixels (c);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    g.drawImageTransformed (composite, juce::AffineTransform::scale ((float) window.getWidth() / (float) w,
                                                                     (float) window.getHeight() / (float) h));
    return true;
}

void PlimEditor::paintAtDevicePixels (juce::Graphics& g)
{
    // The backdrop keeps the one device-size copy of the panel: the base's own copy, made
    // while painting it, is let go at once.
    const auto paintBase = [this] (juce::Graphics& painter) {
        zr::EditorBase::paint (painter);
        releaseDeviceCopies();
    };

    // The crowd and its flashes lie under everything else and change a few times a
    // second at most: the backdrop keeps them in its band of rows between changes.
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();
    const auto& names = faceNames();
    const auto* crowdLayer = art.findLayer (names.crowd);
    const auto* flashesLayer = art.findLayer (names.flashes);
    const bool bandApplies = keepsDeviceCopies (k) && crowdLayer != nullptr && flashesLayer != nullptr
                             && crowdLayer->decodes() && flashesLayer->decodes();
    zr::StillBackdrop::Lower lower;

    if (bandApplies)
    {
        // A row or two of room for the pictures' edges.
        const auto rows = deviceRect (facemath::unionOf (layout.crowd, layout.flashes), k).expanded (0, 2);
        lower.top = rows.getY();
        lower.bottom = rows.getBottom();
        lower.key = elements->crowd.key();
        lower.paint = [this] (juce::Graphics& painter, juce::Image& band, int top) {
            elements->crowd.paint (painter, *this, &band, top);
        };
    }

    if (! stillBackdrop.draw (g, getLocalBounds(), getDeviceCopyBudget(), paintBase, bandApplies ? &lower : nullptr))
        zr::EditorBase::paint (g);

    paintScene (g, stillBackdrop.drewLower());
}

bool PlimEditor::keepsDeviceCopies (float physicalScale) const
{
    if (! (physicalScale > 0.0f) || ! std::isfinite (physicalScale))
        return false;

    // The canvas holds every layer, so no layer's picture is larger than this.
    const auto device = (designArea().toFloat() * physicalScale).getSmallestIntegerContainer();
    return (juce::int64) device.getWidth() * (juce::int64) device.getHeight() <= getDeviceCopyBudget();
}

void PlimEditor::releaseFaceCopies()
{
    devicePictures.clear();
    deviceShear.clear();

    if (elements != nullptr)
    {
        elements->crowd.releaseCopies();
        elements->microphone.releaseCopies();
    }
}

size_t PlimEditor::deviceCopyBytesInAll() const noexcept
{
    const auto of = [] (const juce::Image& i, size_t perPixel) {
        return i.isValid() ? (size_t) i.getWidth() * (size_t) i.getHeight() * perPixel : (size_t) 0;
    };
    const auto compositeBytes = of (composite, 3);
    const auto elementBytes = elements != nullptr ? elements->crowd.copyBytes() + elements->microphone.copyBytes() : (size_t) 0;
    return compositeBytes + deviceCopyBytes() + stillBackdrop.bytes() + devicePictures.bytes() + deviceShear.bytes() + elementBytes;
}

void PlimEditor::paintScene (juce::Graphics& g, bool lowerLayersDrawn) const
{
    const auto& e = *elements;

    if (! lowerLayersDrawn)
        e.crowd.paint (g, *this, nullptr, 0);

    e.microphone.paint (g, *this);
    e.stick.paint (g, *this);
    e.blink.paint (g, *this);
    e.spray.paint (g, *this);
    e.ropes.paint (g, *this);
    e.clang.paint (g, *this);
    e.bell.paint (g, *this);
    e.lamp.paint (g, *this);
    e.valueTag.paint (g, *this);
}

void PlimEditor::drawLayerThroughMask (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                                       const juce::Image& mask, int maskVersion, zr::DeviceMask& cache,
                                       const juce::AffineTransform& t) const
{
    const auto* layer = art.findLayer (stem);
    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (layer == nullptr || ! t.isIdentity() || ! keepsDeviceCopies (k))
    {
        drawLayerMasked (g, stem, r, mask, t);
        return;
    }

    const auto device = deviceRect (r, k);
    const auto& source = layer->imageFor (art.pixelScale (g));

    if (device.isEmpty() || ! source.isValid())
        return;

    const auto& picture = devicePictures.fit (layer, source, device.getWidth(), device.getHeight()).image;
    const auto& masked = cache.applied (picture, mask, maskVersion, device);

    if (! masked.isValid())
    {
        drawLayerMasked (g, stem, r, mask, t);
        return;
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setOpacity (1.0f);
    placeOnDevicePixels (g, masked, device.getX(), device.getY(), k);
}

void PlimEditor::paintOrnament (juce::Graphics& g) const
{
    // A small red star just off the knob's top-right corner.
    const auto k = knob.getBounds().toFloat();
    const float w = k.getWidth();

    if (w <= 0.0f || k.getHeight() <= 0.0f)
        return;

    const float cx = k.getX() + w + 0.18f * w;
    const float cy = k.getY() + 0.18f * w;
    const float d = 0.045f * w;

    juce::Path star;

    for (int i = 0; i < 10; ++i)
    {
        const float a = (float) i * juce::MathConstants<float>::twoPi / 10.0f + 0.2f;
        const float length = d + (i % 2 == 0 ? 0.13f : 0.08f) * w;
        star.startNewSubPath (cx + std::sin (a) * d, cy - std::cos (a) * d);
        star.lineTo (cx + std::sin (a) * length, cy - std::cos (a) * length);
    }

    g.setColour (juce::Colour (0xffe8232bu));
    g.strokePath (star, juce::PathStrokeType (juce::jmax (0.014f * w, 1.5f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}
