/*
 * Renders one picture of the plugin face by simulating a host. renderSnapshot sets up a processor
 * and an editor, optionally presses the bell, lets playUpTo alternate audio blocks and editor
 * ticks until the requested moment, and then paints into an image. Script time comes from the
 * frame count, not from a clock, so the run does not wait in real time. The press stays down
 * through playing and painting, and the editor is destroyed before the processor it was built on.
 */
#include "SnapshotScript.h"

#include "editor/PlimArtSource.h"
#include "editor/PlimEditor.h"

#include <cmath>
#include <memory>

namespace
{
constexpr double sampleRate = 48000.0;

/** A synthetic snare: a noise crack over a short shell tone, on a faint room bed. */
class SnareTrack
{
public:
    // The gain turns decibels into a linear peak, then divides by 1.2, the sum of the crack's 0.7
    // and the shell's 0.5, so the two parts of one hit cannot exceed that peak together. At -6 dB
    // it is about 0.501 / 1.2 = 0.418.
    SnareTrack (std::vector<double> hitTimes, float hitDbfs)
        : hits (std::move (hitTimes)), gain (std::pow (10.0f, hitDbfs / 20.0f) / 1.2f)
    {
    }

    void render (juce::AudioBuffer<float>& buffer, double startSeconds)
    {
        for (int i = 0; i < buffer.getNumSamples(); ++i)
        {
            const double t = startSeconds + (double) i / sampleRate;
            float v = 0.003f * (random.nextFloat() * 2.0f - 1.0f);

            for (const double h : hits)
            {
                const double age = t - h;

                // By 0.8 s the shell has decayed to about 0.13 % of its start and the crack
                // further still, so older hits are skipped.
                if (age < 0.0 || age > 0.8)
                    continue;

                const auto crack = 0.7f * (random.nextFloat() * 2.0f - 1.0f) * (float) std::exp (-age / 0.07);
                const auto shell = 0.5f * (float) (std::sin (juce::MathConstants<double>::twoPi * 185.0 * age) * std::exp (-age / 0.12));
                v += gain * (crack + shell);
            }

            for (int c = 0; c < buffer.getNumChannels(); ++c)
                buffer.setSample (c, i, juce::jlimit (-1.0f, 1.0f, v));
        }
    }

private:
    std::vector<double> hits;
    float gain;
    // The fixed seed makes the noise repeat from run to run for the same options.
    juce::Random random { 0x736e6172 };
};
}

namespace
{
// A press on the bell, as the window would deliver it, held until the picture is taken.
class HeldBell
{
public:
    HeldBell (PlimEditor& editor, bool holding)
    {
        for (auto* child : editor.getChildren())
            if (auto* d = dynamic_cast<PlimEditor::RoundDial*> (child); d != nullptr && d->isVisible())
                dial = d;

        if (! holding)
            dial = nullptr;

        if (dial != nullptr)
        {
            dial->mouseEnter (press ({}));
            dial->mouseDown (press (juce::ModifierKeys::leftButtonModifier));
        }
    }

    void release()
    {
        if (dial != nullptr)
            dial->mouseUp (press ({}));
    }

private:
    juce::MouseEvent press (juce::ModifierKeys mods) const
    {
        const auto centre = dial->getLocalBounds().getCentre().toFloat();
        const auto now = juce::Time::getCurrentTime();
        return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), centre, mods, 1.0f, 0.0f, 0.0f,
                                 0.0f, 0.0f, dial, dial, now, centre, now, 1, false);
    }

    PlimEditor::RoundDial* dial = nullptr;
};

// Plays the script into the processor a frame at a time, as blocks of one frame's
// length, and lets the face tick after each, up to the picture's moment.
void playUpTo (const SnapshotOptions& options, PlimProcessor& processor, PlimEditor& editor)
{
    // At 48 kHz this makes blocks of 800 samples at 60 frames a second with the scene, or 1600 at
    // 30 without it.
    const double frame = editor.showsScene() ? 1.0 / 60.0 : 1.0 / 30.0;
    const int blockSize = juce::roundToInt (sampleRate * frame);
    const bool playing = ! options.hits.empty();

    processor.setPlayConfigDetails (2, 2, sampleRate, blockSize);
    processor.prepareToPlay (sampleRate, blockSize);

    SnareTrack track (options.hits, options.hitDbfs);
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    double start = options.at;

    for (const double h : options.hits)
        start = std::min (start, h);

    // Half a second of lead-in precedes the earliest hit or the picture, whichever comes first.
    // With hits from -4 s and the picture at 0 s, playing starts at -4.5 s and takes 270 frames at
    // 60 a second. A hit after the picture's moment does not move the start.
    start -= 0.5;
    const int frames = juce::roundToInt ((options.at - start) / frame);

    for (int i = 0; i < frames; ++i)
    {
        if (playing)
        {
            track.render (buffer, start + i * frame);
            processor.processBlock (buffer, midi);
        }

        editor.tick ((float) frame);
    }
}

juce::Image paintAtScale (PlimEditor& editor, const SnapshotOptions& options)
{
    // The image is in physical pixels, so 840x630 at scale 2 gives 1680x1260, while the editor
    // keeps its window size and the transform enlarges the drawing.
    const int w = juce::roundToInt ((float) options.width * options.pixelScale);
    const int h = juce::roundToInt ((float) options.height * options.pixelScale);
    juce::Image image (juce::Image::ARGB, w, h, true, juce::SoftwareImageType());
    {
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (options.pixelScale));
        editor.paintEntireComponent (g, true);
    }
    return image;
}
} // namespace

juce::Image renderSnapshot (const SnapshotOptions& options)
{
    PlimProcessor processor;
    processor.knob() = options.knob;

    // The reduced face is what an editor shows when a scene layer is missing.
    const PlimArtWithout withoutBell ({ "bell" });
    auto editor = std::make_unique<PlimEditor> (processor, options.reduced ? withoutBell.source() : plimArtSource());
    editor->setSize (options.width, options.height);

    HeldBell bell (*editor, options.dragging);
    playUpTo (options, processor, *editor);
    auto image = paintAtScale (*editor, options);
    bell.release();

    editor.reset();
    processor.releaseResources();
    return image;
}
