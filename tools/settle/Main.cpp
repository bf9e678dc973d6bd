// plim-settle: how quickly the make-up settles, from real renders.
//   plim-settle table [--step K] [--seconds S] [NAME...]
//       per material: how soon a cold start comes within 0.5 and 0.1 dB of the
//       settled make-up (knobs 30, 80, 100), the worst whole-file output minus
//       input from a cold start and settled (knobs 0..100 every K), and the
//       make-up 10 s after 20 s of full-scale noise against the material alone.
//   plim-settle trace NAME KNOB SECONDS DIR
//       writes DIR/cold.csv, DIR/settled.csv (make-up over time, cold and
//       settled), DIR/noise.csv, DIR/alone.csv (after 20 s of noise, and alone)
//       and DIR/middle.csv, DIR/throughout.csv (from 16 s on: started there, and
//       played from the top).
//   plim-settle write NAME SECONDS OUT.wav
//       writes a material as a 24-bit WAV, to listen to or render.
//   plim-settle plot OUT.png BEFORE_DIR AFTER_DIR TITLE
//       draws the traces of two builds, cold start above, after the noise below.
#include "MakeupPlot.h"
#include "Materials.h"
#include "ParseNumber.h"
#include "Settling.h"
#include "plugin/dsp/KnobParameter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <future>
#include <memory>
#include <iostream>
#include <sstream>

