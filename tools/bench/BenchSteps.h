#pragma once

#include <juce_core/juce_core.h>

#include <cstdio>
#include <functional>
#include <stdexcept>

namespace taliq::bench
{
// A step of a benchmark that could not be done, in words that name it ("cannot write /x/song.mid:
// No space left on device"). A benchmark stops at the first: a figure printed for work that failed
// would read as a measurement.
class StepFailed : public std::runtime_error
{
public:
    explicit StepFailed (const juce::String& step) : std::runtime_error (step.toStdString()) {}
};

// Runs a benchmark's work and gives its exit status: 0 when all of it was done, or else 1 with the
// failed step named on the error output after the benchmark's name. What the work made (its scratch
// folder) is let go of as the failure unwinds, before the message.
inline int runBenchmark (const char* name, const std::function<void()>& work)
{
    try
    {
        work();
        return 0;
    }
    catch (const StepFailed& failure)
    {
        std::fflush (stdout);
        std::fprintf (stderr, "%s: %s\n", name, failure.what());
        return 1;
    }
}

// `size` bytes from `data` as the whole of `file`, or the step failed with the system's reason.
inline void writeFile (const juce::File& file, const void* data, size_t size)
{
    juce::FileOutputStream out (file);
    const bool wroteAll = out.openedOk() && out.setPosition (0) && out.truncate().wasOk() && out.write (data, size);
    out.flush();

    if (! wroteAll || out.getStatus().failed())
        throw StepFailed ("cannot write " + file.getFullPathName() + ": "
                          + (out.getStatus().failed() ? out.getStatus().getErrorMessage() : juce::String ("it was not written whole")));
}

inline void writeFile (const juce::File& file, const juce::MemoryBlock& bytes)
{
    writeFile (file, bytes.getData(), bytes.getSize());
}
} // namespace taliq::bench
