/*
 * Runs one of two faces, picked once in the constructor: the animated scene when its art is
 * complete, otherwise a plain knob and light. The frame timer drives frameStep, which works out
 * the time step and calls tick; tick updates the elements from the processor's values and asks for
 * repaints of what changed. Painting then draws the elements' stored state over a cached backdrop.
 * Layers are drawn as whole device pixels from cached pictures while the design area fits the
 * base's pixel budget; above it the scene is composed smaller and stretched. Design pixels reach
 * the editor through designTransform alone.
 */
#include "editor/PlimEditor.h"

#include "editor/FaceMath.h"
#include "editor/FaceNames.h"
#include "editor/PlimArtSource.h"
#include "editor/PlimEditorElements.h"
#include "editor/PlimEditorFrameInput.h"
#include "zr/editor/ControlParameterIndex.h"

namespace
{
constexpr int canvasWidth = 560;
constexpr int canvasHeight = 420;

const char* const knobHelpText =
    "Turn up to flatten the stick and bring the wires and the room up under it. The loudness stays "
    "where it was. Near the top the ring swamps the hit and it starts to clip. "
    "Double-click"
    " to reset.";

const char* const knobDescription =
    "How hard the snare is held down: the threshold goes from 0 to minus 36 decibels full scale, "
    "and the loudness is matched.";

// Starts with a space because setUpDial appends it straight to the knob's help text.
const char* const bellHelpText =
    " On the face it is the brass ring bell on the drum: drag up or down. The microphone takes "
    "more of a beating as it goes up.";
}

PlimEditor::PlimEditor (PlimProcessor& processorToEdit)
    : PlimEditor (processorToEdit, plimArtSource())
{
}

// The layout is read from art, which belongs to the base and so is ready before any member here.
// The elements come later, in setUpDial, and only for the scene.
PlimEditor::PlimEditor (PlimProcessor& processorToEdit, const zr::ArtSource& source)
    : zr::EditorBase (processorToEdit, source, plimEditorIdentity(), canvasWidth, canvasHeight),
      processor (processorToEdit),
      knob (processorToEdit.knob(), plim::knob::name),
      layout (FaceLayout::read (art.description)),
      input (std::make_unique<FrameInput> (processorToEdit))
{
    // The look draws the reduced face's knob and needs the art, so it is set before the slider can
    // be given this look.
    redKnobLook.art = &art;

    // These texts have to be in place before setUpDial runs, since the dial copies them from this
    // slider even though the knob itself is not shown in the scene.
    knob.slider.setHelpText (knobHelpText);
    knob.slider.setDescription (knobDescription);

    addAndMakeVisible (led);

    // Decided once: tick, layout and painting all branch on this flag, and in the scene they use
    // elements without checking that it exists.
    scene = hasFaceArt();

    if (scene)
    {
        setUpDial();
    }
    else
    {
        knob.slider.setLookAndFeel (&redKnobLook);
        addAndMakeVisible (knob);
    }

    addChildComponent (devReadout);

    frameTimer.callback = [this] { frameStep (juce::Time::getMillisecondCounterHiRes()); };
    frameTimer.startTimerHz (scene ? 60 : 30);

    applyInitialSize();
}

PlimEditor::~PlimEditor()
{
    // The callback captures this, so the timer stops before anything else is taken down.
    frameTimer.stopTimer();
    // Sliders only refer to their look, never own it; detaching both here means neither look is
    // still in use when it is destroyed.
    knob.slider.setLookAndFeel (nullptr);
    dial.setLookAndFeel (nullptr);
}

// All or nothing: one absent scene layer, or an absent panel, is enough to give the reduced face.
bool PlimEditor::hasFaceArt() const
{
    for (const auto* stem : faceNames().sceneLayers())
        if (art.findLayer (*stem) == nullptr)
            return false;

    return art.panel != nullptr;
}

