#include "ScratchHome.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

// Two benchmark runs started in one millisecond once shared a scratch folder named from the clock,
// and the first to end removed it, with the presets and settings in it, under the other.
TEST (BenchmarkScratchHome, RunsStartedTogetherEachKeepAFolderOfTheirOwn)
{
    const taliq::test::ScopedTempHome restoresHome;
    auto first = std::make_unique<ScratchHome> ("taliq-bench-scratch-test");
    const ScratchHome second ("taliq-bench-scratch-test");
    const auto firstFolder = first->folder;
    ASSERT_NE (firstFolder.getFullPathName().toStdString(), second.folder.getFullPathName().toStdString());
    ASSERT_TRUE (firstFolder.isDirectory());
    const auto kept = second.folder.getChildFile ("settings.ini");
    ASSERT_TRUE (kept.replaceWithText ("kept"));

    first.reset();

    EXPECT_FALSE (firstFolder.exists());
    EXPECT_TRUE (kept.existsAsFile());
}
