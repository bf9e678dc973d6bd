// The face's cost per frame: the tick, a full repaint at the largest first window size,
// a typical animated frame, a quiet frame, and the dissolve masks.
// Goals: a full repaint of 840 x 630 at pixel scale 2 under 8 ms with the software
// renderer; an animated frame (a hit in progress) under 3 ms; a quiet frame paints nothing;
// a window beyond any display keeps nothing at device size.

#include <JuceHeader.h>
#include <benchmark/benchmark.h>

#include "editor/PlimEditor.h"
#include "editor/PlimEditorDissolve.h"

#include <cmath>
#include <memory>

namespace
{
/** A face with a snare playing into it: a hit every 24 frames at 60 Hz. */
struct PlayingFace
{
    PlayingFace()
    {
        editor->setSize (840, 630);
        editor->onRepaintRequest = [this] (juce::Rectangle<float>, juce::Rectangle<int> e) { dirty.add (e); };
    }

    /** One block and one frame; returns the rectangles the frame asked to repaint. */
    const juce::RectangleList<int>& frame (bool playing = true)
    {
        dirty.clear();

        if (playing)
        {
            const bool onBeat = count++ % 24 == 0;
            processor.meters.publish (onBeat ? 10.0f : 0.0f, onBeat ? 1.0f : 0.0f, onBeat ? 0.5f : 0.02f, 12.0f);
        }

        editor->tick (1.0f / 60.0f);
        return dirty;
    }

    /** Frames until the state in the middle of a hit: stick swung, spray, clang, crowd, lamp. */
    void toMidHit()
    {
        while (count % 24 != 3)
            frame();
    }

    PlimProcessor processor;
    std::unique_ptr<PlimEditor> editor { std::make_unique<PlimEditor> (processor) };
    juce::RectangleList<int> dirty;
    int count = 0;
};

void paintInto (juce::Image& image, PlimEditor& editor, float scale, const juce::RectangleList<int>* clip)
{
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (scale));

    if (clip != nullptr)
        g.reduceClipRegion (*clip);

    editor.paintEntireComponent (g, true);
}

juce::Image canvasFor (float scale)
{
    return { juce::Image::ARGB, juce::roundToInt (840 * scale), juce::roundToInt (630 * scale), true,
             juce::SoftwareImageType() };
}
}

static void tickDuringHits (benchmark::State& state)
{
    PlayingFace face;

    for (auto _ : state)
        benchmark::DoNotOptimize (face.frame().getNumRectangles());
}
BENCHMARK (tickDuringHits);

// range 0: pixel scale; range 1: 1 for the middle of a hit (microphone leaning, spray,
// clang, lamp, crowd), 0 for the scene at rest.
static void fullRepaint (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    PlayingFace face;

    if (state.range (1) != 0)
        face.toMidHit();
    else
        face.frame (false);

    auto image = canvasFor (scale);
    paintInto (image, *face.editor, scale, nullptr); // the pictures decode once, outside the timing

    for (auto _ : state)
        paintInto (image, *face.editor, scale, nullptr);

    state.SetLabel ("840 x 630 at pixel scale " + std::to_string (state.range (0))
                    + (state.range (1) != 0 ? ", mid-hit" : ", at rest"));
}
BENCHMARK (fullRepaint)->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

/** One frame while the snare plays: the tick, then painting only what it asked for.
    Returns the editor pixels it repainted. */
double paintFrame (PlayingFace& face, juce::Image& image, float scale)
{
    const auto& dirty = face.frame();

    if (! dirty.isEmpty())
        paintInto (image, *face.editor, scale, &dirty);

    double pixels = 0.0;

    for (const auto& r : dirty)
        pixels += (double) r.getWidth() * r.getHeight();

    return pixels;
}

/** A whole hit cycle of 24 frames, kept out of line so that an instruction count can be
    limited to it (valgrind --tool=callgrind --toggle-collect='*paintHitCycle*'). */
