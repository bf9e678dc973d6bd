// plim-smoke VST3 REFERENCE [PICTURE]: loads the Windows VST3 module file the way a
// host does and checks its identity, parameter, latency, processing (against the
// Linux build's output in REFERENCE), saved state and editor. One line per check;
// the last line says "plim-smoke: all N checks passed" only when every one did.
// PICTURE, if given, receives a PNG of the open editor as the screen showed it.

#include "SmokeReference.h"

#include <windows.h>

#include <cstdio>
#include <set>

namespace
{
// Largest absolute difference allowed for a sample; a difference of exactly this much still
// passes.
constexpr float tolerance = 1.0e-6f;

// Counts and prints the checks. A failure does not stop the run: expect hands its condition back,
// and the caller returns or continues where later steps depend on it. The total therefore varies;
// a module that fails to load ends as "1 of 1 checks failed".
class Checks
{
public:
    bool expect (bool ok, const juce::String& what, const juce::String& detail = {})
    {
        ++count;
        failed += ok ? 0 : 1;
        const auto line = juce::String (ok ? "ok   " : "FAIL ") + what + (detail.isEmpty() ? juce::String() : " (" + detail + ")");
        std::printf ("%s\n", line.toRawUTF8());
        // Flushed line by line, so that a crash inside the module still leaves the checks before
        // it readable.
        std::fflush (stdout);
        return ok;
    }

    // The return value is the process exit status. The total is at least one here, because load
    // records a check before anything can be skipped.
    int finish() const
    {
        if (failed == 0)
            std::printf ("plim-smoke: all %d checks passed\n", count);
        else
            std::printf ("plim-smoke: %d of %d checks failed\n", failed, count);
        std::fflush (stdout);
        return failed == 0 ? 0 : 1;
    }

private:
    int count = 0, failed = 0;
};

// Keeps the plug-in format and the description found by load, from which instantiate builds as
// many separate instances as the checks ask for. Call load first and go on only if it returned
// true; until then the description is empty.
class Host
{
public:
    explicit Host (const juce::File& module) : moduleFile (module) {}

    bool load (Checks& checks)
    {
        juce::OwnedArray<juce::PluginDescription> found;
        format.findAllTypesForFile (found, moduleFile.getFullPathName());
        // Exactly one type is accepted: an unreadable module gives none, and with several it would
        // be unclear which one the checks are about.
        if (! checks.expect (found.size() == 1, "the module describes one plug-in", moduleFile.getFullPathName()))
            return false;
        description = *found[0];
        return true;
    }

    // Returns null on failure and prints the framework's reason, but records no check; that is
    // left to the caller, which knows what the instance was for.
    std::unique_ptr<juce::AudioPluginInstance> instantiate()
    {
        juce::String error;
        auto instance = format.createInstanceFromDescription (description, plim::smoke::sampleRate, plim::smoke::blockSize, error);
        if (instance == nullptr)
            std::printf ("      %s\n", error.toRawUTF8());
        return instance;
    }

