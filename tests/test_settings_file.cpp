/*
 * Tests the settings file kept in the program's folder: check writes the default twelve-line file
 * when the file is missing or its first line carries a stamp below the one given, lookup reads a
 * key's value from the lines after the first, rewriteLines replaces lines by index and always
 * writes twelve, and splitLines breaks text into lines. Each test runs under its own temporary
 * home folder set up by ScopedTempHome, so the tests neither see nor touch a real settings file.
 * The processor's constructor is checked to run check and then fill in the version lines.
 */
#include "presets/SettingsFile.h"
#include "processor/PluginProcessor.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

namespace settings = taliq::settings;

namespace
{
// The stamp passed to check; any first line whose number is at least this one is left alone.
constexpr int stamp = 20220718;

// Twelve lines: the header carrying the stamp, the "****=" line, then a Version and a Dir key for
// each of five preset kinds, all empty.
const char* const defaultText = "***** Do not rewrite this file! ***** v=20220718\n"
                                "****=\n"
                                "presetVersion=\n"
                                "presetDir=\n"
                                "presetInsertVersion=\n"
                                "presetInsertDir=\n"
                                "presetAmpVersion=\n"
                                "presetAmpDir=\n"
                                "presetCabinetVersion=\n"
                                "presetCabinetDir=\n"
                                "presetEffectVersion=\n"
                                "presetEffectDir=\n";

class SettingsFileTest : public ::testing::Test
{
protected:
    // A member, so each test gets a fresh temporary home that is dropped when the test ends.
    taliq::test::ScopedTempHome home;

    juce::File file() const { return home.taliqFolder().getChildFile ("settings.ini"); }

    // Creates the folder first, since replacing a file's text does not create missing parent
    // folders.
    void write (const juce::String& text) const
    {
        home.taliqFolder().createDirectory();
        file().replaceWithText (text, false, false, nullptr);
    }