void PlimEditor::frameStep (double nowMs)
{
    // Used for the first frame only, when there is no earlier time to measure from. After that a
    // gap of 16 ms gives 0.016, a gap of 5 s gives 0.1, and a clock that stands still or steps
    // back gives 0.001, so dt stays positive.
    float dt = scene ? 1.0f / 60.0f : 1.0f / 30.0f;

    // A stalled message thread or a hidden window counts as a tenth of a second at most.
    if (lastTickMs > 0.0)
        dt = (float) juce::jlimit (0.001, 0.1, (nowMs - lastTickMs) * 0.001);

    lastTickMs = nowMs;
    tick (dt);
}

void PlimEditor::tick (float dt)
{
    // The reduced face has no elements, so the light is the one thing that moves.
    if (! scene)
    {
        led.setLevel (juce::jlimit (0.0f, 1.0f, input->nextReducedLight (dt)));
        return;
    }

    auto& e = *elements;
    auto& f = input->next (dt);
    led.setLevel (juce::jlimit (0.0f, 1.0f, f.light));
    // The hit is worked out from this frame's values and written back into the same frame, so it
    // has to come before the elements that receive f.
    f.hit = e.hits.detect (f);
    const Ink ink { art, inkBounds };

    // The elements in the frame's order; each says what it needs repainted, mostly nothing.
    const auto ask = [this] (juce::Rectangle<float> r) {
        if (! r.isEmpty())
            repaintDesign (r);
    };

    // Order matters here: blink is handed the stick's picture, so the stick has to be updated
    // first to show this frame's state rather than the last one's.
    ask (e.bell.update (f));
    ask (e.microphone.updatePicture (f));
    ask (e.stick.update (f, ink));
    ask (e.microphone.updateKnock (f));
    ask (e.spray.update (f));
    ask (e.crowd.update (f, ink, e.random));
    ask (e.blink.update (f, e.stick.picture(), e.random));
    ask (e.lamp.update (f));
    ask (e.clang.update (f, ink));
    ask (e.valueTag.update (f, dial.isEngaged()));
}

void PlimEditor::setUpDial()
{
    dial.setLookAndFeel (&blank);
    dial.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
    dial.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);

    dial.setTitle ("Plim");
    dial.setDescription (knob.slider.getDescription());
    dial.setHelpText (knob.slider.getHelpText() + bellHelpText);
    dial.setMouseCursor (juce::MouseCursor::PointingHandCursor);

    juce::RangedAudioParameter* parameter = &processor.knob();

    if (parameter != nullptr)
    {
        // The attachment keeps slider and parameter in step both ways. It refers to the dial, and
        // as a later member it is destroyed before it.
        dialAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, dial, nullptr);

        // A parameter that has not been added to a processor has the index -1, and then no
        // property is set.
        if (parameter->getParameterIndex() >= 0)
            dial.getProperties().set (zr::controlParameterIndexKey(), parameter->getParameterIndex());

        // getDefaultValue is normalised to 0..1 while the slider works in the parameter's own
        // units, hence the conversion. An alt-click resets as a double-click does.
        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        dial.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
    }

    addAndMakeVisible (dial);

    led.suppressed = true;
    // Built from the current knob value, so the first paint already shows the right state before
    // any tick has run.
    elements = std::make_unique<Elements> (layout, input->knob(), parameter);
}

