/*
 * Turns the argument list into a SnapshotOptions, or into false and one error message. An
 * OptionReader walks the arguments with a shared index: an option that takes a value moves the
 * index past it, so the walk goes on at the next option name or output path. Values go straight
 * into the caller's options as they are read, so after a failure those options may be partly
 * filled.
 */
#include "SnapshotOptions.h"

#include "tools/common/KnobText.h"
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

        // A step of zero would never carry the loop below to its end, so it is refused, as is an
        // end before the start. Hits are appended, so a second --hits adds to the first.
        if (parts.size() == 1 && parseNumber (parts[0], from))
        {
            hits.push_back (from);
        }
        else if (parts.size() == 3 && parseNumber (parts[0], from) && parseNumber (parts[1], every)
                 && parseNumber (parts[2], to) && every > 0.0 && to >= from && (to - from) / every < 10000.0)
        {
            // The small tolerance keeps the last hit when rounding overshoots: in 0:0.1:0.3 the
            // third sum is slightly above 0.3 and would otherwise be dropped. The range -4:0.5:0
            // gives nine hits.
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

juce::String snapshotUsage()
{
    // The knob's range and default are taken from shared code; the other limits and defaults are
    // typed here and must be kept in step with OptionReader and SnapshotOptions.
    return juce::String ("usage: plim-snapshot [options] OUTPUT.png\n"
                         "  --size WxH        window size in pixels (840x630; 560x420 to 20000x20000)\n"
                         "  --scale S         physical pixels per window pixel, 0.5 to 4 (1)\n")
           + "  --plim V          the Plim knob, " + plim::knobRangeText() + " (" + plim::knobDefaultText()
           + "); --knob is the same\n"
           + "  --hits LIST       snare hits in seconds: 0.2,0.5 or FROM:EVERY:TO (none)\n"
             "  --hit-level DBFS  peak of each hit, -60 to 0 (-6)\n"
             "  --at T            moment of the picture in seconds (0)\n"
             "  --reduced         the face as it looks without its scene art\n"
             "  --drag            the pointer holds the bell (its value tag shows)\n";
}

namespace
{
// The command line, one argument at a time; a failure leaves its message in error.
class OptionReader
{
public:
    OptionReader (const juce::StringArray& a, SnapshotOptions& o, juce::String& e) : args (a), options (o), error (e) {}

    bool readAll()
    {
        for (i = 0; i < args.size(); ++i)
            if (! readOne (args[i]))
                return false;

        if (options.output == juce::File())
            return fail ("no output file");

        return true;
    }

private:
    bool readOne (const juce::String& arg)
    {
        if (arg == "--size")
            return readSize();
        if (arg == "--scale")
            return readNumber (0.5, 4.0, [this] (double v) { options.pixelScale = (float) v; });
        if (arg == "--plim" || arg == "--knob")
            return readNumber (plim::knob::minimum, plim::knob::maximum, [this] (double v) { options.knob = (float) v; });
        if (arg == "--hit-level")
            return readNumber (-60.0, 0.0, [this] (double v) { options.hitDbfs = (float) v; });
        if (arg == "--at")
            return readNumber (-60.0, 60.0, [this] (double v) { options.at = v; });
        // hasValue comes first so that the index does not step past the last argument; fail
        // returns false, so the whole expression does too.
        if (arg == "--hits")
            return (hasValue() && parseHits (args[++i], options.hits)) || fail ("--hits needs a list such as 0,0.5 or -4:0.5:0");
        if (arg == "--reduced" || arg == "--drag")
        {
            (arg == "--reduced" ? options.reduced : options.dragging) = true;
            return true;
        }
        // A negative value that follows its option does not reach this test, because the option
        // has consumed it. A lone - is taken as a file name.
        if (arg.startsWith ("-") && arg != "-")
            return fail ("unknown option " + arg);
        return readOutput (arg);
    }

    bool hasValue() const { return i + 1 < args.size(); }

    bool readSize()
    {
        if (hasValue() && parseSize (args[++i], options.width, options.height) && options.width >= 560 && options.height >= 420)
            return true;

        return fail ("--size needs WIDTHxHEIGHT, at least 560x420 and at most 20000x20000");
    }

    template <typename Store>
    bool readNumber (double low, double high, Store store)
    {
        double number = 0.0;

        // The value is only peeked at, so that args[i] still names the option in the message; the
        // index moves on once the number is accepted.
        if (! hasValue() || ! parseNumber (args[i + 1], number) || number < low || number > high)
            return fail (args[i] + " needs a number from " + juce::String (low) + " to " + juce::String (high));

        ++i;
        store (number);
        return true;
    }

    bool readOutput (const juce::String& arg)
    {
        // A default File marks that no output has been named yet, which is also how readAll
        // notices a missing one.
        if (options.output != juce::File())
            return fail ("only one output file, please");

        options.output = juce::File::getCurrentWorkingDirectory().getChildFile (arg);
        return true;
    }

    bool fail (const juce::String& message)
    {
        error = message;
        return false;
    }

    const juce::StringArray& args;
    SnapshotOptions& options;
    juce::String& error;
    int i = 0;
};
} // namespace

bool parseSnapshotOptions (const juce::StringArray& args, SnapshotOptions& options, juce::String& error)
{
    return OptionReader (args, options, error).readAll();
}
