#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>

// A benchmark's HOME for its life: a fresh folder that what it runs writes in the user's documents
// folder (the instrument's settings, the factory presets it installs) lands in, removed at the end.
class ScratchHome
{
public:
    explicit ScratchHome (const juce::String& benchmark)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getChildFile (benchmark + "-" + juce::String (juce::Time::currentTimeMillis())))
    {
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchHome() { folder.deleteRecursively(); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchHome)
};