//==============================================================================
void PlimEditor::layoutContent (juce::Rectangle<int> content)
{
    if (scene)
    {
        // In the scene both components follow the design area and the content rectangle is not
        // used. Rounding outward keeps the whole bell and lamp inside their components at
        // fractional scales.
        const auto toEditor = designTransform();
        dial.setBounds (layout.bellHit.transformedBy (toEditor).getSmallestIntegerContainer());
        led.setBounds (layout.lampLit.transformedBy (toEditor).getSmallestIntegerContainer());
        return;
    }

    // Worked through for content of 560 by 420 at scale 1: the padding is 16, leaving 528 by 388,
    // and the light is max(48, 388 / 5) = 77 pixels. If its glow stays within the padding, lowered
    // is 0 and 311 rows remain, so the knob takes its full 240 and sits at x = 16 + 144 = 160, y =
    // 16 + 77 + 35 = 128.
    const float s = uiScale();
    const int pad = juce::roundToInt (16.0f * s);
    const auto inner = content.reduced (pad);
    const int innerWidth = juce::jmax (0, content.getWidth() - 2 * pad);
    const int innerHeight = juce::jmax (0, content.getHeight() - 2 * pad);

    const int lightSize = juce::jmin (juce::jmax (juce::roundToInt (48.0f * s), innerHeight / 5), innerHeight);
    // The light moves down as far as its glow reaches past the padding, so the window's
    // edge never cuts it off.
    const int lowered = juce::jmin (juce::jmax (0, Led::haloRoom (lightSize) - pad), innerHeight - lightSize);
    led.setLightBounds ({ inner.getX() + (innerWidth - lightSize) / 2, inner.getY() + lowered, lightSize, lightSize });

    // Never negative: the light is at most innerHeight tall and lowered at most what it leaves, so
    // in a tiny window the knob shrinks to nothing.
    const int strip = innerHeight - lightSize - lowered;
    const int knobSize = juce::jmin (juce::roundToInt (240.0f * s), strip, innerWidth);
    knob.setBounds (inner.getX() + (innerWidth - knobSize) / 2,
                    inner.getY() + lowered + lightSize + (strip - knobSize) / 2,
                    knobSize, knobSize);
}

juce::AffineTransform PlimEditor::designTransform() const
{
    // Scales first and moves second, so the area's corner, already in editor pixels, is not scaled
    // again. Design point (0, 0) lands exactly on that corner.
    const auto area = designArea();
    return juce::AffineTransform::scale (uiScale()).translated ((float) area.getX(), (float) area.getY());
}

//==============================================================================
void PlimEditor::drawLayer (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                            const juce::AffineTransform& t, float opacity) const
{
    const auto* layer = art.findLayer (stem);

    // An unknown stem simply draws nothing.
    if (layer == nullptr || r.isEmpty() || opacity <= 0.0f)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    // An enlarged layer picks a denser picture.
    const float magnification = std::sqrt (std::abs (t.getDeterminant()));
    // The root of the determinant is the average enlargement: doubling both sides gives
    // determinant 4 and magnification 2, while a turn or a sideways shear gives 1.
    const float scale = magnification * art.pixelScale (g);

    // Set before the fast way is tried, because that way draws with whatever opacity the context
    // holds.
    g.setOpacity (juce::jmin (opacity, 1.0f));

    if (drawOnDevicePixels (g, *layer, r, t, scale))
        return;

    // t works in design pixels, so it applies before the step to editor pixels. r is therefore
    // passed on untouched.
    g.addTransform (t.followedBy (designTransform()));
    layer->draw (g, r, scale, juce::RectanglePlacement::stretchToFit);
}

// Rounds the edges and takes the size from them, so rectangles that share an edge still share it
// afterwards. At an overall scale of 1.4, edges 0, 1 and 2 become 0, 1 and 3; rounding each width
// of 1.4 by itself would give 1 and 1 and leave a gap.
juce::Rectangle<int> PlimEditor::deviceRect (juce::Rectangle<float> design, float physicalScale) const
{
    const auto e = design.transformedBy (designTransform());
    const int x0 = juce::roundToInt (e.getX() * physicalScale);
    const int y0 = juce::roundToInt (e.getY() * physicalScale);
    return { x0, y0, juce::roundToInt (e.getRight() * physicalScale) - x0,
             juce::roundToInt (e.getBottom() * physicalScale) - y0 };
}

