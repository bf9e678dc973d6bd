// plim-aax-host BUNDLE DESCRIBE: loads Plim.aaxplugin as an AAX host does (the
// module at Contents/x64, its page tables beside it) and drives it through its
// entry points and the SDK's host interfaces, with objects laid out as a
// Microsoft-compiled host's are: registration with a host that offers nothing
// (an error, not a crash) and into a collection of its own, whose description
// must match DESCRIBE (what `plim-render --describe` printed on Linux); mono and
// stereo instances, their parameters and value strings; the demo at knobs 30 and
// 80 and bypassed through the process procedure against the Linux build's output
// beside DESCRIBE (within 1e-6); the settings chunks restored into a new instance,
// and damaged or hostile ones; the editor in a window of its own; release,
// unload and shutdown. One line per check; the last line says "plim-aax-host:
// all N checks passed" only when every one did.

#include "AaxDescriptionHost.h"
#include "AaxInstanceHost.h"

#include <AAX_IACFEffectGUI.h>
#include <AAX_UIDs.h>
#include <AAX_Version.h>
#include <acfbaseapi.h>
#include <acfresult.h>
#include <acfunknown.h>

#include <windows.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <set>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace
{
// Tallies the checks and settles the exit code. A single Checks object is made in main and passed
// by reference through the check functions, so the count and the failures add up over the whole
// run.
class Checks
{
public:
    // Returns ok so that a caller can stop where later steps need this one, such as using an
    // instance only once it is valid. A failure is counted but never ends the run by itself.
    bool expect (bool ok, const std::string& what, const std::string& detail = {})
    {
        ++count;
        failed += ok ? 0 : 1;
        // The temporary string behind the detail's c_str() lives until the full expression ends,
        // so the pointer stays good while printf reads it.
        std::printf ("%s%s%s\n", ok ? "ok   " : "FAIL ", what.c_str(), detail.empty() ? "" : (" (" + detail + ")").c_str());
        // Flushed line by line, so that if the module brings the process down the log still shows
        // the last check that completed.
        std::fflush (stdout);
        return ok;
    }

    // Gives the process exit code: 0 when nothing failed, 1 otherwise. main keeps 2 for wrong
    // usage.
    int finish() const
    {
        if (failed == 0)
            std::printf ("plim-aax-host: all %d checks passed\n", count);
        else
            std::printf ("plim-aax-host: %d of %d checks failed\n", failed, count);
        return failed == 0 ? 0 : 1;
    }

private:
    int count = 0, failed = 0;
};

// The host object the entry points receive. It answers no interface, so the
// module learns nothing about the host; it counts what the module holds on to.
class NoInterfacesHost final : public IACFUnknown
{
public:
    // Clears the out pointer before refusing, as COM-style callers expect, so a caller that tests
    // the pointer instead of the result also sees that it got nothing.
    ACFRESULT ACFMETHODCALLTYPE QueryInterface (const acfIID&, void** out) override
    {
        if (out != nullptr)
            *out = nullptr;
        return ACF_E_NOINTERFACE;
    }
    acfUInt32 ACFMETHODCALLTYPE AddRef() override { return static_cast<acfUInt32> (++references); }
    // Only counts and never deletes: the object is a local of checkEntryPoints and ends with that
    // function, whatever the module does with its references.
    acfUInt32 ACFMETHODCALLTYPE Release() override { return static_cast<acfUInt32> (--references); }

    // Starts at 1 for the owner's own reference. checkEntryPoints expects exactly 1 again after
    // shutdown: a higher number means an AddRef without its Release, a lower one a Release too
    // many.
    long references = 1;
};

using HostCall = ACFRESULT (*) (IACFUnknown*);
using VersionCall = ACFRESULT (*) (acfUInt64*);
using RegisterPluginCall = ACFRESULT (*) (IACFUnknown*, void**);

// Binary mode keeps the bytes as they are on disk, which the WAV offsets depend on; text callers
// drop carriage returns through lines(). A file that can't be opened gives an empty string, so
// callers notice it by a failed search or size test.
std::string readFile (const std::string& path)
{
    std::ifstream stream (path, std::ios::binary);
    std::ostringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Looks at the files around the module without loading it. A missing file reads as empty text, so
// its searches fail as ordinary checks and the run goes on.
void checkBundle (Checks& checks, const std::string& bundle)
{
    const auto pageTables = readFile (bundle + "\\Contents\\Resources\\PlimPageTables.xml");
    checks.expect (pageTables.find ("<PageTables>") != std::string::npos, "page tables in Contents\\Resources");
    for (const char* id : { "<ID>plim</ID>", "<ID>MasterBypassID</ID>", "plugin=\"jcbb\"", "plugin=\"jccc\"" })
        checks.expect (pageTables.find (id) != std::string::npos, std::string ("page tables name ") + id);
    checks.expect (readFile (bundle + "\\desktop.ini").find ("IconResource=Plugin.ico,0") != std::string::npos
                       && ! readFile (bundle + "\\Plugin.ico").empty(),
                   "bundle icon and desktop.ini");
}

// Splits text so that files with Windows and Unix line ends compare equal: "a\r\nb\n" gives "a"
// and "b". A final line end adds no empty line, and empty text gives no lines at all.
std::vector<std::string> lines (const std::string& text)
{
    std::vector<std::string> result;
    std::istringstream stream (text);
    for (std::string line; std::getline (stream, line);)
        if (! line.empty() && line.back() == '\r')
            result.push_back (line.substr (0, line.size() - 1));
        else
            result.push_back (line);
    return result;
}

// The module's description against the Linux build's, line by line. The
// parameters are declared to an instance, not in the description: that block of
// the expected text is left out.
void checkDescription (Checks& checks, const std::string& described, const std::string& expectedFile)
{
    std::vector<std::string> expected;
    bool inParameters = false;
    for (const auto& line : lines (readFile (expectedFile)))
    {
        // The heading "  parameters" switches copying off before the test below, so it is dropped
        // with its block; "  components" switches it on again first, so that heading is kept.
        if (line == "  parameters")
            inParameters = true;
        else if (line == "  components")
            inParameters = false;
        if (! inParameters)
            expected.push_back (line);
    }
    const auto got = lines (described);
    // A missing or nearly empty file would otherwise be reported as a long list of differences.
    // More than 10 lines left after the parameters are cut counts as a file that was read.
    if (! checks.expect (expected.size() > 10, "the Linux description read", expectedFile))
        return;
    bool same = got.size() == expected.size();
    // Runs to the longer of the two and fills the shorter with "(none)", so that missing or extra
    // lines are printed too. It doesn't resynchronise: one inserted line makes the lines after it
    // print as different unless they happen to match.
    for (size_t i = 0; i < std::max (got.size(), expected.size()); ++i)
    {
        const auto a = i < got.size() ? got[i] : std::string ("(none)");
        const auto b = i < expected.size() ? expected[i] : std::string ("(none)");
        if (a != b)
        {
            std::printf ("      module: %s\n      Linux:  %s\n", a.c_str(), b.c_str());
            same = false;
        }
    }
    checks.expect (same, "the module describes itself as plim-render --describe does", std::to_string (got.size()) + " lines");
}

using plim::aaxhost::HostString;
using plim::aaxhost::Instance;

// Shared by the instances and the audio runs below. The expected latency of 72 samples in
// checkInstances holds for this rate.
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;
constexpr float tolerance = 1.0e-6f;

// [channels][samples] of a 32-bit float WAV, as the Linux reference tool writes it.
std::vector<std::vector<float>> readWav (const std::string& path)
{
    const auto bytes = readFile (path);
    // Joins little-endian bytes. The cast to uint8_t comes first because a plain char may be
    // signed, and a byte such as 0xff would otherwise widen to a negative number and set the upper
    // bits.
    const auto u16 = [&] (size_t at) { return static_cast<uint32_t> (static_cast<uint8_t> (bytes[at]) | static_cast<uint8_t> (bytes[at + 1]) << 8); };
    const auto u32 = [&] (size_t at) { return u16 (at) | u16 (at + 2) << 16; };
    if (bytes.size() < 12 || bytes.compare (0, 4, "RIFF") != 0 || bytes.compare (8, 4, "WAVE") != 0)
        return {};
    uint32_t channels = 0, bits = 0;
    // Walks the chunks after the 12-byte RIFF header. The condition makes sure the 8 bytes of
    // chunk name and size can be read, and the test below that the chunk's content lies inside the
    // file; a chunk running past the end stops the walk.
    for (size_t at = 12; at + 8 <= bytes.size();)
    {
        const auto size = u32 (at + 4);
        if (at + 8 + size > bytes.size())
            break;
        // The fields read here end at byte at + 23, which a content size of 16 or more covers,
        // since content starts at at + 8. The data branch needs channels and bits, so a data chunk
        // standing before "fmt " is skipped.
        if (bytes.compare (at, 4, "fmt ") == 0 && size >= 16)
        {
            channels = u16 (at + 10);
            bits = u16 (at + 22);
        }
        else if (bytes.compare (at, 4, "data") == 0 && channels > 0 && bits == 32)
        {
            // Whole frames only: with 2 channels a frame is 8 bytes, so 20 bytes of data give 2
            // frames and the last 4 bytes are dropped.
            const size_t frames = size / (4 * channels);
            std::vector<std::vector<float>> audio (channels, std::vector<float> (frames));
            for (size_t i = 0; i < frames; ++i)
                for (uint32_t c = 0; c < channels; ++c)
                    std::memcpy (&audio[c][i], bytes.data() + at + 8 + (i * channels + c) * 4, 4);
            // Samples are interleaved in the file; frame 3 of channel 1 in a stereo file is the
            // float at index 3 * 2 + 1 = 7. They were copied with memcpy because a float in the
            // byte string need not be aligned.
            return audio;
        }
        // Chunks are padded to an even length, and the padding byte is not part of the size: a
        // chunk of 5 bytes moves on by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    return {};
}

// The largest absolute difference over all channels, starting at sample `from`. Differing channel
// counts or lengths give infinity, so a reference that readWav couldn't read, which comes back
// empty, fails any tolerance.
float largestDifference (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b, size_t from = 0)
{
    if (a.size() != b.size())
        return INFINITY;
    float largest = 0.0f;
    for (size_t c = 0; c < a.size(); ++c)
    {
        if (a[c].size() != b[c].size())
            return INFINITY;
        for (size_t i = from; i < a[c].size(); ++i)
            largest = std::max (largest, std::abs (a[c][i] - b[c][i]));
    }
    return largest;
}

// True when no sample is NaN or infinite and the peak is above 0.01. Empty audio has a peak of 0
// and so fails, which also catches a demo file that wasn't read.
bool finiteAndAudible (const std::vector<std::vector<float>>& audio)
{
    float peak = 0.0f;
    for (const auto& channel : audio)
        for (const float sample : channel)
        {
            if (! std::isfinite (sample))
                return false;
            peak = std::max (peak, std::abs (sample));
        }
    return peak > 0.01f;
}

std::string reference (const std::string& folder, const char* name) { return folder + "\\" + name; }

// What a host learns of the parameters from an instance, against the lines
// `plim-render --describe` gave for them: name, ID and default value text.
void checkParameters (Checks& checks, Instance& instance, const std::string& expectedFile)
{
    // Asks for everything by the ID that each index gives, then compares the two lists in order,
    // so parameters declared in another order fail even when their names and defaults agree.
    int32_t count = 0;
    instance->GetNumberOfParameters (&count);
    std::vector<std::string> described;
    for (int32_t i = 0; i < count; ++i)
    {
        HostString id, name, text;
        instance->GetParameterIDFromIndex (i, &id);
        instance->GetParameterName (id.Get(), &name);
        // A value outside 0 to 1 to start with, so that a call which leaves it unset doesn't pass
        // for a default of 0.
        double defaultValue = -1.0;
        instance->GetParameterDefaultNormalizedValue (id.Get(), &defaultValue);
        instance->GetParameterStringFromValue (id.Get(), defaultValue, &text, 32);
        described.push_back ("\"" + name.text + "\" (" + id.text + ") default " + text.text);
    }

    std::vector<std::string> expected;
    // The raw string needs its own delimiter, re, because the pattern contains a bracket followed
    // by a quote, which would end a plain one. A line such as `    "Knob" (k): 0 to 100, default
    // 30` is reduced to `"Knob" (k) default 30`, the form built above; lines of another shape are
    // ignored.
    const std::regex line (R"re(^    "(.*)" \((.*)\): .*, default (.*)$)re");
    for (const auto& text : lines (readFile (expectedFile)))
        if (std::smatch match; std::regex_match (text, match, line))
            expected.push_back ("\"" + match[1].str() + "\" (" + match[2].str() + ") default " + match[3].str());
    std::string got;
    for (const auto& d : described)
        got += (got.empty() ? "" : "; ") + d;
    // An expected list left empty by a missing file or a changed line format would equal an empty
    // module list, so it must hold something before the comparison counts.
    checks.expect (! expected.empty() && described == expected, "parameters as plim-render --describe lists them", got);

    HostString bypass;
    instance->GetMasterBypassParameter (&bypass);
    checks.expect (bypass.text == "MasterBypassID", "the host's bypass is the master bypass", bypass.text);
}

// The knob by normalised value and by text, read back as the host shows it.
void checkStrings (Checks& checks, Instance& instance)
{
    // Needs an instance whose knob hasn't been touched, because the first check reads the default.
    // The function leaves the knob at 0.45, so in checkInstances the stereo demo is processed at
    // that setting.
    checks.expect (instance.parameterText ("plim") == "30", "value string at the default", instance.parameterText ("plim"));

    instance.setNormalised ("plim", 0.8);
    checks.expect (instance.parameterText ("plim") == "80" && std::abs (instance.normalised ("plim") - 0.8) < 1e-6,
                   "knob set by normalised value 0.8 reads \"80\"", instance.parameterText ("plim"));

    const HostString typed ("45");
    // Starts outside the knob's range, so a parse that writes nothing fails the comparison with
    // 0.45 below.
    double parsed = -1.0;
    instance->GetParameterValueFromString ("plim", &parsed, typed);
    instance.setNormalised ("plim", parsed);
    checks.expect (std::abs (parsed - 0.45) < 1e-6 && instance.parameterText ("plim") == "45", "knob set by the text \"45\"",
                   std::to_string (parsed) + ", reads " + instance.parameterText ("plim"));

    struct Case
    {
        double value;
        const char* text;
    };
    std::string wrong;
    // Gathers the wrong values into one text, so the four cases make a single check whose detail
    // names those that failed. 0 and 1 cover both ends of the range.
    for (const Case c : { Case { 0.0, "0" }, Case { 0.3, "30" }, Case { 0.65, "65" }, Case { 1.0, "100" } })
    {
        HostString text;
        instance->GetParameterStringFromValue ("plim", c.value, &text, 32);
        if (text.text != c.text)
            wrong += std::to_string (c.value) + " -> " + text.text + " ";
    }
    checks.expect (wrong.empty(), "text for values 0, 0.3, 0.65, 1 is 0, 30, 65, 100", wrong);
}

void checkProcessing (Checks& checks, const plim::aaxhost::EffectDescriptor& effect, const std::string& effectId, const std::string& folder)
{
    const auto input = readWav (reference (folder, "demo-input.wav"));
    if (! checks.expect (input.size() == 2 && ! input[0].empty(), "reference demo read"))
        return;

    struct Run
    {
        const char* what;
        double knob;
        bool bypassed;
        const char* expected;
    };
    // Each run gets an instance of its own, so no filter memory or setting carries over from the
    // run before. A null `expected` means there is no reference file and the comparison is with
    // the delayed input.
    for (const Run r : { Run { "demo at 30", 0.3, false, "demo-plim30.wav" }, Run { "demo at 80", 0.8, false, "demo-plim80.wav" },
                         Run { "demo bypassed", 0.8, true, nullptr } })
    {
        // Settings first, then the private data, as a host restoring a project does.
        Instance instance (effect, effectId, AAX_eStemFormat_Stereo, 2, sampleRate);
        if (! checks.expect (instance.valid(), std::string (r.what) + ": stereo instance"))
            continue;
        instance.setNormalised ("plim", r.knob);
        if (r.bypassed)
            instance.setNormalised ("MasterBypassID", 1.0);
        instance.prepare();

        // run works in place, so it gets a copy: the input is needed again for the next run and
        // for the bypassed comparison.
        auto output = input;
        instance.run (output, blockSize);
        std::vector<std::vector<float>> expected;
        if (r.expected != nullptr)
            expected = readWav (reference (folder, r.expected));
        else
        {
            // Bypassed, the output is the input delayed by the latency.
            expected = input;
            for (auto& channel : expected)
            {
                // With a latency of 72, 72 zeros go in front, so expected sample 72 is input
                // sample 0. The resize then cuts the last 72 samples, bringing the length back to
                // the output's; without it largestDifference would return infinity.
                channel.insert (channel.begin(), static_cast<size_t> (instance.controller.latency), 0.0f);
                channel.resize (input[0].size());
            }
        }
        // The wrapper may cross-fade into bypass over its first block.
        const float difference = largestDifference (output, expected, r.bypassed ? 2 * blockSize : 0);
        checks.expect (difference <= tolerance, std::string (r.what) + ": matches the Linux build within 1e-6",
                       "largest difference " + std::to_string (difference));
        checks.expect (finiteAndAudible (output), std::string (r.what) + ": output is finite and not silent");
    }
}

// Saved settings through the host's chunk: restored into a new instance, and
// damaged or hostile chunks (the kinds the VST3 and LV2 state tests use) that
// must neither crash the module nor leave the knob out of its range.
void checkState (Checks& checks, const plim::aaxhost::EffectDescriptor& effect, const std::string& effectId)
{
    std::vector<plim::aaxhost::Chunk> chunks;
    std::string savedText;
    {
        // Lives only in this block, so it is gone before the second instance is made; what the
        // second one restores can come only from the saved chunks.
        Instance first (effect, effectId, AAX_eStemFormat_Stereo, 2, sampleRate);
        if (! checks.expect (first.valid(), "state: instance created"))
            return;
        first.setNormalised ("plim", 0.645);
        first.prepare();
        chunks = first.saveChunks();
        savedText = first.parameterText ("plim");
    }
    std::string sizes;
    for (const auto& c : chunks)
        sizes += std::to_string (c.data.size()) + " ";
    // The last chunk must be longer than 8 bytes, the size of the packed header, because the
    // damage below rewrites bytes 4 to 7 and expects content after them.
    if (! checks.expect (! chunks.empty() && chunks.back().data.size() > 8, "state saved as chunks", sizes + "bytes"))
        return;

    const auto restoreAll = [&] (Instance& instance) {
        bool ok = true;
        // loadChunk stands left of the && so that it runs for every chunk. The other way round,
        // the first failure would skip the remaining ones.
        for (const auto& c : chunks)
            ok = instance.loadChunk (c) == AAX_SUCCESS && ok;
        return ok;
    };
    Instance second (effect, effectId, AAX_eStemFormat_Stereo, 2, sampleRate);
    const bool restored = restoreAll (second);
    second.prepare();
    // 0.0011 allows a little more than 0.1 on the knob's scale of 100: anything from about 0.644
    // to 0.646 passes, while a knob still at its default of 0.3 does not. The text must match
    // exactly.
    checks.expect (restored && std::abs (second.normalised ("plim") - 0.645) < 0.0011 && second.parameterText ("plim") == savedText,
                   "state restores the knob in a new instance", second.parameterText ("plim"));

    // A small fixed random source, so every run feeds the same chunks.
    uint32_t seed = 0x5eed;
    const auto random = [&seed] (uint32_t below) {
        // A linear congruential step with unsigned wrap-around. The low bits of such a generator
        // repeat quickly, so the result is taken from bit 8 upwards. The seed is shared by all the
        // damages through the captured reference: adding, removing or reordering one changes the
        // bytes the later ones produce.
        seed = seed * 1664525u + 1013904223u;
        return below == 0 ? 0u : (seed >> 8) % below;
    };
    const auto packed = [] (const std::string& xml) {
        // The framework's packed XML: magic number, length, text, zero byte.
        const uint32_t header[] = { 0x21324356, static_cast<uint32_t> (xml.size() + 1) };
        std::string blob (reinterpret_cast<const char*> (header), sizeof (header));
        blob += xml;
        blob += '\0';
        return std::vector<char> (blob.begin(), blob.end());
    };
    std::string nested = "<STATE>";
    for (int i = 0; i < 30000; ++i)
        nested += "<a>";
    for (int i = 0; i < 30000; ++i)
        nested += "</a>";
    // The knob's value comes after 30000 open and 30000 closed elements, so a reader meets it only
    // once it has come through the whole nest.
    nested += R"(<PARAM id="plim" value="80"/></STATE>)";

    struct Damage
    {
        const char* name;
        int tries;
        // Takes the chunk by value and returns the damaged copy, so each try starts from the
        // intact original and damages don't pile up in the bytes.
        std::function<std::vector<char> (std::vector<char>)> apply;
    };
    const std::vector<Damage> damages {
        { "flipped bits", 100, [&] (std::vector<char> c) {
             for (uint32_t n = 1 + random (4); n-- > 0;)
                 c[random (static_cast<uint32_t> (c.size()))] ^= static_cast<char> (1 << random (8));
             return c;
         } },
        { "replaced byte", 100, [&] (std::vector<char> c) {
             c[random (static_cast<uint32_t> (c.size()))] = static_cast<char> (random (256));
             return c;
         } },
        { "cut short", 100, [&] (std::vector<char> c) { return c.resize (random (static_cast<uint32_t> (c.size()))), c; } },
        { "XML length rewritten", 100, [&] (std::vector<char> c) {
             for (size_t i = 4; i < 8; ++i)
                 c[i] = static_cast<char> (random (256));
             return c;
         } },
        { "empty", 1, [] (std::vector<char>) { return std::vector<char>(); } },
        { "foreign tree", 1, [&] (std::vector<char>) { return packed (R"(<OTHER><PARAM id="plim" value="80"/></OTHER>)"); } },
        { "knob out of range", 1, [&] (std::vector<char>) { return packed (R"(<STATE><PARAM id="plim" value="1e30"/></STATE>)"); } },
        { "knob not a number", 1, [&] (std::vector<char>) { return packed (R"(<STATE><PARAM id="plim" value="nan"/></STATE>)"); } },
        { "30000 levels deep", 1, [&] (std::vector<char>) { return packed (nested); } },
    };

    // One instance takes all the damaged chunks, so an effect that builds up over several loads
    // can show as well. It starts at 0.2, away from both the default and the saved 0.645.
    Instance target (effect, effectId, AAX_eStemFormat_Stereo, 2, sampleRate);
    target.setNormalised ("plim", 0.2);
    target.prepare();
    // Every chunk the module saves is damaged in turn: the framework's own state
    // (the last) and the SDK's parameter chunk.
    for (const auto& original : chunks)
        for (const auto& damage : damages)
        {
            std::string poisoned;
            for (int attempt = 0; attempt < damage.tries; ++attempt)
            {
                // The result is ignored on purpose: the module may refuse a damaged chunk or
                // accept what it can read from it. What counts is the state of the knob
                // afterwards.
                target.loadChunk ({ original.id, damage.apply (original.data) });
                const double value = target.normalised ("plim");
                const auto text = target.parameterText ("plim");
                // The order of the tests protects stoi, which throws on text that isn't a number:
                // it is reached only with one to three digits. "100" passes, "101" is above the
                // range, "-5" fails on its sign and "1000" on its length.
                const bool numeric = ! text.empty() && text.size() < 4 && text.find_first_not_of ("0123456789") == std::string::npos
                                     && std::stoi (text) <= 100;
                if (! std::isfinite (value) || value < 0.0 || value > 1.0 || ! numeric)
                    poisoned = std::to_string (value) + " \"" + text + "\"";
            }
            // 4 * 512 = 2048 samples of a constant 0.25 on both channels, run once after all tries
            // of a damage, to see whether a bad value has reached the processing.
            std::vector<std::vector<float>> audio (2, std::vector<float> (4 * blockSize, 0.25f));
            target.run (audio, blockSize);
            const auto id = plim::aaxhost::fourCharCode (static_cast<AAX_CPropertyValue> (original.id));
            checks.expect (poisoned.empty() && finiteAndAudible (audio),
                           "damaged '" + id + "' chunk, " + damage.name + ": knob in range, audio finite",
                           poisoned.empty() ? std::to_string (damage.tries) + " tries" : poisoned);
        }
    // Restores the undamaged chunks into the instance that took all the damage, so this also shows
    // that no earlier load left it unable to accept a good state.
    restoreAll (target);
    checks.expect (std::abs (target.normalised ("plim") - 0.645) < 0.0011, "an intact chunk still restores afterwards",
                   target.parameterText ("plim"));
}

// Runs the host's message loop for a while, waking the editor as hosts do.
void pump (AAX_IACFEffectGUI* gui, int milliseconds)
{
    // Messages and TimerWakeup run on this thread, the one that makes the window. Empties the
    // queue, wakes the editor, then sleeps 15 ms, so 2000 ms give at most about 133 wake-ups.
    // `gui` may be null, which checkEditor uses once the editor is released. The time is tested
    // between rounds only, so a slow handler can stretch the wait.
    const auto end = GetTickCount64() + static_cast<ULONGLONG> (milliseconds);
    while (GetTickCount64() < end)
    {
        MSG message;
        while (PeekMessageA (&message, nullptr, 0, 0, PM_REMOVE))
        {
            TranslateMessage (&message);
            DispatchMessageA (&message);
        }
        if (gui != nullptr)
            gui->TimerWakeup();
        Sleep (15);
    }
}

// What the screen shows of the window's client area, read back through GDI.
std::vector<uint32_t> capture (HWND window, int& width, int& height)
{
    // Copies from the screen and not from the window's own device context, so it sees what was
    // really shown, however it was drawn. The window therefore has to be visible and uncovered,
    // and another window on top would be captured in its place.
    RECT client {};
    GetClientRect (window, &client);
    width = client.right;
    height = client.bottom;
    POINT origin { 0, 0 };
    ClientToScreen (window, &origin);
    HDC screen = GetDC (nullptr);
    HDC memory = CreateCompatibleDC (screen);
    HBITMAP bitmap = CreateCompatibleBitmap (screen, width, height);
    auto* old = SelectObject (memory, bitmap);
    BitBlt (memory, 0, 0, width, height, screen, origin.x, origin.y, SRCCOPY);
    // GetDIBits requires that the bitmap isn't selected into a device context, so the old one goes
    // back first. DeleteObject below depends on it too.
    SelectObject (memory, old);
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top row first
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // At 32 bits per pixel the rows need no padding, so width * height values hold the picture
    // exactly.
    std::vector<uint32_t> pixels (static_cast<size_t> (width * height));
    GetDIBits (memory, bitmap, 0, static_cast<UINT> (height), pixels.data(), &info, DIB_RGB_COLORS);
    DeleteObject (bitmap);
    DeleteDC (memory);
    ReleaseDC (nullptr, screen);
    for (auto& pixel : pixels)
        pixel &= 0xffffffu;
    return pixels;
}

// The editor in a view container on a window of the host's own: opened, shown
// with its art, repainted when the knob moves, and closed again.
void checkEditor (Checks& checks, const plim::aaxhost::EffectDescriptor& effect, const std::string& effectId)
{
    const auto create = effect.procs.find (kAAX_ProcPtrID_Create_EffectGUI);
    if (! checks.expect (create != effect.procs.end(), "the effect gives its editor factory"))
        return;
    Instance instance (effect, effectId, AAX_eStemFormat_Stereo, 2, sampleRate);
    instance.prepare();

    WNDCLASSA windowClass {};
    // The window has no behaviour of its own, and its black background gives a single colour where
    // nothing is painted, far below the colour count asked for later.
    windowClass.lpfnWndProc = DefWindowProcA;
    windowClass.hInstance = GetModuleHandleA (nullptr);
    windowClass.lpszClassName = "PlimAaxHostWindow";
    windowClass.hbrBackground = static_cast<HBRUSH> (GetStockObject (BLACK_BRUSH));
    RegisterClassA (&windowClass);
    // A popup without a border, so its client area is the whole window and the size set from the
    // editor's view is the size that capture reads.
    HWND window = CreateWindowExA (0, windowClass.lpszClassName, "Plim", WS_POPUP | WS_VISIBLE, 40, 40, 560, 420, nullptr, nullptr,
                                   windowClass.hInstance, nullptr);
    plim::aaxhost::ViewContainer container (window);

    // The factory was stored as a plain pointer in the description, so it is cast back to its
    // function type here. The object it makes is asked for the editor interface, and `gui` stays
    // null if it has none.
    IACFUnknown* made = reinterpret_cast<AAXCreateObjectProc> (create->second)();
    AAX_IACFEffectGUI* gui = nullptr;
    if (made != nullptr)
        made->QueryInterface (IID_IAAXEffectGUIV1, reinterpret_cast<void**> (&gui));
    if (! checks.expect (gui != nullptr && gui->Initialize (&instance.controller) == AAX_SUCCESS, "editor created and initialised"))
    {
        DestroyWindow (window);
        return;
    }
    gui->SetViewContainer (&container);
    AAX_Point size { 0.0f, 0.0f };
    gui->GetViewSize (&size);
    // The editor names its size only after it has its container, so the window is fitted now. The
    // zeros for the position are ignored because of SWP_NOMOVE.
    SetWindowPos (window, nullptr, 0, 0, static_cast<int> (size.horz), static_cast<int> (size.vert), SWP_NOMOVE | SWP_NOZORDER);
    pump (gui, 2000);
    // The proportions must be exactly 4 to 3, compared in whole numbers without division: 560 * 3
    // = 1680 = 420 * 4. A larger editor passes if it keeps them.
    checks.expect (size.horz >= 560 && size.vert >= 420 && static_cast<int> (size.horz) * 3 == static_cast<int> (size.vert) * 4,
                   "editor size fits the 560x420 canvas", std::to_string (static_cast<int> (size.horz)) + "x" + std::to_string (static_cast<int> (size.vert)));

    // The full face is drawn from bitmap layers with thousands of shades; the
    // reduced face's vector knob and light have a few hundred at most.
    int width = 0, height = 0;
    const auto picture = capture (window, width, height);
    const std::set<uint32_t> colours (picture.begin(), picture.end());
    checks.expect (colours.size() > 3000, "editor paints its art in the host's window", std::to_string (colours.size()) + " colours");

    instance.setNormalised ("plim", 1.0);
    // The host tells the editor that the value has changed, then pumps messages so that it can
    // repaint before the second capture.
    gui->ParameterUpdated ("plim");
    pump (gui, 1500);
    int changed = 0;
    const auto after = capture (window, width, height);
    for (size_t i = 0; i < std::min (picture.size(), after.size()); ++i)
        changed += picture[i] != after[i] ? 1 : 0;
    // More than 0.5% of the pixels must differ: at 560x420 that is 235200 / 200 = 1176, so a few
    // stray pixels don't pass for a moved knob.
    checks.expect (changed > width * height / 200, "editor repaints when the knob moves", std::to_string (changed) + " pixels changed");

    // The editor leaves its container first, then is uninitialised and released. After Release
    // `gui` must not be used, hence the null in the pump, which lets messages still in the queue
    // be handled while the window exists.
    gui->SetViewContainer (nullptr);
    gui->Uninitialize();
    const auto references = gui->Release();
    pump (nullptr, 300);
    DestroyWindow (window);
    // The SDK's wrapper lets go of the view container without releasing it
    // (the host owns it), so only the editor's own count is the module's to keep.
    checks.expect (references == 0, "editor closed and released", std::to_string (references) + " references left");
}

void checkInstances (Checks& checks, const plim::aaxhost::EffectDescriptor& effect, const std::string& effectId,
                     const std::string& expectedFile, const std::string& folder)
{
    struct Track
    {
        const char* name;
        AAX_EStemFormat stem;
        int channels;
    };
    for (const Track track : { Track { "mono", AAX_eStemFormat_Mono, 1 }, Track { "stereo", AAX_eStemFormat_Stereo, 2 } })
    {
        const std::string what = track.name;
        Instance instance (effect, effectId, track.stem, track.channels, sampleRate);
        if (! checks.expect (instance.valid(), what + " instance created and initialised"))
            continue;
        instance.prepare();
        // The latency is read from the controller after prepare. checkProcessing uses the same
        // field to line up the bypassed output.
        checks.expect (instance.controller.latency == 72, what + ": latency 72 samples at 48 kHz", std::to_string (instance.controller.latency));
        if (track.channels == 2)
        {
            checkParameters (checks, instance, expectedFile);
            checkStrings (checks, instance);
        }
        auto audio = readWav (reference (folder, "demo-input.wav"));
        // Keeps the first channel for the mono instance. If the demo couldn't be read this makes
        // empty channels, and finiteAndAudible then fails the check.
        audio.resize (static_cast<size_t> (track.channels));
        instance.run (audio, blockSize);
        checks.expect (finiteAndAudible (audio), what + ": processes the demo");
    }
    checkProcessing (checks, effect, effectId, folder);
    checkState (checks, effect, effectId);
    checkEditor (checks, effect, effectId);
}

void checkEntryPoints (Checks& checks, const std::string& bundle, const std::string& expectedDescription, const std::string& folder)
{
    const auto modulePath = bundle + "\\Contents\\x64\\Plim.aaxplugin";
    // From here to FreeLibrary the order matters: look up the entry points, start up, register,
    // use the effect, shut down, unload. The pointers in the description lead into the module and
    // must not be called once it is unloaded.
    HMODULE module = LoadLibraryA (modulePath.c_str());
    if (! checks.expect (module != nullptr, "module loads", modulePath))
        return;

    const auto entry = [&] (const char* name) { return reinterpret_cast<void*> (GetProcAddress (module, name)); };
    bool all = true;
    for (const char* name : { "ACFRegisterPlugin", "ACFRegisterComponent", "ACFGetClassFactory", "ACFCanUnloadNow",
                              "ACFStartup", "ACFShutdown", "ACFGetSDKVersion" })
        all = checks.expect (entry (name) != nullptr, std::string ("entry point ") + name) && all;
    if (! all)
    {
        FreeLibrary (module);
        return;
    }

    acfUInt64 version = 0;
    const auto versionResult = reinterpret_cast<VersionCall> (entry ("ACFGetSDKVersion")) (&version);
    // The SDK's version in the upper half, its revision in the lower.
    const auto built = (static_cast<acfUInt64> (AAX_SDK_VERSION) << 32) + static_cast<acfUInt64> (AAX_SDK_CURRENT_REVISION);
    // Compares the full 64 bits, then prints the halves apart: version 2 with revision 5 is 2 *
    // 2^32 + 5, which the shift and the mask turn back into 2 and 5.
    checks.expect (versionResult == ACF_OK && version == built, "SDK version of the headers it was built with",
                   std::to_string (version >> 32) + ", revision " + std::to_string (version & 0xffffffffu));

    NoInterfacesHost host;
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFStartup")) (&host) == ACF_OK, "ACFStartup");

    void* definition = nullptr;
    const auto registered = reinterpret_cast<RegisterPluginCall> (entry ("ACFRegisterPlugin")) (&host, &definition);
    // Both parts must hold: an error code, and `definition` still null, so that the module hands
    // out nothing half made. The same variable is used for the real registration next.
    checks.expect (registered != ACF_OK && definition == nullptr, "registration with a host that offers nothing fails cleanly",
                   "result " + std::to_string (registered));

    // Owns the collection, effects and components the module fills in. `effect` below refers into
    // it, so it has to outlive the instances made from that effect.
    plim::aaxhost::DescriptionHost describing;
    const auto describedResult = reinterpret_cast<RegisterPluginCall> (entry ("ACFRegisterPlugin")) (&describing, &definition);
    const auto* collection = describing.collection();
    // Compared as IACFUnknown pointers, because `definition` is a void pointer without a type, and
    // it is that base's address the cast below relies on.
    checks.expect (describedResult == ACF_OK && collection != nullptr && definition == static_cast<const IACFUnknown*> (collection),
                   "registration hands back the host's collection", "result " + std::to_string (describedResult));
    if (definition != nullptr)
        static_cast<IACFUnknown*> (definition)->Release();
    const auto described = describing.describe();
    std::printf ("%s", described.c_str());
    checkDescription (checks, described, expectedDescription);
    if (collection != nullptr && collection->effect != nullptr)
    {
        const auto& effect = *collection->effect;
        checks.expect (effect.procs.count (kAAX_ProcPtrID_Create_EffectParameters) == 1, "the effect gives its parameters factory");
        bool contextsAlike = ! effect.components.empty();
        // processProcs[0] is read only after the size has been found to be 1. The field maps are
        // compared with the first component's by index and kind, so all components must describe
        // the same context layout.
        for (const auto* component : effect.components)
            contextsAlike = contextsAlike && component->processProcs.size() == 1 && component->processProcs[0].process != nullptr
                            && component->fields == effect.components.front()->fields;
        checks.expect (contextsAlike, "each component has one native process procedure and the same context fields",
                       std::to_string (effect.components.empty() ? 0 : effect.components.front()->fields.size()) + " fields");
        checkInstances (checks, effect, collection->effectId, expectedDescription, folder);
    }

    // The instances and the editor are gone by now, as they were locals of the functions called
    // above, so the module must report that nothing is in use.
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFCanUnloadNow")) (&host) == ACF_OK, "ACFCanUnloadNow: nothing held");
    checks.expect (reinterpret_cast<HostCall> (entry ("ACFShutdown")) (&host) == ACF_OK, "ACFShutdown");
    // Counted after ACFShutdown, the module's last chance to release what it took in ACFStartup or
    // registration.
    checks.expect (host.references == 1, "the module keeps no reference to the host", std::to_string (host.references));
    checks.expect (FreeLibrary (module) != 0, "module unloads");
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 3)
    {
        std::fputs ("usage: plim-aax-host PLIM.AAXPLUGIN DESCRIBE.TXT\n", stderr);
        return 2;
    }
    Checks checks;
    checkBundle (checks, argv[1]);
    const std::string describe = argv[2];
    // The reference recordings are looked for beside DESCRIBE: the text before its last backslash
    // is the folder, so C:\ref\describe.txt gives C:\ref, and reference() puts the backslash back.
    checkEntryPoints (checks, argv[1], describe, describe.substr (0, describe.find_last_of ('\\')));
    return checks.finish();
}
