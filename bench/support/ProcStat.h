#pragma once

// CPU time read from Linux's /proc, for benchmarks that measure a share of a core.

#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

namespace benchsupport
{

/** CPU seconds (user and system) from a /proc/.../stat file: a process's or one thread's;
    -1 when it cannot be read (the process or thread has gone). */
inline double cpuSecondsFromStat (const std::string& path)
{
    std::ifstream in (path);
    std::string line;
    std::getline (in, line);

    if (line.empty())
        return -1.0;

    // Fields after the command name, which sits in parentheses: utime and stime are 14 and 15.
    std::istringstream rest (line.substr (line.rfind (')') + 2));
    std::string field;
    double ticks = 0.0;

    for (int i = 3; i <= 15 && rest >> field; ++i)
        if (i >= 14)
            ticks += std::stod (field);

    return ticks / (double) sysconf (_SC_CLK_TCK);
}

} // namespace benchsupport
