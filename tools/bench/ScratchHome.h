#pragma once

#include "BenchSteps.h"

#include <juce_core/juce_core.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

// A benchmark's HOME for its life: a fresh folder in the temporary folder (TMPDIR, else /tmp) that
// what it runs writes in the user's documents folder (the instrument's settings, the factory
// presets it installs) lands in, removed with all in it at the end. mkdtemp picks a name no other
// folder has and makes it in one step, so two runs started together each have a folder of their
// own and neither removes the other's. Where it cannot be made, the benchmark's first step failed.
class ScratchHome
{
public:
    explicit ScratchHome (const juce::String& benchmark) : folder (makeFolder (benchmark))
    {
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    const juce::File folder;

private:
    static juce::File makeFolder (const juce::String& benchmark)
    {
        const auto parent = juce::File::getSpecialLocation (juce::File::tempDirectory);
        auto path = parent.getChildFile (benchmark + "-XXXXXX").getFullPathName().toStdString();

        if (::mkdtemp (path.data()) == nullptr)
        {
            const auto error = errno;
            throw taliq::bench::StepFailed ("cannot make a scratch folder in " + parent.getFullPathName() + ": "
                                            + juce::String::fromUTF8 (std::strerror (error)));
        }

        return juce::File (juce::String::fromUTF8 (path.c_str()));
    }

    JUCE_DECLARE_NON_COPYABLE (ScratchHome)
};