    const juce::PluginDescription& getDescription() const { return description; }

private:
    juce::File moduleFile;
    juce::VST3PluginFormat format;
    juce::PluginDescription description;
};

// Searches by displayed name, so it does not depend on the parameter's index or ID. The instance
// owns the result, which must not be used after the instance is gone.
juce::AudioProcessorParameter* knob (juce::AudioPluginInstance& instance)
{
    for (auto* p : instance.getParameters())
        if (p->getName (100) == "Plim")
            return p;
    return nullptr;
}

// Latency and restored values reach a host from the first blocks and from
// messages the plug-in posts: process a little silence and deliver them.
void settle (juce::AudioPluginInstance& instance)
{
    juce::AudioBuffer<float> silence (2, plim::smoke::blockSize);
    juce::MidiBuffer midi;
    for (int i = 0; i < 2; ++i)
    {
        // Cleared in each round, because processBlock writes its output into the same buffer and
        // the next block would otherwise be fed with it.
        silence.clear();
        instance.processBlock (silence, midi);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (50);
    }
}

// Runs a copy of the input through the plug-in block by block, the last block taking what is left.
// If the block size were 512, 1200 samples would go as 512, 512 and 176.
juce::AudioBuffer<float> process (juce::AudioPluginInstance& instance, const juce::AudioBuffer<float>& input)
{
    juce::AudioBuffer<float> output (input);
    juce::MidiBuffer midi;
    for (int pos = 0; pos < input.getNumSamples(); pos += plim::smoke::blockSize)
    {
        const int n = juce::jmin (plim::smoke::blockSize, input.getNumSamples() - pos);
        // This buffer refers to the output's own memory at the given offset, so the results land
        // in place and need no copying back.
        juce::AudioBuffer<float> block (output.getArrayOfWritePointers(), output.getNumChannels(), pos, n);
        instance.processBlock (block, midi);
    }
    return output;
}

// The sizes come from the first buffer, so the second needs at least as many channels and samples.
// checkProcessing makes sure of that by comparing the reference's shape with the input's before it
// gets here.
float largestDifference (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    float largest = 0.0f;
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            largest = juce::jmax (largest, std::abs (a.getSample (c, i) - b.getSample (c, i)));
    return largest;
}

void checkIdentity (Checks& checks, Host& host)
{
    const auto& d = host.getDescription();
    checks.expect (d.name == "Plim", "name", d.name);
    checks.expect (d.manufacturerName == "Quorvel", "maker", d.manufacturerName);
    checks.expect (d.version == "0.1.2", "version", d.version);
    checks.expect (! d.isInstrument, "an effect, not an instrument");

    auto instance = host.instantiate();
    if (! checks.expect (instance != nullptr, "instance created"))
        return;
    auto* parameter = knob (*instance);
    if (! checks.expect (parameter != nullptr, "parameter \"Plim\""))
        return;
    // Hosts see the parameter as 0 to 1, so a knob default of 30 is 0.3 here. The small margin
    // allows for float rounding.
    checks.expect (std::abs (parameter->getDefaultValue() - 0.3f) < 1.0e-6f, "parameter default 30",
                   juce::String (parameter->getDefaultValue()));
    const auto texts = parameter->getText (0.0f, 100) + " " + parameter->getText (0.3f, 100) + " " + parameter->getText (1.0f, 100);
    checks.expect (texts == "0 30 100", "parameter text", texts);

    instance->setPlayConfigDetails (2, 2, plim::smoke::sampleRate, plim::smoke::blockSize);
    instance->prepareToPlay (plim::smoke::sampleRate, plim::smoke::blockSize);
    settle (*instance);
    // Read after settle, since the latency may not be reported until blocks have run and messages
    // were delivered. At 48 kHz, 72 samples are 1.5 ms.
    checks.expect (instance->getLatencySamples() == 72, "latency 72 samples at 48 kHz", juce::String (instance->getLatencySamples()));
}

// Renders the demo once for each knob value, with a new instance each time so that no filter
// history carries over, and compares the result with the stored Linux output. A failed read or
// instance skips that value but not the rest.
void checkProcessing (Checks& checks, Host& host, const juce::File& reference)
{
    const auto input = plim::smoke::readWav (plim::smoke::inputFile (reference));
    if (! checks.expect (input.getNumChannels() == 2 && input.getNumSamples() > 0, "reference demo read",
                         plim::smoke::inputFile (reference).getFullPathName()))
        return;

    for (const float knobValue : plim::smoke::knobValues)
    {
        const auto what = "demo at " + juce::String (juce::roundToInt (knobValue));
        const auto expected = plim::smoke::readWav (plim::smoke::outputFile (reference, knobValue));
        if (! checks.expect (expected.getNumChannels() == 2 && expected.getNumSamples() == input.getNumSamples(),
                             what + ": Linux output read"))
            continue;

        // The knob is set before prepare, as a project reload does, so both
        // processors start from the same value.
        auto instance = host.instantiate();
        if (! checks.expect (instance != nullptr, what + ": instance created"))
            continue;
        knob (*instance)->setValueNotifyingHost (knobValue / 100.0f);
        instance->setPlayConfigDetails (2, 2, plim::smoke::sampleRate, plim::smoke::blockSize);
        instance->prepareToPlay (plim::smoke::sampleRate, plim::smoke::blockSize);
        const auto output = process (*instance, input);
        // Compared sample by sample with no shift for latency, so both builds have to delay the
        // signal equally.
        const float difference = largestDifference (output, expected);
        checks.expect (difference <= tolerance, what + ": matches the Linux build within 1e-6",
                       "largest difference " + juce::String (difference, 10));
        // Two silent renders would match perfectly, so the level is checked as well; 0.01 is 40 dB
        // below full scale.
        checks.expect (output.getMagnitude (0, output.getNumSamples()) > 0.01f, what + ": output is not silent");
    }
}

void checkState (Checks& checks, Host& host)
{
    auto first = host.instantiate();
    auto second = host.instantiate();
    if (! checks.expect (first != nullptr && second != nullptr, "state: two instances created"))
        return;
    // Well away from the default of 0.3, so a second instance that ignored the state would fail
    // the comparison below.
    knob (*first)->setValueNotifyingHost (0.645f);
    first->prepareToPlay (plim::smoke::sampleRate, plim::smoke::blockSize);
    settle (*first);
    juce::MemoryBlock state;
    first->getStateInformation (state);
    if (! checks.expect (state.getSize() > 0, "state saved", juce::String (state.getSize()) + " bytes"))
        return;
    second->setStateInformation (state.getData(), static_cast<int> (state.getSize()));
    second->prepareToPlay (plim::smoke::sampleRate, plim::smoke::blockSize);
    settle (*second);
    const auto restored = knob (*second)->getCurrentValueAsText();
    // The margin accepts about 0.6439 to 0.6461, which leaves room for a value rounded to a tenth
    // of a knob unit. The texts must agree exactly.
    checks.expect (std::abs (knob (*second)->getValue() - 0.645f) < 0.0011f && restored == knob (*first)->getCurrentValueAsText(),
                   "state restores the knob in a fresh instance", restored);
}

// What the screen shows of a window, read back through GDI.
juce::Image capture (juce::Component& window)
{
    // The copy is taken from the screen at this position, so the window has to be visible and
    // uncovered, or other content ends up in the picture.
    const auto area = window.getScreenBounds();
    juce::Image picture (juce::Image::ARGB, area.getWidth(), area.getHeight(), true);
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, area.getWidth(), area.getHeight());
    auto* old = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, area.getWidth(), area.getHeight(), screen, area.getX(), area.getY(), SRCCOPY);
    // The bitmap is taken out of the memory context first, because GetDIBits requires one that is
    // not selected into a context.
    SelectObject (memory, old);

    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = area.getWidth();
    info.bmiHeader.biHeight = -area.getHeight(); // top row first
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a pixel the rows have no padding, which the plain y * width + x index below
    // relies on. The top byte carries no alpha, so the loop sets it to opaque.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<juce::uint32> pixels (static_cast<size_t> (area.getWidth() * area.getHeight()));
    GetDIBits (memory, bitmap, 0, static_cast<UINT> (area.getHeight()), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);

    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int x = 0; x < area.getWidth(); ++x)
            data.setPixelColour (x, y, juce::Colour (0xff000000u | pixels[static_cast<size_t> (y * area.getWidth() + x)]));
    return picture;
}

