// plim-snapshot: renders Plim's face offscreen to a PNG, after a scripted snare input.

#include "SnapshotOptions.h"
#include "SnapshotScript.h"

#include <cstdio>

// Turns the command line into options, has them rendered to an image and writes that image as a
// PNG, with the outcome in the exit code: 0 for success or help, 2 for a bad command line, 1 when
// the picture cannot be written.
int main (int argc, char** argv)
{
    juce::StringArray args;

    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.contains ("--help") || args.contains ("-h"))
    {
        std::fputs (snapshotUsage().toRawUTF8(), stdout);
        return 0;
    }

    SnapshotOptions options;
    juce::String error;

    if (! parseSnapshotOptions (args, options, error))
    {
        std::fprintf (stderr, "plim-snapshot: %s\n%s", error.toRawUTF8(), snapshotUsage().toRawUTF8());
        return 2;
    }

    const juce::ScopedJuceInitialiser_GUI juce;
    const auto image = renderSnapshot (options);

    // FileOutputStream appends to an existing file, so an old picture has to go first or the new
    // PNG would land behind it.
    options.output.deleteFile();
    juce::FileOutputStream out (options.output);
    juce::PNGImageFormat png;

    if (! out.openedOk() || ! png.writeImageToStream (image, out))
    {
        std::fprintf (stderr, "plim-snapshot: cannot write %s\n", options.output.getFullPathName().toRawUTF8());
        return 1;
    }

    out.flush();
    std::printf ("%s: %d x %d\n", options.output.getFullPathName().toRawUTF8(), image.getWidth(), image.getHeight());
    return 0;
}
