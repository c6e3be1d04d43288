#pragma once

#include <juce_core/juce_core.h>

namespace taliq::test
{
// Points HOME at a fresh empty folder for the life of the object, so that anything the
// processor writes under the Documents folder lands in a scratch place, never the real home.
class ScopedTempHome
{
public:
    ScopedTempHome();
    ~ScopedTempHome();

    juce::File home() const { return folder; }
    juce::File documents() const { return folder.getChildFile ("Documents"); }
    juce::File taliqFolder() const { return documents().getChildFile ("Pendrake").getChildFile ("Taliq"); }

private:
    juce::File folder;
    juce::String previousHome;

    JUCE_DECLARE_NON_COPYABLE (ScopedTempHome)
};

// The scratch root of this test run (set by the test main before any test runs).
juce::File scratchRoot();
} // namespace taliq::test
