#include "HostileFileSupport.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Platform.h"

#include <gtest/gtest.h>

TEST (Platform, TextToIntReadsAsTheCLibraryDoes)
{
    const std::pair<const char*, int> cases[] = {
        { "20220718", 20220718 }, { "  42abc", 42 }, { "\t-7", -7 }, { "+5", 5 }, { "abc", 0 },
        { "", 0 }, { " ", 0 }, { "12 34", 12 }, { "99999999999999", 2147483647 }, { "-99999999999999", -2147483647 - 1 },
    };

    for (auto [text, value] : cases)
        EXPECT_EQ (taliq::platform::textToInt (text), value) << text;
}

TEST (Platform, ClockCanBeSetForTests)
{
    taliq::platform::setMillisecondClockForTesting ([] { return (uint64_t) 1234; });
    EXPECT_EQ (taliq::platform::millisecondCounter(), 1234u);
    taliq::platform::setMillisecondClockForTesting ({});
    const auto a = taliq::platform::millisecondCounter();
    EXPECT_GE (taliq::platform::millisecondCounter(), a);
}

TEST (Platform, ExistingFolder)
{
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_TRUE (taliq::platform::isExistingFolder (temp));
    EXPECT_FALSE (taliq::platform::isExistingFolder (temp.getChildFile ("no-such-folder-taliq")));
}

// Only a regular file within the size limit is read, links followed; the rest gives nothing, and
// a pipe or an endless device gives nothing at once.
TEST (Platform, ReadsOnlyRegularFilesWithinTheLimit)
{
    constexpr int64_t limit = 64;
    const juce::String text ("key=value\n");
    const auto folder = taliq::test::scratchRoot().getChildFile ("regular file reads");
    folder.deleteRecursively();
    const auto read = [&] (const juce::File& file, const char* what)
    {
        const taliq::test::HangGuard guard (std::string ("reading ") + what);
        return taliq::platform::readRegularFile (file, limit);
    };
    bool skipped = false;

    for (const auto& c : taliq::test::placementCases)
    {
        SCOPED_TRACE (c.what);
        const auto file = folder.getChildFile (c.what);
        ASSERT_TRUE (taliq::test::place (file, c.placement, text, limit));
        taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == taliq::test::Placement::unreadable);

        if (! otherUser.works)
        {
            skipped = true;
            continue;
        }

        const auto bytes = read (file, c.what);
        ASSERT_EQ (bytes.has_value(), c.readable);

        if (c.readable)
        {
            EXPECT_EQ (bytes->toString(), file.loadFileAsString());
        }
    }

    // Links are followed to what they name, wherever that is.
    const auto target = folder.getChildFile ("target");
    ASSERT_TRUE (target.replaceWithText (text, false, false, nullptr));
    ASSERT_TRUE (target.createSymbolicLink (folder.getChildFile ("link"), true));
    EXPECT_EQ (read (folder.getChildFile ("link"), "a link")->toString(), text);
    ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("dangling"), true));

    for (const auto* path : { "/dev/null", "/dev/zero" })
        EXPECT_FALSE (read (juce::File (path), path).has_value()) << path;

    EXPECT_FALSE (read (folder.getChildFile ("dangling"), "a dangling link").has_value());
    EXPECT_FALSE (read (folder.getChildFile ("missing"), "a missing file").has_value());
    EXPECT_FALSE (read (juce::File(), "no path").has_value());
    folder.deleteRecursively();

    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}