void PlimEditor::placeOnDevicePixels (juce::Graphics& g, const juce::Image& image, int x, int y, float physicalScale)
{
    // The small nudge keeps float error from pushing a position below a whole pixel, so
    // the renderer copies pixels instead of resampling.
    g.drawImageTransformed (image, juce::AffineTransform::translation ((float) x + 0.01f, (float) y + 0.01f)
                                       .scaled (1.0f / physicalScale));
}

// Every false return comes before any drawing, so drawLayer can carry on with the general way
// without painting the layer twice.
bool PlimEditor::drawOnDevicePixels (juce::Graphics& g, const zr::ArtLayer& layer, juce::Rectangle<float> r,
                                     const juce::AffineTransform& t, float scale) const
{
    // Only moves (x + shear * y + dx, y + dy): no scaling or turning.
    if (t.mat00 != 1.0f || t.mat10 != 0.0f || t.mat11 != 1.0f)
        return false;

    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! keepsDeviceCopies (k))
        return false;

    // For a lean, the sideways move mat02 is left out of the device rectangle and comes back in
    // the shift handed to lean, which can be a fraction of a pixel.
    const float shear = t.mat01;
    // A lean keeps the layer's place on whole device pixels and moves its rows from there.
    const auto device = deviceRect (shear == 0.0f ? r.translated (t.mat02, t.mat12) : r.translated (0.0f, t.mat12), k);

    if (device.isEmpty())
        return false;

    const auto& source = layer.imageFor (scale);

    if (! source.isValid())
        return false;

    const auto& fitted = devicePictures.fit (&layer, source, device.getWidth(), device.getHeight());
    const auto place = [&g, k] (const juce::Image& image, int x, int y) { placeOnDevicePixels (g, image, x, y, k); };

    // Only the parts with ink are placed, so wholly transparent stretches of a layer cost nothing.
    // Pieces and areas go in pairs by index.
    if (shear == 0.0f)
    {
        for (size_t i = 0; i < fitted.inkedAreas.size(); ++i)
            place (fitted.inkedPieces[i], device.getX() + fitted.inkedAreas[i].getX(),
                   device.getY() + fitted.inkedAreas[i].getY());

        return true;
    }

    // The sideways move of device row 0 in device pixels: the shear at its centre's height.
    const float perDevicePixel = k * uiScale();
    // Takes the centre of the first device row back to the layer's own height before t moved it.
    // With k = 2, interface scale 1, the area at 0, device row 100 and no vertical move, that is
    // 100.5 / 2 = 50.25. A shear of 0.1 and a move of 3 then shift the row by 8.025 design pixels,
    // or 16.05 device pixels.
    const float firstRowY = (((float) device.getY() + 0.5f) / k - (float) designArea().getY()) / uiScale() - t.mat12;
    const auto& leaned = deviceShear.lean (&layer, source, fitted, perDevicePixel * (shear * firstRowY + t.mat02), shear);

    for (const auto& inked : leaned.inkedAreas)
        place (leaned.image.getClippedImage (inked), device.getX() + leaned.offset + inked.getX(), device.getY() + inked.getY());

    return true;
}