namespace
{
using namespace plim::settle;

// The table and the trace command put this much noise before the material, and plot shifts its
// noise panel by the same amount, so CSV files written with another value would not line up with
// the mark.
constexpr double noiseSeconds = 20.0;

// The result 2 sets unusable arguments, unknown materials and unreadable traces apart from the 1
// that trace, write and plot return when an output file cannot be written.
int usage()
{
    std::cerr << "usage: plim-settle table [--step K] [--seconds S] [NAME...]\n"
                 "       plim-settle trace NAME KNOB SECONDS DIR\n"
                 "       plim-settle write NAME SECONDS OUT.wav\n"
                 "       plim-settle plot OUT.png BEFORE_DIR AFTER_DIR TITLE\n";
    return 2;
}

// Copies the audio from sample start to the end, leaving the source untouched; the channel count
// stays the same.
juce::AudioBuffer<float> from (const juce::AudioBuffer<float>& audio, int start)
{
    // A material shorter than the start point has nothing after it.
    start = std::clamp (start, 0, audio.getNumSamples());
    // With start clamped to the length this is a buffer of zero samples that still has its
    // channels, and the copies below do nothing.
    juce::AudioBuffer<float> slice (audio.getNumChannels(), audio.getNumSamples() - start);
    for (int c = 0; c < audio.getNumChannels(); ++c)
        slice.copyFrom (c, 0, audio, c, start, slice.getNumSamples());
    return slice;
}

// The trace counterpart of the cut above: it drops the leading entries, so that time 0 of the
// result is the given second of the original. At a step of 0.01, 16 s drops 1600 entries, and the
// one for 16.01 s becomes the one for 0.01 s.
MakeupTrace from (const MakeupTrace& trace, double seconds)
{
    MakeupTrace later = trace;
    // The limit keeps the erase inside the vector; a trace that ends before the cut comes back
    // empty.
    const auto skip = std::min (later.makeupDb.size(), static_cast<size_t> (std::lround (seconds / trace.step)));
    later.makeupDb.erase (later.makeupDb.begin(), later.makeupDb.begin() + static_cast<std::ptrdiff_t> (skip));
    return later;
}

// A user who starts playback in the middle of a track, against an instance
// that has played it from the top; and from the top, against a second pass.
constexpr double midStart = 16.0, midLength = 24.0;

// Runs on a thread of its own for each material, so it works on local data and returns its text
// instead of printing it. An unknown material yields a line saying so, and the other materials
// still get theirs.
std::string tableLine (const std::string& name, double seconds, float step)
{
    const auto m = makeMaterial (name, seconds);
    // The mid-song comparison has its own length of 40 s whatever --seconds says, which leaves 24
    // s to compare after the start at 16 s.
    const auto longer = makeMaterial (name, midStart + midLength);
    if (m.audio.getNumSamples() == 0 || longer.audio.getNumSamples() == 0)
        return name + ": no such material\n";
    // Silence before the first hit gives the engine nothing to settle on, so the approach times
    // count from the first sound rather than from the start of the file.
    const double first = firstSoundSeconds (m.audio, m.sampleRate);
    const auto middle = from (longer.audio, static_cast<int> (std::lround (midStart * m.sampleRate)));
    const double firstInMiddle = firstSoundSeconds (middle, m.sampleRate);
    std::ostringstream out;
    out.setf (std::ios::fixed);
    out.precision (2);

    // The worst values are picked by magnitude but kept with their sign: -0.8 replaces 0.5 and is
    // printed as -0.80.
    double worstCold = 0.0, worstSettled = 0.0;
    float worstColdKnob = 0.0f, worstSettledKnob = 0.0f;
    Approach top, mid;
    // Takes the maximum of each field separately, so the three figures in a line may come from
    // different knob positions.
    const auto worse = [] (Approach& worst, const Approach& a) {
        worst.within05 = std::max (worst.within05, a.within05);
        worst.within01 = std::max (worst.within01, a.within01);
        worst.largestAbove = std::max (worst.largestAbove, a.largestAbove);
    };
    // Each knob position costs four renders, one of them with a warm pass. The top is measured
    // only if the steps land on it: from 0 to 100 in steps of 30 the knob stops at 90.
    for (float knob = plim::knob::minimum; knob <= plim::knob::maximum; knob += step)
    {
        const auto cold = render (m.audio, m.sampleRate, knob, 0);
        const auto settled = render (m.audio, m.sampleRate, knob, 1);
        if (std::abs (cold.loudnessChange) > std::abs (worstCold))
            worstCold = cold.loudnessChange, worstColdKnob = knob;
        if (std::abs (settled.loudnessChange) > std::abs (worstSettled))
            worstSettled = settled.loudnessChange, worstSettledKnob = knob;
        // Both traces come from the same audio at the same rate, so equal indices mean the same
        // moment.
        worse (top, approach (cold.trace, settled.trace, first));
        const auto throughout = render (longer.audio, m.sampleRate, knob, 0);
        // The fresh engine hears only the part from 16 s on, while the reference heard everything
        // before it. Cutting the reference trace at the same second makes both start at time 0, as
        // the comparison by index requires.
        worse (mid, approach (render (middle, m.sampleRate, knob, 0).trace, from (throughout.trace, midStart), firstInMiddle));
    }

    // Compares the same place in the material with and without noise before it: 30 s into the
    // noisy render is 10 s into the material. For a material shorter than 10 s, at() falls back to
    // the last entry of both traces.
    double noiseMiss = 0.0;
    const auto noisy = afterNoise (m.audio, m.sampleRate, noiseSeconds);
    for (const float knob : { 30.0f, 80.0f })
    {
        const auto alone = render (m.audio, m.sampleRate, knob, 0);
        const auto after = render (noisy, m.sampleRate, knob, 0);
        noiseMiss = std::max (noiseMiss, std::abs (after.trace.at (noiseSeconds + 10.0) - alone.trace.at (10.0)));
    }

    // The showpos flag stays on until it is cleared, so it is switched off after each loudness
    // change to keep the plus sign off the knob values.
    out << name << " " << static_cast<int> (m.sampleRate) << " Hz " << m.audio.getNumChannels() << " ch | within 0.5/0.1 dB after (s): mid-song "
        << mid.within05 << " / " << mid.within01 << ", from the top " << top.within05 << " / " << top.within01 << " | above by at most "
        << std::max (mid.largestAbove, top.largestAbove) << " dB | whole file cold " << std::showpos << worstCold << std::noshowpos << " LU (knob "
        << worstColdKnob << "), settled " << std::showpos << worstSettled << std::noshowpos << " LU (knob " << worstSettledKnob
        << ") | 10 s after the noise " << noiseMiss << " dB off\n";
    return out.str();
}

// Options and names may come in any order, and the last value given for an option wins. With no
// names the whole list of materials is measured.
int table (const std::vector<std::string>& args)
{
    float step = 5.0f;
    double seconds = 30.0;
    std::vector<std::string> names;
    for (size_t i = 0; i < args.size(); ++i)
    {
        if ((args[i] == "--step" || args[i] == "--seconds") && i + 1 < args.size())
        {
            double value = 0.0;
            if (! plim::parseNumber (args[i + 1], value) || value <= 0.0)
                return usage();
            if (args[i] == "--step")
                step = static_cast<float> (value);
            else
                seconds = value;
            // Steps over the option's value, which would otherwise be taken as a material name on
            // the next turn.
            ++i;
        }
        else
            names.push_back (args[i]);
    }
    if (names.empty())
        names = materialNames();
    std::vector<std::future<std::string>> lines;
    // Forces a thread per material instead of letting the work wait for get(); the arguments are
    // copied into each task.
    for (const auto& name : names)
        lines.push_back (std::async (std::launch::async, tableLine, name, seconds, step));
    // Collecting in the order of launch keeps the lines in the order of the names, whichever
    // finishes first. Each is flushed at once, since the next may take a while.
    for (auto& line : lines)
        std::cout << line.get() << std::flush;
    return 0;
}

bool writeText (const juce::File& file, const juce::String& text) { return file.replaceWithText (text); }

// The files written here are the ones plot reads, apart from middle.csv and throughout.csv, which
// plot does not use.
int trace (const std::vector<std::string>& args)
{
    double knob = 0.0, seconds = 0.0;
    if (args.size() != 4 || ! plim::parseNumber (args[1], knob) || ! plim::parseNumber (args[2], seconds) || seconds <= 0.0)
        return usage();
    const auto m = makeMaterial (args[0], seconds);
    if (m.audio.getNumSamples() == 0)
        return usage();
    // A relative DIR is resolved against the working directory, while an absolute one is used as
    // it is.
    const juce::File dir = juce::File::getCurrentWorkingDirectory().getChildFile (args[3]);
    dir.createDirectory();
    const auto k = static_cast<float> (knob);
    // The chain stops at the first file that cannot be written, so later renders are skipped and
    // the result is 1. The times in noise.csv include the noise, so the material begins at 20 s
    // there; alone.csv starts with the material at 0.
    const bool ok = writeText (dir.getChildFile ("cold.csv"), traceToCsv (render (m.audio, m.sampleRate, k, 0).trace))
                    && writeText (dir.getChildFile ("settled.csv"), traceToCsv (render (m.audio, m.sampleRate, k, 1).trace))
                    && writeText (dir.getChildFile ("noise.csv"), traceToCsv (render (afterNoise (m.audio, m.sampleRate, noiseSeconds), m.sampleRate, k, 0).trace))
                    && writeText (dir.getChildFile ("alone.csv"), traceToCsv (render (m.audio, m.sampleRate, k, 0).trace))
                    && writeText (dir.getChildFile ("middle.csv"), traceToCsv (render (from (m.audio, static_cast<int> (std::lround (midStart * m.sampleRate))), m.sampleRate, k, 0).trace))
                    && writeText (dir.getChildFile ("throughout.csv"), traceToCsv (from (render (m.audio, m.sampleRate, k, 0).trace, midStart)));
    return ok ? 0 : 1;
}

int write (const std::vector<std::string>& args)
{
    double seconds = 0.0;
    if (args.size() != 3 || ! plim::parseNumber (args[1], seconds) || seconds <= 0.0)
        return usage();
    const auto m = makeMaterial (args[0], seconds);
    if (m.audio.getNumSamples() == 0)
        return usage();
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile (args[2]);
    // A juce::FileOutputStream opens an existing file at its end, so without the delete new data
    // would land behind the old.
    file.deleteFile();
    juce::WavAudioFormat wav;
    // Once created, the writer owns the stream, and its destructor completes the WAV header when
    // the function returns.
    std::unique_ptr<juce::AudioFormatWriter> writer (wav.createWriterFor (new juce::FileOutputStream (file), m.sampleRate,
                                                                          static_cast<unsigned> (m.audio.getNumChannels()), 24, {}, 0));
    return writer != nullptr && writer->writeFromAudioSampleBuffer (m.audio, 0, m.audio.getNumSamples()) ? 0 : 1;
}

// Takes the reference curves from AFTER_DIR only; BEFORE_DIR needs just cold.csv and noise.csv.
int plot (const std::vector<std::string>& args)
{
    if (args.size() != 4)
        return usage();
    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // A missing file loads as empty text and so becomes an empty trace, which the check before
    // drawing catches.
    const auto read = [&cwd] (const std::string& dir, const char* name) { return traceFromCsv (cwd.getChildFile (dir).getChildFile (name).loadFileAsString()); };
    const auto before = juce::Colour (0xffc0392b), after = juce::Colour (0xff1f5fbf), reference = juce::Colour (0xff222222);
    const juce::String title (args[3]);

    PlotPanel cold;
    cold.title = "Make-up from a cold start: " + title;
    cold.toSeconds = 30.0;
    cold.series = { { "before", before, false, read (args[1], "cold.csv") },
                    { "now", after, false, read (args[2], "cold.csv") },
                    { "settled (second pass)", reference, true, read (args[2], "settled.csv") } };

    PlotPanel noise;
    noise.title = "After 20 s of full-scale noise: " + title;
    // The window runs from 15 to 60 s, showing the last 5 s of noise and the 40 s that follow.
    noise.fromSeconds = noiseSeconds - 5.0;
    noise.toSeconds = noiseSeconds + 40.0;
    noise.markSeconds = noiseSeconds;
    noise.markLabel = "noise ends";
    // Only the last series needs the offset: its material starts at 0 in alone.csv but has to lie
    // where the noise ends on this panel.
    noise.series = { { "before", before, false, read (args[1], "noise.csv") },
                     { "now", after, false, read (args[2], "noise.csv") },
                     { "the material alone", reference, true, read (args[2], "alone.csv"), noiseSeconds } };
    // Checked before the old image is deleted, so unreadable input leaves it in place.
    for (const auto* panel : { &cold, &noise })
        for (const auto& s : panel->series)
            if (s.trace.makeupDb.empty())
                return usage();

    const auto image = drawMakeupPlot ({ cold, noise }, 1000, 330);
    const auto file = cwd.getChildFile (args[0]);
    file.deleteFile();
    juce::FileOutputStream stream (file);
    juce::PNGImageFormat png;
    return stream.openedOk() && png.writeImageToStream (image, stream) ? 0 : 1;
}
} // namespace

// The JUCE initialiser has to come before any other JUCE use and live until main returns, as plot
// draws text and images. Each command receives only the arguments after its own name, possibly
// none.
int main (int argc, char** argv)
{
    const juce::ScopedJuceInitialiser_GUI framework;
    if (argc < 2)
        return usage();
    const std::string command = argv[1];
    const std::vector<std::string> args (argv + 2, argv + argc);
    if (command == "table")
        return table (args);
    if (command == "trace")
        return trace (args);
    if (command == "write")
        return write (args);
    if (command == "plot")
        return plot (args);
    return usage();
}
