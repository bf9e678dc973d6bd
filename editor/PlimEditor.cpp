#include "editor/PlimEditor.h"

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

const char* const bellHelpText =
    " On the face it is the brass ring bell on the drum: drag up or down. The microphone takes "
    "more of a beating as it goes up.";
}

PlimEditor::PlimEditor (PlimProcessor& processorToEdit)
    : PlimEditor (processorToEdit, plimArtSource())
{
}

PlimEditor::PlimEditor (PlimProcessor& processorToEdit, const zr::ArtSource& source)
    : zr::EditorBase (processorToEdit, source, plimEditorIdentity(), canvasWidth, canvasHeight),
      processor (processorToEdit),
      knob (processorToEdit.knob(), plim::knob::name),
      layout (FaceLayout::read (art.description)),
      input (std::make_unique<FrameInput> (processorToEdit))
{
    redKnobLook.art = &art;

    knob.slider.setHelpText (knobHelpText);
    knob.slider.setDescription (knobDescription);

    addAndMakeVisible (led);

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
    frameTimer.stopTimer();
    knob.slider.setLookAndFeel (nullptr);
    dial.setLookAndFeel (nullptr);
}

bool PlimEditor::hasFaceArt() const
{
    for (const auto* stem : faceNames().sceneLayers())
        if (art.findLayer (*stem) == nullptr)
            return false;

    return art.panel != nullptr;
}

void PlimEditor::frameStep (double nowMs)
{
    float dt = scene ? 1.0f / 60.0f : 1.0f / 30.0f;

    // A stalled message thread or a hidden window counts as a tenth of a second at most.
    if (lastTickMs > 0.0)
        dt = (float) juce::jlimit (0.001, 0.1, (nowMs - lastTickMs) * 0.001);

    lastTickMs = nowMs;
    tick (dt);
}

void PlimEditor::tick (float dt)
{
    if (! scene)
    {
        led.setLevel (juce::jlimit (0.0f, 1.0f, input->nextReducedLight (dt)));
        return;
    }

    auto& e = *elements;
    auto& f = input->next (dt);
    led.setLevel (juce::jlimit (0.0f, 1.0f, f.light));
    f.hit = e.hits.detect (f);
    const Ink ink { art, inkBounds };

    // The elements in the frame's order; each says what it needs repainted, mostly nothing.
    const auto ask = [this] (juce::Rectangle<float> r) {
        if (! r.isEmpty())
            repaintDesign (r);
    };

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
        dialAttachment = std::make_unique<juce::SliderParameterAttachment> (*parameter, dial, nullptr);

        if (parameter->getParameterIndex() >= 0)
            dial.getProperties().set (zr::controlParameterIndexKey(), parameter->getParameterIndex());

        const auto defaultValue = parameter->convertFrom0to1 (parameter->getDefaultValue());
        dial.setDoubleClickReturnValue (true, (double) defaultValue, juce::ModifierKeys::altModifier);
    }

    addAndMakeVisible (dial);

    led.suppressed = true;
    elements = std::make_unique<Elements> (layout, input->knob(), parameter);
}

//==============================================================================
void PlimEditor::layoutContent (juce::Rectangle<int> content)
{
    if (scene)
    {
        const auto toEditor = designTransform();
        dial.setBounds (layout.bellHit.transformedBy (toEditor).getSmallestIntegerContainer());
        led.setBounds (layout.lampLit.transformedBy (toEditor).getSmallestIntegerContainer());
        return;
    }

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

    const int strip = innerHeight - lightSize - lowered;
    const int knobSize = juce::jmin (juce::roundToInt (240.0f * s), strip, innerWidth);
    knob.setBounds (inner.getX() + (innerWidth - knobSize) / 2,
                    inner.getY() + lowered + lightSize + (strip - knobSize) / 2,
                    knobSize, knobSize);
}

juce::AffineTransform PlimEditor::designTransform() const
{
    const auto area = designArea();
    return juce::AffineTransform::scale (uiScale()).translated ((float) area.getX(), (float) area.getY());
}

//==============================================================================
void PlimEditor::drawLayer (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                            const juce::AffineTransform& t, float opacity) const
{
    const auto* layer = art.findLayer (stem);

    if (layer == nullptr || r.isEmpty() || opacity <= 0.0f)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    // An enlarged layer picks a denser picture.
    const float magnification = std::sqrt (std::abs (t.getDeterminant()));
    const float scale = magnification * art.pixelScale (g);

    g.setOpacity (juce::jmin (opacity, 1.0f));

    if (drawOnDevicePixels (g, *layer, r, t, scale))
        return;

    g.addTransform (t.followedBy (designTransform()));
    layer->draw (g, r, scale, juce::RectanglePlacement::stretchToFit);
}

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

bool PlimEditor::drawOnDevicePixels (juce::Graphics& g, const zr::ArtLayer& layer, juce::Rectangle<float> r,
                                     const juce::AffineTransform& t, float scale) const
{
    // Only moves (x + shear * y + dx, y + dy): no scaling or turning.
    if (t.mat00 != 1.0f || t.mat10 != 0.0f || t.mat11 != 1.0f)
        return false;

    const float k = g.getInternalContext().getPhysicalPixelScaleFactor();

    if (! keepsDeviceCopies (k))
        return false;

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

    if (shear == 0.0f)
    {
        for (size_t i = 0; i < fitted.inkedAreas.size(); ++i)
            place (fitted.inkedPieces[i], device.getX() + fitted.inkedAreas[i].getX(),
                   device.getY() + fitted.inkedAreas[i].getY());

        return true;
    }

    // The sideways move of device row 0 in device pixels: the shear at its centre's height.
    const float perDevicePixel = k * uiScale();
    const float firstRowY = (((float) device.getY() + 0.5f) / k - (float) designArea().getY()) / uiScale() - t.mat12;
    const auto& leaned = deviceShear.lean (&layer, source, fitted, perDevicePixel * (shear * firstRowY + t.mat02), shear);

    for (const auto& inked : leaned.inkedAreas)
        place (leaned.image.getClippedImage (inked), device.getX() + leaned.offset + inked.getX(), device.getY() + inked.getY());

    return true;
}

void PlimEditor::drawLayerMasked (juce::Graphics& g, const juce::String& stem, juce::Rectangle<float> r,
                                  const juce::Image& mask, const juce::AffineTransform& t) const
{
    if (! mask.isValid() || mask.getWidth() <= 0 || mask.getHeight() <= 0)
        return;

    const juce::Graphics::ScopedSaveState saved (g);

    // The mask is stretched over r and carried along with the layer.
    const auto maskToEditor = juce::AffineTransform::scale (r.getWidth() / (float) mask.getWidth(),
                                                            r.getHeight() / (float) mask.getHeight())
                                  .translated (r.getX(), r.getY())
                                  .followedBy (t)
                                  .followedBy (designTransform());

    if (g.reduceClipRegion (mask, maskToEditor))
        drawLayer (g, stem, r, t, 1.0f);
}

void PlimEditor::repaintDesign (juce::Rectangle<float> r)
{
    if (r.isEmpty())
        return;

    auto e = r.transformedBy (designTransform()).getSmallestIntegerContainer();
    e = { e.getX() - 2, e.getY() - 2, juce::jmax (0, e.getWidth() + 4), juce::jmax (0, e.getHeight() + 4) };
    e = e.getIntersection (designArea());

    if (e.isEmpty())
        e = {};

    if (onRepaintRequest)
        onRepaintRequest (r, e);

    if (! e.isEmpty())
        repaint (e);
}