void PlimEditor::drawLayerMasked (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                                  const juce::Image& mask, const juce::AffineTransform& t) const
{
    // Without a usable mask nothing is drawn, rather than the whole layer; this also keeps the
    // divisions below away from zero.
    if (! mask.isValid() || mask.getWidth() <= 0 || mask.getHeight() <= 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    // The mask is stretched over r and carried along with the layer.
    const auto maskToEditor = juce::AffineTransform::scale (r.getWidth() / (float) mask.getWidth(),
                                                            r.getHeight() / (float) mask.getHeight())
                                  .translated (r.getX(), r.getY())
                                  .followedBy (t)
                                  .followedBy (designTransform());

    // The clip is set in editor space before drawLayer adds its own transform. The call returns
    // false when nothing is left to paint, and the saved state removes the clip afterwards.
    if (g.reduceClipRegion (mask, maskToEditor))
        drawLayer (g, stem, r, t, 1.0f);
}

void PlimEditor::repaintDesign (juce::Rectangle<float> r)
{
    if (r.isEmpty())
        return;

    // Rounded outward and grown by 2 pixels on each side, as smoothed edges can touch pixels just
    // outside the exact shape. The intersection then keeps the request within the design area.
    auto e = r.transformedBy (designTransform()).getSmallestIntegerContainer();
    e = { e.getX() - 2, e.getY() - 2, juce::jmax (0, e.getWidth() + 4), juce::jmax (0, e.getHeight() + 4) };
    e = e.getIntersection (designArea());

    // Gives listeners one plain empty rectangle, whatever position the intersection left behind.
    if (e.isEmpty())
        e = {};

    if (onRepaintRequest)
        onRepaintRequest (r, e);

    if (! e.isEmpty())
        repaint (e);
}

//==============================================================================
// Painting: the scene's thirteen layers from their drawn state, or the reduced face's
// ornament. Painting only reads; the tick decides what changed.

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

        // Over budget with no composite possible, the layers are drawn straight from their
        // pictures, so copies kept from a smaller size would only hold memory.
        releaseFaceCopies();
    }
    else
    {
        // Within the budget the composite is not used, so its memory is released.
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

    // Written as a negated comparison so that NaN is refused as well as zero and negative scales.
    if (window.isEmpty() || ! std::isfinite (physicalScale) || ! (physicalScale > 0.0f))
        return false;

    // Pixels grow with the square of the scale, hence the root. If the budget were 3,000,000, a
    // window of 1000 by 750 would give sqrt(4) = 2, reduced to 1.998. The small margin leaves room
    // for keepsDeviceCopies, which rounds sizes up before comparing.
    const double windowPixels = (double) window.getWidth() * (double) window.getHeight();
    const auto reduced = (float) juce::jmin ((double) physicalScale,
                                             0.999 * std::sqrt ((double) getDeviceCopyBudget() / windowPixels));
    const int w = (int) std::floor ((float) window.getWidth() * reduced);
    const int h = (int) std::floor ((float) window.getHeight() * reduced);

    if (w <= 0 || h <= 0)
        return false;

    // Reallocated only when the size changes. Otherwise pixels outside the repainted area stay
    // from earlier paints, and the clip of g keeps them off the screen this time.
    if (composite.getWidth() != w || composite.getHeight() != h)
        composite = juce::Image (juce::Image::RGB, w, h, false, juce::SoftwareImageType());

    // The area to repaint, and enough around it for the stretch's samples at its edges.
    const auto area = g.getClipBounds().expanded ((int) std::ceil (2.0f / reduced)).getIntersection (window);
    {
        // The block ends this context before the composite is read below. Its scale is the reduced
        // one, so the budget test passes inside paintAtDevicePixels and the cached pictures are
        // used.
        juce::Graphics c (composite);
        c.addTransform (juce::AffineTransform::scale (reduced));
        c.reduceClipRegion (area);
        paintAtDevicePixels (c);
    }

    const juce::Graphics::ScopedSaveState saved (g);
    g.setImageResamplingQuality (juce::Graphics::mediumResamplingQuality);
    // Width and height get separate factors because each was rounded down by itself; one common
    // factor could leave a thin strip uncovered at an edge.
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
    // The band is used only when both layers are present and decode; otherwise paintScene draws
    // the crowd directly.
    const bool bandApplies = keepsDeviceCopies (k) && crowdLayer != nullptr && flashesLayer != nullptr
                             && crowdLayer->decodes() && flashesLayer->decodes();
    zr::StillBackdrop::Lower lower;

    if (bandApplies)
    {
        // A row or two of room for the pictures' edges.
        const auto rows = deviceRect (facemath::unionOf (layout.crowd, layout.flashes), k).expanded (0, 2);
        // Only rows are given, as the band spans the full width. Both ends are in device pixels,
        // like the top handed back to the paint function.
        lower.top = rows.getY();
        lower.bottom = rows.getBottom();
        lower.key = elements->crowd.key();
        lower.paint = [this] (juce::Graphics& painter, juce::Image& band, int top) {
            elements->crowd.paint (painter, *this, &band, top);
        };
    }

    if (! stillBackdrop.draw (g, getLocalBounds(), getDeviceCopyBudget(), paintBase, bandApplies ? &lower : nullptr))
        zr::EditorBase::paint (g);

    // drewLower is read after draw, as it tells whether the crowd is already on screen. Painting
    // it again would blend its soft edges twice.
    paintScene (g, stillBackdrop.drewLower());
}

