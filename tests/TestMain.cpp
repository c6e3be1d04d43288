#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Before JUCE or any processor exists: HOME is a scratch folder for the whole run, so no test
    // can reach the real Documents folder even if it forgets its own ScopedTempHome.
    auto home = taliq::test::scratchRoot().getChildFile ("home");
    home.createDirectory();
    ::setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);

    testing::InitGoogleTest (&argc, argv);
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    const auto result = RUN_ALL_TESTS();
    taliq::test::scratchRoot().deleteRecursively();
    return result;
}
