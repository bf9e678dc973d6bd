// The editor base's panel at a window's first paint: the 840 x 630 window a product
// opens at on a pixel-scale-2 screen, and a 6000 x 4500 window at pixel scale 2, the
// largest the resize limits allow for this canvas. Reports the memory the editor keeps
// for its panel copy and the heap it grows by while painting.
// Goals: 840 x 630 x 2 no slower with the copy budget than without it; 6000 x 4500 x 2
// keeps no copy and paints in well under a second.

#include <benchmark/benchmark.h>

#include "tests/zr_support/QuietProcessor.h"
#include "zr/editor/EditorBase.h"

#include <limits>
#include <malloc.h>
#include <memory>

namespace
{
/** A product on a 560 x 420 canvas with a patterned panel at all three densities. */
struct PanelTable
{
    PanelTable()
    {
        for (int density = 1; density <= 3; ++density)
        {
            juce::Image picture (juce::Image::ARGB, 560 * density, 420 * density, true);

            for (int y = 0; y < picture.getHeight(); ++y)
                for (int x = 0; x < picture.getWidth(); ++x)
                    picture.setPixelAt (x, y, juce::Colour ((juce::uint8) x, (juce::uint8) y, (juce::uint8) (x ^ y)));

            juce::MemoryOutputStream out (pngs[density - 1], false);
            juce::PNGImageFormat().writeImageToStream (picture, out);
        }

        source.names = names;
        source.count = 4;
        source.fetch = [this] (const char* name, int& size) -> const char* {
            for (int i = 0; i < 3; ++i)
            {
                if (juce::String (name) == names[i])
                {
                    size = (int) pngs[i].getSize();
                    return static_cast<const char*> (pngs[i].getData());
                }
            }

            size = (int) json.size();
            return json.c_str();
        };
    }

    const char* names[4] { "panel1x_png", "panel2x_png", "panel3x_png", "art_json" };
    juce::MemoryBlock pngs[3];
    std::string json { R"({ "layout": { "content": [0, 0, 560, 420] } })" };
    zr::ArtSource source;
};

struct BenchEditor : public zr::EditorBase
{
    BenchEditor (juce::AudioProcessor& p, const zr::ArtSource& source) : zr::EditorBase (p, source, {}, 560, 420) {}
    using zr::EditorBase::setDeviceCopyBudget;
};

size_t heapInUse()
{
    const auto info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

PanelTable& table()
{
    static PanelTable t;
    return t;
}
}

// range 0, 1: window size; range 2: 1 with the copy budget, 0 with copies of any size.
static void firstPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    zrtest::QuietProcessor processor ("Bench");
    const int width = (int) state.range (0), height = (int) state.range (1);
    constexpr float scale = 2.0f;

    // Holds the art cache, so the pictures decode once, outside the timing.
    BenchEditor keeper (processor, table().source);
    juce::Image canvas (juce::Image::ARGB, width * 2, height * 2, false, juce::SoftwareImageType());

    const auto paint = [&canvas] (BenchEditor& editor) {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (scale));
        editor.paint (g);
    };

    keeper.setSize (840, 630); // at pixel scale 2 this decodes the @3x pictures every size here uses
    paint (keeper);

    double keptBytes = 0.0, grownBytes = 0.0;

    for (auto _ : state)
    {
        state.PauseTiming();
        auto editor = std::make_unique<BenchEditor> (processor, table().source);

        if (state.range (2) == 0)
            editor->setDeviceCopyBudget (std::numeric_limits<juce::int64>::max());

        editor->setSize (width, height);
        const auto before = heapInUse();
        state.ResumeTiming();

        paint (*editor);

        state.PauseTiming();
        grownBytes = (double) (heapInUse() - before);
        keptBytes = (double) editor->deviceCopyBytes();
        editor.reset();
        state.ResumeTiming();
    }

    state.counters["copyMB"] = keptBytes / 1.0e6;
    state.counters["heapGrowthMB"] = grownBytes / 1.0e6;
    state.SetLabel (std::to_string (width) + " x " + std::to_string (height) + " at pixel scale 2, "
                    + (state.range (2) != 0 ? "with the copy budget" : "copies of any size"));
}
BENCHMARK (firstPaint)->Args ({ 840, 630, 1 })->Args ({ 840, 630, 0 })->Unit (benchmark::kMillisecond);
BENCHMARK (firstPaint)->Args ({ 6000, 4500, 1 })->Args ({ 6000, 4500, 0 })->Unit (benchmark::kMillisecond)->Iterations (2);

// A repaint once the window has its size: a copy is reused, a panel above the budget
// is drawn from the picture every time. range 2 as for firstPaint.
static void laterPaint (benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    zrtest::QuietProcessor processor ("Bench");
    const int width = (int) state.range (0), height = (int) state.range (1);
    BenchEditor editor (processor, table().source);

    if (state.range (2) == 0)
        editor.setDeviceCopyBudget (std::numeric_limits<juce::int64>::max());

    editor.setSize (width, height);
    juce::Image canvas (juce::Image::ARGB, width * 2, height * 2, false, juce::SoftwareImageType());

    const auto paint = [&] {
        juce::Graphics g (canvas);
        g.addTransform (juce::AffineTransform::scale (2.0f));
        editor.paint (g);
    };

    paint();

    for (auto _ : state)
        paint();

    state.SetLabel (std::to_string (width) + " x " + std::to_string (height) + " at pixel scale 2, "
                    + (state.range (2) != 0 ? "with the copy budget" : "copies of any size"));
}
BENCHMARK (laterPaint)->Args ({ 840, 630, 1 })->Args ({ 840, 630, 0 })->Unit (benchmark::kMillisecond);
BENCHMARK (laterPaint)->Args ({ 6000, 4500, 1 })->Args ({ 6000, 4500, 0 })->Unit (benchmark::kMillisecond)->Iterations (2);