bool PlimEditor::keepsDeviceCopies (float physicalScale) const
{
    if (! (physicalScale > 0.0f) || ! std::isfinite (physicalScale))
        return false;

    // The canvas holds every layer, so no layer's picture is larger than this.
    const auto device = (designArea().toFloat() * physicalScale).getSmallestIntegerContainer();
    // Multiplied in 64 bits: 50,000 by 50,000 is 2.5 billion, more than a 32-bit int holds.
    return (juce::int64) device.getWidth() * (juce::int64) device.getHeight() <= getDeviceCopyBudget();
}

void PlimEditor::releaseFaceCopies()
{
    devicePictures.clear();
    deviceShear.clear();

    // The elements exist only in the scene.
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
    // The composite is an RGB image at 3 bytes a pixel, so 1000 by 750 counts as 2,250,000 bytes.
    const auto compositeBytes = of (composite, 3);
    const auto elementBytes = elements != nullptr ? elements->crowd.copyBytes() + elements->microphone.copyBytes() : (size_t) 0;
    return compositeBytes + deviceCopyBytes() + stillBackdrop.bytes() + devicePictures.bytes() + deviceShear.bytes() + elementBytes;
}

void PlimEditor::paintScene (juce::Graphics& g, bool lowerLayersDrawn) const
{
    const auto& e = *elements;

    if (! lowerLayersDrawn)
        e.crowd.paint (g, *this, nullptr, 0);

    // Bottom to top: each element covers those before it, so moving a line changes what hides
    // what.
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

    // The cached mask fits only an unmoved layer within the budget. Everything else is clipped
    // through the mask on each paint, and a missing layer ends there with nothing drawn.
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

    // When the cache yields no picture, clipping through the mask still gets the layer drawn.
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

    // All sizes follow the knob's width. For 240 pixels the centre lies 43.2 to the right of the
    // knob and as far below its top.
    const float cx = k.getX() + w + 0.18f * w;
    const float cy = k.getY() + 0.18f * w;
    const float d = 0.045f * w;

    juce::Path star;

    for (int i = 0; i < 10; ++i)
    {
        // Ten rays 36 degrees apart, the whole star turned by 0.2 radians; sine for x and minus
        // cosine for y put angle 0 at the top. At width 240 each ray starts 10.8 from the centre
        // and ends at 42 for even i or 30 for odd, leaving the middle open.
        const float a = (float) i * juce::MathConstants<float>::twoPi / 10.0f + 0.2f;
        const float length = d + (i % 2 == 0 ? 0.13f : 0.08f) * w;
        star.startNewSubPath (cx + std::sin (a) * d, cy - std::cos (a) * d);
        star.lineTo (cx + std::sin (a) * length, cy - std::cos (a) * length);
    }

    g.setColour (juce::Colour (0xffe8232bu));
    // The stroke is 3.36 pixels at width 240 and never thinner than 1.5, so the star stays visible
    // on a small knob.
    g.strokePath (star, juce::PathStrokeType (juce::jmax (0.014f * w, 1.5f), juce::PathStrokeType::curved,
                                              juce::PathStrokeType::rounded));
}
