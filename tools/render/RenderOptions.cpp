#include "RenderOptions.h"

#include "tools/common/KnobText.h"
#include "tools/common/ParseNumber.h"

#include <cmath>

namespace plim
{
namespace
{
    ParsedCommand failure (const juce::String& message)
    {
        ParsedCommand result;
        result.action = ParsedCommand::Action::error;
        result.error = message;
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
        auto takeValue = [&] (juce::String& value) {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };

        if (arg == "--help" || arg == "-h")
            return { ParsedCommand::Action::help, {}, {} };
        if (arg == "--version")
            return { ParsedCommand::Action::version, {}, {} };

        if (arg == "--describe")
            result.action = ParsedCommand::Action::describe;
        else if (arg == "--demo")
            result.options.demo = true;
        else if (arg == "--bypass")
            result.options.bypass = true;
        else if (arg == "--keep-latency")
            result.options.keepLatency = true;
        else if (arg == "--force")
            result.options.force = true;
        else if (arg == "--quiet" || arg == "-q")
            result.options.quiet = true;
        else if (arg == "--plim")
        {
            juce::String text;
            double value = 0.0;
            if (! takeValue (text))
                return failure ("--plim needs a value from " + knobRangeText());
            if (! parseNumber (text, value) || ! isKnobValue (value))
                return failure ("--plim value '" + text + "' is out of range (" + knobRangeText() + ")");
            result.options.knob = static_cast<float> (value);
        }
        else if (arg == "--block")
        {
            juce::String text;
            double value = 0.0;
            if (! takeValue (text))
                return failure ("--block needs a size in samples");
            if (! parseNumber (text, value) || value != std::floor (value)
                || value < minBlockSize || value > maxBlockSize)
                return failure ("--block size '" + text + "' is out of range (" + juce::String (minBlockSize)
                                + " to " + juce::String (maxBlockSize) + " samples)");
            result.options.blockSize = static_cast<int> (value);
        }
        else if (arg.startsWith ("-") && arg != "-")
            return failure ("unknown option '" + arg + "' (see --help)");
        else
            positional.add (arg);
    }

    if (result.action == ParsedCommand::Action::describe)
        return result;

    const int wanted = result.options.demo ? 1 : 2;
    if (positional.size() != wanted)
        return failure (result.options.demo ? "expected one output file after --demo (see --help)"
                                            : "expected an input and an output file (see --help)");

    if (! result.options.demo)
        result.options.input = workingDirectory.getChildFile (positional[0]);
    result.options.output = workingDirectory.getChildFile (positional[wanted - 1]);
    return result;
}

juce::String usageText()
{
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