    juce::String read() const { return file().loadFileAsString(); }
};

TEST_F (SettingsFileTest, FreshFolderGetsTheDefaultFile)
{
    settings::check (stamp);
    EXPECT_EQ (read(), defaultText);
}

// Construction checks the file, then the factory install records its versions in it.
TEST_F (SettingsFileTest, ConstructionChecksTheFile)
{
    TaliqAudioProcessor processor;
    // Each "Version=" line gets the same value filled in, while the Dir lines stay empty.
    EXPECT_EQ (read(), juce::String (defaultText).replace ("Version=\n", "Version=20221230\n"));
}

TEST_F (SettingsFileTest, StampDecidesWhetherTheFileIsRewritten)
{
    const juce::String tail = "****=\npresetVersion=20221230\npresetDir=/a/b/\n";

    struct Case { juce::String firstLine; bool rewritten; };
    // The file is kept when the number after the first line's "=" is at least the stamp: leading
    // spaces are skipped and trailing letters ignored ("v=  20220719xyz" stays), while no "=", no
    // digits, 0, a lower number or an empty line all bring back the defaults.
    const Case cases[] = {
        { "***** Do not rewrite this file! ***** v=20220717", true },
        { "***** Do not rewrite this file! ***** v=20220718", false },
        { "***** Do not rewrite this file! ***** v=20230101", false },
        { "anything before=20220718", false },
        { "no equals sign here", true },
        { "v=   ", true },
        { "v=abc", true },
        { "v=0", true },
        { "v=  20220719xyz", false },
        { "", true },
    };

    for (auto& c : cases)
    {
        SCOPED_TRACE (c.firstLine);
        write (c.firstLine + "\n" + tail);
        settings::check (stamp);

        if (c.rewritten)
            EXPECT_EQ (read(), defaultText);
        else
            EXPECT_EQ (read(), c.firstLine + "\n" + tail);
    }
}

TEST_F (SettingsFileTest, LookupFindsKeysWhereverTheyStand)
{
    write ("header v=20220718\n****=\npresetDir=/x/y=z/\npresetVersion=20221230\nempty=\n");
    EXPECT_EQ (settings::lookup ("presetVersion"), juce::String ("20221230"));
    EXPECT_EQ (settings::lookup ("presetDir"), juce::String ("/x/y"));  // a value ends at the next "="
    EXPECT_EQ (settings::lookup ("empty"), juce::String());
    EXPECT_FALSE (settings::lookup ("presetAmpDir").has_value());
    EXPECT_FALSE (settings::lookup ("header v").has_value());  // line 0 is never a key
    EXPECT_FALSE (settings::lookup ("presetversion").has_value());
}

TEST_F (SettingsFileTest, LookupStopsAtAnEmptyLineOrABackslash)
{
    // An empty line ends the search, and so does a line holding only a backslash; keys below
    // either are not found.
    write ("v=20220718\n\npresetVersion=1\n");
    EXPECT_FALSE (settings::lookup ("presetVersion").has_value());

    write ("v=20220718\n****=\n\\\npresetVersion=1\n");
    EXPECT_FALSE (settings::lookup ("presetVersion").has_value());
}

TEST_F (SettingsFileTest, QuotedEqualsDoesNotSplit)
{
    // The "=" inside the quotes does not end the value, and the quotes stay part of it.
    write ("v=20220718\npresetDir=\"/a=b/\"\n");
    EXPECT_EQ (settings::lookup ("presetDir"), juce::String ("\"/a=b/\""));
}

TEST_F (SettingsFileTest, CrLfFilesAreReadAndRewrittenWithLineFeeds)
{
    write ("v=20220718\r\n****=\r\npresetVersion=5\r\npresetDir=/d/\r\n");
    EXPECT_EQ (settings::lookup ("presetVersion"), juce::String ("5"));
    EXPECT_EQ (settings::lookup ("presetDir"), juce::String ("/d/"));

    // Index 2 is the third line, the one holding presetVersion; the file is written back with
    // plain line feeds.
    settings::rewriteLines ({ { 2, "presetVersion=6" } });
    EXPECT_FALSE (read().containsChar ('\r'));
    EXPECT_EQ (settings::lookup ("presetVersion"), juce::String ("6"));
}

TEST_F (SettingsFileTest, RewriteAlwaysLeavesTwelveLines)
{
    write ("v=20220718\n****=\npresetVersion=1\npresetDir=/d/\npresetInsertVersion=2\n");
    // Lines the file lacks are filled in as empty ones up to twelve, and only index 9 gets the new
    // text.
    settings::rewriteLines ({ { 9, "presetCabinetDir=/c/" } });

    const auto lines = settings::splitLines (read());
    ASSERT_EQ (lines.size(), 12);
    EXPECT_EQ (lines[4], "presetInsertVersion=2");
    for (int i : { 5, 6, 7, 8, 10, 11 })
        EXPECT_EQ (lines[i], "") << i;
    EXPECT_EQ (lines[9], "presetCabinetDir=/c/");
    EXPECT_TRUE (read().endsWith ("\n"));

    // Lines past the twelfth are dropped.
    write (juce::String::repeatedString ("x=1\n", 20));
    // An empty list of changes still cuts twenty lines down to the first twelve.
    settings::rewriteLines ({});
    EXPECT_EQ (settings::splitLines (read()).size(), 12);
}

TEST_F (SettingsFileTest, MissingFileRewriteCreatesIt)
{
    home.taliqFolder().createDirectory();
    settings::rewriteLines ({ { 3, "presetDir=/p/" } });
    // Only index 3 has text, so the written file is three empty lines, the key line, then eight
    // more empty lines.
    EXPECT_EQ (read(), "\n\n\npresetDir=/p/\n\n\n\n\n\n\n\n\n");
    // Line 1 is empty, so the key below it can no longer be found.
    EXPECT_FALSE (settings::lookup ("presetDir").has_value());
}

TEST_F (SettingsFileTest, AFolderInTheFilesPlaceIsLeftAlone)
{
    // With a folder where the file should be, check, writeDefaults and rewriteLines leave it a
    // folder, and nothing can be looked up.
    file().createDirectory();
    settings::check (stamp);
    settings::writeDefaults (stamp);
    settings::rewriteLines ({ { 2, "presetVersion=1" } });

    EXPECT_TRUE (file().isDirectory());
    EXPECT_FALSE (settings::lookup ("presetVersion").has_value());
}

TEST (SettingsLines, SplitRule)
{
    // "\n", "\r\n" and a lone "\r" each end a line; one trailing empty piece is dropped, so
    // "a\n\n" keeps a single empty line and an empty text gives no lines.
    EXPECT_EQ (settings::splitLines ("a\nb\r\nc\rd"), juce::StringArray ({ "a", "b", "c", "d" }));
    EXPECT_EQ (settings::splitLines ("a\n\n"), juce::StringArray ({ "a", "" }));
    EXPECT_EQ (settings::splitLines ("").size(), 0);
}
} // namespace