int distinctColours (const juce::Image& picture)
{
    std::set<juce::uint32> colours;
    for (int y = 0; y < picture.getHeight(); ++y)
        for (int x = 0; x < picture.getWidth(); ++x)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return static_cast<int> (colours.size());
}

// Compares the area both pictures share, so a change of size cannot cause a read outside either
// one.
int changedPixels (const juce::Image& a, const juce::Image& b)
{
    int changed = 0;
    for (int y = 0; y < juce::jmin (a.getHeight(), b.getHeight()); ++y)
        for (int x = 0; x < juce::jmin (a.getWidth(), b.getWidth()); ++x)
            changed += a.getPixelAt (x, y) != b.getPixelAt (x, y) ? 1 : 0;
    return changed;
}

// Opens the editor in a bare desktop window, captures it, moves the knob, captures it again and
// then takes everything down. The editor has to be gone before the instance, since it works on
// that instance's processor.
void checkEditor (Checks& checks, Host& host, const juce::File& pictureFile)
{
    auto instance = host.instantiate();
    if (! checks.expect (instance != nullptr, "editor: instance created"))
        return;
    instance->prepareToPlay (plim::smoke::sampleRate, plim::smoke::blockSize);

    {
        std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditorIfNeeded());
        if (! checks.expect (editor != nullptr, "editor opened"))
            return;

        // The window does not own the editor, which stays with the unique_ptr. Declared after it,
        // the window is also destroyed first.
        juce::Component window;
        window.setOpaque (true);
        window.setSize (editor->getWidth(), editor->getHeight());
        window.addAndMakeVisible (*editor);
        window.setTopLeftPosition (40, 40);
        // Style flags of 0 give a window without a title bar or frame, so the captured area is the
        // editor's alone.
        window.addToDesktop (0);
        window.setVisible (true);
        // Painting happens through messages, so a capture without this wait could show a window
        // that is not drawn yet.
        juce::MessageManager::getInstance()->runDispatchLoopUntil (2000);

        const auto size = juce::String (editor->getWidth()) + "x" + juce::String (editor->getHeight());
        // Whole-number test for a 4:3 shape: 560 x 420 gives 1680 on both sides, and a larger 840
        // x 630 gives 2520.
        checks.expect (editor->getWidth() >= 560 && editor->getHeight() >= 420
                           && editor->getWidth() * 3 == editor->getHeight() * 4,
                       "editor size fits the 560x420 canvas", size);

        // The full face is drawn from bitmap layers with thousands of shades;
        // the reduced face's vector knob and light have a few hundred at most.
        const auto picture = capture (window);
        const int colours = distinctColours (picture);
        checks.expect (colours > 3000, "editor shows its art", juce::String (colours) + " colours on screen");
        // An output stream on an existing file starts at its end, so it is rewound and truncated
        // to keep old data out of the PNG. The picture is a by-product: failing to write it fails
        // no check.
        if (pictureFile != juce::File())
            if (auto stream = pictureFile.createOutputStream(); stream != nullptr && stream->setPosition (0) && stream->truncate().wasOk())
                juce::PNGImageFormat().writeImageToStream (picture, *stream);

        // The bell turns with the knob: a window whose repaints never reach the
        // screen would show the first picture still.
        knob (*instance)->setValueNotifyingHost (1.0f);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1500);
        const int changed = changedPixels (picture, capture (window));
        // More than half a percent of the pixels must differ; for 560 x 420 that is over 1176 of
        // 235200.
        checks.expect (changed > picture.getWidth() * picture.getHeight() / 200, "editor repaints when the knob moves",
                       juce::String (changed) + " pixels changed");

        // The editor leaves the window before it is deleted, and the messages still queued are
        // then delivered while the instance is alive.
        window.removeChildComponent (editor.get());
        window.removeFromDesktop();
        editor.reset();
        juce::MessageManager::getInstance()->runDispatchLoopUntil (500);
    }
    checks.expect (instance->getActiveEditor() == nullptr, "editor closed");
    instance.reset();
    juce::MessageManager::getInstance()->runDispatchLoopUntil (200);
    // Reaching this line is the test: a crash while releasing the instance or delivering its last
    // messages would end the program before it.
    checks.expect (true, "instance released after the editor");
}
} // namespace

// Exits with 0 when all checks passed, 1 when one failed and 2 for a wrong number of arguments, in
// which case nothing is loaded.
int main (int argc, char** argv)
{
    if (argc < 3 || argc > 4)
    {
        std::fputs ("usage: plim-smoke PLIM.VST3 REFERENCE-FOLDER [PICTURE.PNG]\n", stderr);
        return 2;
    }

    // The verdict is printed once the framework and the module are shut down, so a
    // crash on the way out never leaves a success line behind.
    Checks checks;
    {
        const juce::ScopedJuceInitialiser_GUI juceInit;
        // A missing argument becomes an empty File, which checkEditor takes as no picture wanted.
        const auto argument = [&] (int i) { return argc > i ? juce::File (juce::String::fromUTF8 (argv[i])) : juce::File(); };

        // Declared after the framework's initialiser, so the host and its plug-in format are
        // destroyed while the framework is still running.
        Host host (argument (1));
        if (host.load (checks))
        {
            checkIdentity (checks, host);
            checkProcessing (checks, host, argument (2));
            checkState (checks, host);
            checkEditor (checks, host, argument (3));
        }
    }
    const int result = checks.finish();
    return result;
}
