#include "SnapshotOptions.h"

#include "tools/common/ParseNumber.h"

#include <cmath>

namespace
{
using plim::parseNumber;

// "0.3" is one hit; "-4:0.5:0" hits from -4 s to 0 s every 0.5 s.
bool parseHits (const juce::String& text, std::vector<double>& hits)
{
    for (const auto& item : juce::StringArray::fromTokens (text, ",", ""))
    {
        const auto parts = juce::StringArray::fromTokens (item, ":", "");
        double from = 0.0, every = 0.0, to = 0.0;

        if (parts.size() == 1 && parseNumber (parts[0], from))
        {
            hits.push_back (from);
        }
        else if (parts.size() == 3 && parseNumber (parts[0], from) && parseNumber (parts[1], every)
                 && parseNumber (parts[2], to) && every > 0.0 && to >= from && (to - from) / every < 10000.0)
        {
            for (double t = from; t <= to + 1e-9; t += every)
                hits.push_back (t);
        }
        else
        {
            return false;
        }
    }

    return true;
}

bool parseSize (const juce::String& text, int& width, int& height)
{
    const auto parts = juce::StringArray::fromTokens (text, "x", "");
    double w = 0.0, h = 0.0;

    if (parts.size() != 2 || ! parseNumber (parts[0], w) || ! parseNumber (parts[1], h))
        return false;

    width = (int) w;
    height = (int) h;
    return width >= 1 && height >= 1 && width <= 20000 && height <= 20000;
}
}

const char* snapshotUsage()
{
    return "usage: plim-snapshot [options] OUTPUT.png\n"
           "  --size WxH        window size in pixels (840x630; 560x420 to 20000x20000)\n"
           "  --scale S         physical pixels per window pixel, 0.5 to 4 (1)\n"
           "  --plim V          the Plim knob, 0 to 100 (30); --knob is the same\n"
           "  --hits LIST       snare hits in seconds: 0.2,0.5 or FROM:EVERY:TO (none)\n"
           "  --hit-level DBFS  peak of each hit, -60 to 0 (-6)\n"
           "  --at T            moment of the picture in seconds (0)\n"
           "  --reduced         the face as it looks without its scene art\n"
           "  --drag            the pointer holds the bell (its value tag shows)\n";
}

bool parseSnapshotOptions (const juce::StringArray& args, SnapshotOptions& options, juce::String& error)
{
    for (int i = 0; i < args.size(); ++i)
    {
        const auto& arg = args[i];
        const bool hasValue = i + 1 < args.size();
        double number = 0.0;

        const auto numberArg = [&] (double low, double high) {
            if (! hasValue || ! parseNumber (args[i + 1], number) || number < low || number > high)
            {
                error = arg + " needs a number from " + juce::String (low) + " to " + juce::String (high);
                return false;
            }

            ++i;
            return true;
        };

        if (arg == "--size")
        {
            if (! hasValue || ! parseSize (args[++i], options.width, options.height)
                || options.width < 560 || options.height < 420)
            {
                error = "--size needs WIDTHxHEIGHT, at least 560x420 and at most 20000x20000";
                return false;
            }
        }
        else if (arg == "--scale")
        {
            if (! numberArg (0.5, 4.0))
                return false;

            options.pixelScale = (float) number;
        }
        else if (arg == "--plim" || arg == "--knob")
        {
            if (! numberArg (0.0, 100.0))
                return false;

            options.knob = (float) number;
        }
        else if (arg == "--hit-level")
        {
            if (! numberArg (-60.0, 0.0))
                return false;

            options.hitDbfs = (float) number;
        }
        else if (arg == "--at")
        {
            if (! numberArg (-60.0, 60.0))
                return false;

            options.at = number;
        }
        else if (arg == "--hits")
        {
            if (! hasValue || ! parseHits (args[++i], options.hits))
            {
                error = "--hits needs a list such as 0,0.5 or -4:0.5:0";
                return false;
            }
        }
        else if (arg == "--reduced")
        {
            options.reduced = true;
        }
        else if (arg == "--drag")
        {
            options.dragging = true;
        }
        else if (arg.startsWith ("-") && arg != "-")
        {
            error = "unknown option " + arg;
            return false;
        }
        else if (options.output != juce::File())
        {
            error = "only one output file, please";
            return false;
        }
        else
        {
            options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        }
    }

    if (options.output == juce::File())
    {
        error = "no output file";
        return false;
    }

    return true;
}
