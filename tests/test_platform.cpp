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
