// plim-render: runs Plim over audio files without a host.

#include "Render.h"
#include "plugin/AaxDescription.h"
#include "RenderOptions.h"

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace
{
// The signal handler can take no argument, so the flag is global; the render gets its address and
// polls it.
std::atomic<bool> interrupted { false };

// Does nothing but set the flag, because very little else is allowed inside a signal handler. The
// render notices it at its next block and cleans up.
extern "C" void onSignal (int)
{
    interrupted.store (true);
}

void drawProgress (double fraction)
{
    constexpr int width = 40;
    // Rounds to the nearest cell, so 0.5 fills 20 of 40. The clamp keeps both field widths from
    // going negative, and the row of hash signs below must be as long as width.
    const int filled = juce::jlimit (0, width, static_cast<int> (fraction * width + 0.5));
    std::fprintf (stderr, "\r[%.*s%*s] %3d%%", filled, "########################################", width - filled, "",
                  static_cast<int> (fraction * 100.0 + 0.5));
    std::fflush (stderr);
}

// Returns the exit status for errors, so a caller can print and leave in one statement.
int fail (const juce::String& message)
{
    std::fprintf (stderr, "plim-render: %s\n", message.toRawUTF8());
    return 2;
}
} // namespace

namespace
{
int run (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    const auto command = plim::parseCommandLine (args, juce::File::getCurrentWorkingDirectory());
    switch (command.action)
    {
        case plim::ParsedCommand::Action::error:
            return fail (command.error);
        case plim::ParsedCommand::Action::help:
            std::fputs (plim::usageText().toRawUTF8(), stdout);
            return 0;
        case plim::ParsedCommand::Action::version:
            std::printf ("plim-render %s (%s by %s)\n", JucePlugin_VersionString, JucePlugin_Name, JucePlugin_Manufacturer);
            return 0;
        case plim::ParsedCommand::Action::describe:
        {
            const juce::ScopedJuceInitialiser_GUI juceInit;
            plim::aax::Collection collection;
            if (plim::aax::getEffectDescriptions (&collection) != plim::aax::success)
                return fail ("the plug-in could not describe itself");
            std::fputs (plim::aax::describeCollection (collection).toRawUTF8(), stdout);
            return 0;
        }
        case plim::ParsedCommand::Action::render:
            break;
    }

    const juce::ScopedJuceInitialiser_GUI juceInit;
    // Installed only for a render; the commands handled above keep the default response to these
    // signals.
    std::signal (SIGINT, onSignal);
    std::signal (SIGTERM, onSignal);

    const bool showProgress = ! command.options.quiet && ::isatty (STDERR_FILENO) == 1;
    plim::ProgressCallback progress;
    // Left empty otherwise, which the render takes as no progress wanted.
    if (showProgress)
        progress = drawProgress;

    const auto result = plim::render (command.options, progress, &interrupted);
    // Wipes the bar, which ends without a newline, so that messages start on a clean line.
    if (showProgress)
        std::fputs ("\r\033[K", stderr);
    // Printed before the outcome is tested, because a cancelled render carries warnings too.
    for (const auto& warning : result.warnings)
        std::fprintf (stderr, "plim-render: warning: %s\n", warning.toRawUTF8());

    // The comma prints the message first and then yields 130, the shell's usual status for an
    // interrupt: 128 plus signal 2.
    if (! result.ok)
        return result.cancelled ? (fail (result.error), 130) : fail (result.error);

    if (! command.options.quiet)
        std::fputs (plim::formatReport (result.report).toRawUTF8(), stdout);
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // The render catches its own; this is for the little around it.
    try
    {
        return run (argc, argv);
    }
    catch (const std::bad_alloc&)
    {
        std::fputs ("plim-render: out of memory\n", stderr);
        return 2;
    }
}
