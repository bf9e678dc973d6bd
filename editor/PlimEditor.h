#pragma once

#include "zr/device/DeviceMask.h"
#include "zr/device/DevicePictures.h"
#include "zr/device/DeviceShear.h"
#include "editor/FaceLayout.h"
#include "zr/device/InkBounds.h"
#include "zr/device/StillBackdrop.h"
#include "plugin/PlimProcessor.h"
#include "zr/controls/DevReadout.h"
#include "zr/controls/Knob.h"
#include "zr/editor/EditorBase.h"

#include <functional>
#include <memory>

/** Plim's face: a boxing-ring scene drawn from picture layers and animated from the
    processor's meter values by a frame timer, with the brass bell as the one control.
    When scene art is missing it falls back to a plain knob and a red light. */
class PlimEditor : public zr::EditorBase
{
public:
    explicit PlimEditor (PlimProcessor& processorToEdit);
    /** With another resource table than the product's own (an incomplete one gives the
        reduced face). */
    PlimEditor (PlimProcessor& processorToEdit, const zr::ArtSource& source);
    ~PlimEditor() override;

    void paint (juce::Graphics&) override;
    void layoutContent (juce::Rectangle<int> content) override;

    /** True when every scene layer and the panel are in the art. */
    bool hasFaceArt() const;
    /** The appearance chosen at construction: the scene, or the reduced face. */
    bool showsScene() const noexcept { return scene; }
    /** Bytes held in pictures made at device size, the base's panel copies included. */
    size_t deviceCopyBytesInAll() const noexcept;

    /** One frame of dt seconds of face time; the frame timer calls it. */
    void tick (float dt);
    /** The frame timer's step for a given moment in milliseconds: works out dt from the
        previous frame and ticks. */
    void frameStep (double nowMs);

    juce::AffineTransform designTransform() const;
    void drawLayer (juce::Graphics&, const juce::String& stem, juce::Rectangle<float> r,
                    const juce::AffineTransform& t, float opacity) const;
    void drawLayerMasked (juce::Graphics&, const juce::String& stem, juce::Rectangle<float> r,
                          const juce::Image& mask, const juce::AffineTransform& t) const;
    /** The one way the face asks to be repainted: the editor pixels under r (design pixels). */
    void repaintDesign (juce::Rectangle<float> r);

    /** Sees every repaint the face asks for: the design rectangle and the editor
        rectangle it became (empty when it fell outside the design area). */
    std::function<void (juce::Rectangle<float> design, juce::Rectangle<int> editor)> onRepaintRequest;

    class RedKnobLook;
    class Blank;
    class RoundDial;
    class Led;
    class Timed;

    // The scene's frame and its elements, each in a source pair of its own.
    struct Hit;
    struct Frame;
    struct Ink;
    class FrameInput;
    class HitDetector;
    class Bell;
    class Microphone;
    class Stick;
    class Spray;
    class Ropes;
    class Crowd;
    class Blink;
    class Lamp;
    class Clang;
    class ValueTag;
    struct Elements;
    struct Dissolve;

