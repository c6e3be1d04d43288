/*
 * Keeps one scratch folder under the system temp directory for the whole test run, and lets a test
 * point HOME at a fresh numbered subfolder of it for as long as a ScopedTempHome lives. Deleting
 * the root also deletes every such home.
 */
#include "TestSupport.h"

#include <cstdlib>

namespace taliq::test
{
juce::File scratchRoot()
{
    // This function-local static is built on the first call, so every later call returns the same
    // folder. The time and a random number make the name differ between runs.
    static const juce::File root = []
    {
        auto base = juce::File::getSpecialLocation (juce::File::tempDirectory)
                        .getChildFile ("taliq-tests-" + juce::String (juce::Time::currentTimeMillis())
                                       + "-" + juce::String (juce::Random::getSystemRandom().nextInt (1 << 30)));
        base.createDirectory();
        return base;
    }();
    return root;
}

ScopedTempHome::ScopedTempHome()
{
    // Each object takes the next number, so the first is home-1 and the second home-2.
    static int counter = 0;
    folder = scratchRoot().getChildFile ("home-" + juce::String (++counter));
    folder.deleteRecursively();
    folder.createDirectory();
    // When HOME is unset, the empty string is saved, and the destructor sets HOME to that.
    previousHome = juce::String::fromUTF8 (std::getenv ("HOME") != nullptr ? std::getenv ("HOME") : "");
    ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
}

ScopedTempHome::~ScopedTempHome()
{
    ::setenv ("HOME", previousHome.toRawUTF8(), 1);
    // HOME is restored first, then the folder is deleted.
    folder.deleteRecursively();
}
} // namespace taliq::test
