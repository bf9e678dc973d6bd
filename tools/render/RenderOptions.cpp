/*
 * Turns the argument list into a ParsedCommand in one left-to-right pass. Flags and valued options
 * are written into the result's options as they are met, and whatever is left over is collected as
 * file names, which are counted and resolved only after the loop. The helpers report a problem as
 * a message, where an empty string means success, and the first problem ends the parse. Nothing
 * here touches the files themselves.
 */
#include "RenderOptions.h"

#include "tools/common/KnobText.h"
#include "tools/common/ParseNumber.h"

#include <cmath>
#include <utility>

namespace plim
{
namespace
{
    // Starts from a fresh ParsedCommand, so options read before the problem are dropped.
    ParsedCommand failure (const juce::String& message)
    {
        ParsedCommand result;
        result.action = ParsedCommand::Action::error;
        result.error = message;
        return result;
    }
} // namespace

namespace
{
    // The options that take no value; false when arg is none of them.
    bool readFlag (const juce::String& arg, ParsedCommand& result)
    {
        auto& o = result.options;
        // Each spelling points at the field it sets in the caller's result, so a repeated flag
        // changes nothing and a new flag needs just one more entry.
        const std::pair<const char*, bool*> flags[] = { { "--demo", &o.demo }, { "--bypass", &o.bypass }, { "--keep-latency", &o.keepLatency }, { "--force", &o.force }, { "--quiet", &o.quiet }, { "-q", &o.quiet } };
        for (const auto& [name, flag] : flags)
            if (arg == name)
            {
                *flag = true;
                return true;
            }

        if (arg != "--describe")
            return false;
        // Parsing goes on after this, so a bad argument later in the line still turns the command
        // into an error.
        result.action = ParsedCommand::Action::describe;
        return true;
    }

    // --plim's value (text is null when the command line ends); the problem, if any.
    juce::String readKnob (const juce::String* text, RenderOptions& options)
    {
        double value = 0.0;
        if (text == nullptr)
            return "--plim needs a value from " + knobRangeText();
        // The text is dereferenced here, so the null test has to come first.
        if (! parseNumber (*text, value) || ! isKnobValue (value))
            return "--plim value '" + *text + "' is out of range (" + knobRangeText() + ")";
        options.knob = static_cast<float> (value);
        return {};
    }

    juce::String readBlockSize (const juce::String* text, RenderOptions& options)
    {
        double value = 0.0;
        if (text == nullptr)
            return "--block needs a size in samples";
        // The floor comparison rejects fractions such as 512.5, and also NaN, which is unequal to
        // itself. With the range test passed too, the cast below is exact.
        if (! parseNumber (*text, value) || value != std::floor (value) || value < minBlockSize || value > maxBlockSize)
            return "--block size '" + *text + "' is out of range (" + juce::String (minBlockSize) + " to "
                   + juce::String (maxBlockSize) + " samples)";
        options.blockSize = static_cast<int> (value);
        return {};
    }

    // The input and output files from what is left of the command line.
    ParsedCommand withFiles (ParsedCommand result, const juce::StringArray& positional, const juce::File& workingDirectory)
    {
        const int wanted = result.options.demo ? 1 : 2;
        if (positional.size() != wanted)
            return failure (result.options.demo ? "expected one output file after --demo (see --help)"
                                                : "expected an input and an output file (see --help)");

        if (! result.options.demo)
            result.options.input = workingDirectory.getChildFile (positional[0]);
        // The output is the last name: index 0 with --demo, index 1 after an input. getChildFile
        // returns an absolute path unchanged.
        result.options.output = workingDirectory.getChildFile (positional[wanted - 1]);
        return result;
    }
} // namespace

ParsedCommand parseCommandLine (const juce::StringArray& args, const juce::File& workingDirectory)
{
    ParsedCommand result;
    result.action = ParsedCommand::Action::render;
    juce::StringArray positional;

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        // The next argument as this option's value, or null at the end of the line.
        const auto value = [&]() -> const juce::String* { return i + 1 < args.size() ? &args.getReference (++i) : nullptr; };

        // Takes effect at once: later arguments are not looked at, but an earlier bad one has
        // already returned its error.
        if (arg == "--help" || arg == "-h")
            return { ParsedCommand::Action::help, {}, {} };
        if (arg == "--version")
            return { ParsedCommand::Action::version, {}, {} };

        if (readFlag (arg, result))
            continue;

        juce::String problem;
        // value() advances i, so it may be called just once per option. It takes the next argument
        // whatever it looks like, which lets "--plim -3" reach readKnob instead of being refused
        // as an unknown option. A lone "-" counts as a file name.
        if (arg == "--plim")
            problem = readKnob (value(), result.options);
        else if (arg == "--block")
            problem = readBlockSize (value(), result.options);
        else if (arg.startsWith ("-") && arg != "-")
            problem = "unknown option '" + arg + "' (see --help)";
        else
            positional.add (arg);

        if (problem.isNotEmpty())
            return failure (problem);
    }

    // Leaves before the file count, so --describe needs no files and ignores any that are given.
    if (result.action == ParsedCommand::Action::describe)
        return result;

    return withFiles (std::move (result), positional, workingDirectory);
}

juce::String usageText()
{
    // The leading juce::String makes each + a string concatenation. The 512 below is plain text,
    // not taken from RenderOptions::blockSize, so the two have to be changed together.
    return juce::String ("Usage: plim-render [options] INPUT OUTPUT\n"
                         "       plim-render [options] --demo OUTPUT\n"
                         "       plim-render --describe\n"
                         "\n"
                         "Runs Plim over an audio file (WAV, AIFF or FLAC; mono or stereo) and writes\n"
                         "a WAV file at the input's bit depth.\n"
                         "\n"
                         "Options:\n")
           + "  --plim VALUE     the knob, " + knobRangeText() + " (default " + knobDefaultText() + ")\n"
           + "  --block N        host block size in samples (default 512)\n"
             "  --bypass         run the host's bypass path instead of the processor\n"
             "  --keep-latency   keep the plug-in's latency at the start of the output\n"
             "                   (by default the output lines up with the input)\n"
             "  --demo           render the built-in snare demo instead of INPUT\n"
             "  --describe       print what the plug-in declares to an AAX host\n"
             "  --force          overwrite an existing OUTPUT\n"
             "  --quiet          print nothing but errors\n"
             "  --help           show this text\n"
             "  --version        show the version\n";
}
} // namespace plim