__attribute__ ((noinline)) double paintHitCycle (PlayingFace& face, juce::Image& image, float scale)
{
    double pixels = 0.0;

    for (int i = 0; i < 24; ++i)
        pixels += paintFrame (face, image, scale);

    return pixels;
}

// range 0: pixel scale; range 1: 1 to run whole hit cycles per iteration (for instruction
// counts), 0 for single frames.
static void animatedFrame (benchmark::State& state)
{
    const float scale = (float) state.range (0);
    const bool cycles = state.range (1) != 0;
    PlayingFace face;
    auto image = canvasFor (scale);

    for (int i = 0; i < 48; ++i)
        paintFrame (face, image, scale);

    double pixels = 0.0;

    for (auto _ : state)
        pixels += cycles ? paintHitCycle (face, image, scale) : paintFrame (face, image, scale);

    const double frames = (double) state.iterations() * (cycles ? 24.0 : 1.0);
    state.counters["dirtyShare"] = benchmark::Counter (pixels / (840.0 * 630.0) / frames);
}
BENCHMARK (animatedFrame)->ArgsProduct ({ { 1, 2 }, { 0, 1 } })->Unit (benchmark::kMillisecond);

// A window beyond any display: range 0 and 1 its size, range 2 the pixel scale. Counters:
// the first full paint in seconds, the bytes the face keeps at device size after it;
// each iteration is one animated frame while the snare plays.
static void hugeWindow (benchmark::State& state)
{
    const auto w = (int) state.range (0), h = (int) state.range (1);
    const float scale = (float) state.range (2);
    PlayingFace face;
    face.editor->setSize (w, h);
    juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) w * scale), juce::roundToInt ((float) h * scale),
                       true, juce::SoftwareImageType());

    const auto start = juce::Time::getMillisecondCounterHiRes();
    paintInto (image, *face.editor, scale, nullptr);
    state.counters["firstPaintSeconds"] = (juce::Time::getMillisecondCounterHiRes() - start) / 1000.0;

    for (int i = 0; i < 24; ++i)
        paintFrame (face, image, scale);

    for (auto _ : state)
        paintFrame (face, image, scale);

    state.counters["keptMB"] = (double) face.editor->deviceCopyBytesInAll() / 1.0e6;
    state.SetLabel (std::to_string (w) + " x " + std::to_string (h) + " at pixel scale " + std::to_string (state.range (2)));
}
BENCHMARK (hugeWindow)->Args ({ 6000, 4500, 2 })->Args ({ 2880, 2160, 1 })->Unit (benchmark::kMillisecond)->Iterations (48);

// The host stopped: frames keep polling but ask for nothing.
static void quietFrame (benchmark::State& state)
{
    PlayingFace face;

    for (int i = 0; i < 120; ++i)
        face.frame (false);

    int requests = 0;

    for (auto _ : state)
        requests += face.frame (false).getNumRectangles();

    state.counters["repaints"] = requests;
}
BENCHMARK (quietFrame);

static void maskUpdate (benchmark::State& state)
{
    const int width = (int) state.range (0);
    const int height = (int) state.range (1);
    juce::Image noise;
    PlimEditor::Dissolve::makeRankNoise (noise, width, height, 0x4E4F4953, 3, 2);
    juce::Image mask (juce::Image::SingleChannel, width, height, true, juce::SoftwareImageType());
    float t = 0.0f;

    for (auto _ : state)
    {
        PlimEditor::Dissolve::maskAt (noise, mask, t);
        t = std::fmod (t + 0.01f, 1.0f);
    }

    state.SetLabel (std::to_string (width) + " x " + std::to_string (height));
}
BENCHMARK (maskUpdate)->Args ({ 70, 101 })->Args ({ 280, 46 });

static void rankNoise (benchmark::State& state)
{
    juce::Image noise;

    for (auto _ : state)
        PlimEditor::Dissolve::makeRankNoise (noise, 280, 46, 0x524F4152, 5, 3);
}
BENCHMARK (rankNoise)->Unit (benchmark::kMillisecond);

int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
