#pragma once

#include <JuceHeader.h>

#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace plim::testing
{
// Starts args[0] with stdout and stderr to log, optionally under an
// address-space limit. Returns its process id, or -1.
inline pid_t startProgram (const juce::StringArray& args, const juce::File& log, rlim_t addressSpace = RLIM_INFINITY)
{
    std::vector<std::string> strings;
    for (const auto& a : args)
        strings.push_back (a.toStdString());
    std::vector<char*> argv;
    for (auto& s : strings)
        argv.push_back (s.data());
    argv.push_back (nullptr);
    const auto logPath = log.getFullPathName().toStdString();

    std::fflush (stdout); // or the child writes out what the parent has not yet
    const pid_t pid = ::fork();
    if (pid == 0)
    {
        const rlimit limit { addressSpace, addressSpace };
        const int fd = ::open (logPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (fd < 0 || ::dup2 (fd, STDOUT_FILENO) < 0 || ::dup2 (fd, STDERR_FILENO) < 0 || ::setrlimit (RLIMIT_AS, &limit) != 0)
            ::_exit (127);
        ::execv (argv[0], argv.data());
        ::_exit (127);
    }
    return pid;
}

struct Ended
{
    int exitCode = -1; // 128 + the signal's number when a signal ended it
    long peakKiB = 0; // its peak resident set
};

inline Ended waitForProgram (pid_t pid)
{
    Ended ended;
    int status = 0;
    struct rusage usage
    {
    };
    if (pid > 0 && ::wait4 (pid, &status, 0, &usage) == pid)
    {
        ended.exitCode = WIFEXITED (status) ? WEXITSTATUS (status) : 128 + WTERMSIG (status);
        ended.peakKiB = usage.ru_maxrss;
    }
    return ended;
}
} // namespace plim::testing