    /** The reduced face's knob look: the library knob with a red value arc over it. */
    class RedKnobLook : public zr::LookAndFeel
    {
    public:
        RedKnobLook() = default;
        void drawRotarySlider (juce::Graphics&, int x, int y, int width, int height, float sliderPos,
                               float rotaryStartAngle, float rotaryEndAngle, juce::Slider&) override;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RedKnobLook)
    };

    /** Draws nothing: the dial over the bell is invisible, the bell layer shows it. */
    class Blank : public juce::LookAndFeel_V4
    {
    public:
        Blank() = default;
        void drawRotarySlider (juce::Graphics&, int, int, int, int, float, float, float, juce::Slider&) override {}

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Blank)
    };

    /** The slider over the bell; only the ellipse inside its bounds takes the mouse. It
        knows whether the pointer is over it or dragging it, for the value tag. */
    class RoundDial : public juce::Slider
    {
    public:
        RoundDial() = default;
        bool hitTest (int x, int y) override;

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;

        /** The pointer is over the bell, or a drag that began on it goes on. */
        bool isEngaged() const noexcept { return hovered || dragging; }

    private:
        bool hovered = false;
        bool dragging = false;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RoundDial)
    };

    /** The gain-reduction light: carries the light's accessible texts where the lamp
        is, and draws the reduced face's red LED. */
    class Led : public juce::Component
    {
    public:
        Led();
        void setLevel (float v);
        float getLevel() const noexcept { return level; }
        void paint (juce::Graphics&) override;

        /** Places the light's square (in the parent), the component grown around it by
            haloRoom so that the glow is never cut off. */
        void setLightBounds (juce::Rectangle<int> light);
        /** The light's square within the component: all of it unless setLightBounds gave it room. */
        juce::Rectangle<int> lightArea() const;
        /** How far the brightest glow reaches beyond a light's square of that size. */
        static int haloRoom (int lightSize) noexcept;

        /** Set in the scene, where the lamp layers show the light instead. */
        bool suppressed = false;

    private:
        float level = 0.0f;
        int room = 0;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Led)
    };

    class Timed : public juce::Timer
    {
    public:
        Timed() = default;
        void timerCallback() override
        {
            if (callback)
                callback();
        }

        std::function<void()> callback;

    private:
        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (Timed)
    };

private:
    friend struct PlimEditorTestAccess;

    void setUpDial();

    /** The scene's layers over the backdrop; the crowd and its flashes only when the
        backdrop has not drawn them already. */
    void paintScene (juce::Graphics&, bool lowerLayersDrawn) const;
    /** The device pixels under a rectangle of design pixels, for a context of that
        physical pixel scale. */
    juce::Rectangle<int> deviceRect (juce::Rectangle<float> design, float physicalScale) const;
    /** drawLayer's fast way for layers that are only moved or sheared sideways: whole
        device pixels copied from a picture of the exact size, its rows moved by fractions
        of a pixel for a shear. False when it does not apply. */
    bool drawOnDevicePixels (juce::Graphics&, const zr::ArtLayer&, juce::Rectangle<float> r,
                             const juce::AffineTransform& t, float scale) const;
    /** Draws an image with its top-left corner on device pixel (x, y), unscaled. */
    static void placeOnDevicePixels (juce::Graphics&, const juce::Image&, int x, int y, float physicalScale);
    /** drawLayerMasked for an untransformed layer, with the mask resampled to device pixels
        and applied to the picture once per change rather than on every paint. */
    void drawLayerThroughMask (juce::Graphics&, const juce::String& stem, juce::Rectangle<float> r,
                               const juce::Image& mask, int maskVersion, zr::DeviceMask& cache,
                               const juce::AffineTransform& t) const;
    void paintOrnament (juce::Graphics&) const;

    RedKnobLook redKnobLook;
    PlimProcessor& processor;
    zr::Knob knob;
    Led led;
    zr::DevReadout devReadout;
    Blank blank;
    RoundDial dial;
    std::unique_ptr<juce::SliderParameterAttachment> dialAttachment;

    const FaceLayout layout;
    bool scene = false;
    std::unique_ptr<FrameInput> input;
    std::unique_ptr<Elements> elements; // only in the scene

    double lastTickMs = 0.0;
    // Every picture at device size keeps to the base's budget: beyond it the face draws
    // straight from the pictures, so memory stays bounded at any window size.
    bool keepsDeviceCopies (float physicalScale) const;
    void releaseFaceCopies();
    /** The backdrop and the scene with every device-size picture the budget allows. */
    void paintAtDevicePixels (juce::Graphics&);
    /** Beyond the budget: the scene composed at a scale within it, then stretched onto
        the window. False when the window cannot be composed so. */
    bool paintThroughComposite (juce::Graphics&, float physicalScale);
    juce::Image composite; // that composition, kept for the next partial repaint

    mutable zr::DevicePictures devicePictures; // painting's copies of the layers at device size
    mutable zr::DeviceShear deviceShear; // and of the leaning microphone
    zr::StillBackdrop stillBackdrop; // the background and panel at device size
    zr::InkBounds inkBounds; // where changing layers can paint, for tight repaints
    Timed frameTimer;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PlimEditor)
};
