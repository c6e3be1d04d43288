#pragma once

#include <juce_core/juce_core.h>

#include <vector>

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
// How many entries of two snapshots of the same values differ.
inline int countDifferences (const std::vector<float>& a, const std::vector<float>& b)
{
    int count = 0;

    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        count += a[i] != b[i] ? 1 : 0;

    return count;
}
} // namespace taliq::test
