/*
 * Tests the platform layer's helpers: integer parsing from text, a millisecond clock that tests
 * can replace, folder checks, bounded reads of regular files and ownership of what is made in a
 * home when running as root. The file-read test places each kind of path from the shared placement
 * cases and reads it under a hang guard. The root test rebuilds a scratch home owned by user 4242
 * for every case, lets a case prepare it, then makes a folder and writes a file there. It then
 * compares the owner of each path with the expected one.
 */
#include "HostileFileSupport.h"
#include "TestSupport.h"
#include "platform/Files.h"
#include "platform/Platform.h"
#include "presets/KeyValueText.h"

#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

TEST (Platform, TextToIntReadsAsTheCLibraryDoes)
{
    // Leading blanks and a sign are accepted and reading stops at the first non-digit ("42abc"
    // gives 42, "12 34" gives 12). Text without digits gives 0, and values past the int range
    // saturate. The lowest int is written as -2147483647 - 1 because 2147483648 does not fit in an
    // int literal.
    const std::pair<const char*, int> cases[] = {
        { "20220718", 20220718 }, { "  42abc", 42 }, { "\t-7", -7 }, { "+5", 5 }, { "abc", 0 },
        { "", 0 }, { " ", 0 }, { "12 34", 12 }, { "99999999999999", 2147483647 }, { "-99999999999999", -2147483647 - 1 },
    };

    for (auto [text, value] : cases)
        EXPECT_EQ (taliq::platform::textToInt (text), value) << text;
}

TEST (Platform, ClockCanBeSetForTests)
{
    // The clock is replaced by a lambda that always returns 1234.
    taliq::platform::setMillisecondClockForTesting ([] { return (uint64_t) 1234; });
    EXPECT_EQ (taliq::platform::millisecondCounter(), 1234u);
    // An empty function puts the default clock back, so later reads move with real time and need
    // only never go backwards.
    taliq::platform::setMillisecondClockForTesting ({});
    const auto a = taliq::platform::millisecondCounter();
    EXPECT_GE (taliq::platform::millisecondCounter(), a);
}

TEST (Platform, ExistingFolder)
{
    auto temp = juce::File::getSpecialLocation (juce::File::tempDirectory);
    EXPECT_TRUE (taliq::platform::isExistingFolder (temp));
    // A child that was never created must not count as an existing folder.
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
    // Every read is capped at 64 bytes and runs under a guard labelled with what is being read.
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
        // Only the unreadable placement needs files of another user. Where that cannot be set up,
        // the case is passed over and the test is marked skipped at its end.
        taliq::test::ScopedUnprivilegedFiles otherUser (c.placement == taliq::test::Placement::unreadable);

        if (! otherUser.works)
        {
            skipped = true;
            continue;
        }

        const auto bytes = read (file, c.what);
        // Whether bytes come back must match the case's readable flag. When they do, their content
        // must equal what juce loads from the same file.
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
    // The dangling link names "missing", which is never created.
    ASSERT_TRUE (folder.getChildFile ("missing").createSymbolicLink (folder.getChildFile ("dangling"), true));

    // /dev/null and /dev/zero are not regular files, so neither may return bytes. Reading
    // /dev/zero without that rule would never reach an end.
    for (const auto* path : { "/dev/null", "/dev/zero" })
        EXPECT_FALSE (read (juce::File (path), path).has_value()) << path;

    EXPECT_FALSE (read (folder.getChildFile ("dangling"), "a dangling link").has_value());
    EXPECT_FALSE (read (folder.getChildFile ("missing"), "a missing file").has_value());
    // A default juce::File has no path at all.
    EXPECT_FALSE (read (juce::File(), "no path").has_value());
    folder.deleteRecursively();

    // The skip comes after the cleanup, so every case that could run has already been checked.
    if (skipped)
        GTEST_SKIP() << taliq::test::cannotMakeUnreadable;
}

// Run as root in a home that belongs to another user (sudo -E, a root shell that kept HOME), the
// folders and files the instrument makes there are the home owner's, so that the user's own runs
// and hosts can still save into them: every level made, Documents included, and each file
// written. A folder or file that was there keeps its owner, and nothing is given past a link below
// the home, which could lead anywhere. Each case starts from a fresh home of user 4242.
TEST (Platform, AsRootWhatIsMadeInAnotherUsersHomeIsTheirs)
{
    // Only an effective user of root can chown files to others, which every case here depends on.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to make files as root in a home that belongs to another user";

    using taliq::platform::Owner;
    // The home's owner is 4242/4343. A third owner, 4444/4445, stands for a file that belongs to
    // neither root nor the home's owner.
    constexpr Owner user { 4242, 4343 }, root { 0, 0 }, other { 4444, 4445 };
    const auto outside = taliq::test::scratchRoot().getChildFile ("outside the home");

    const auto ownerOf = [] (const juce::File& path)
    {
        struct stat status {};
        // lstat does not follow links, so a link reports its own owner. A failed lstat gives
        // 9999/9999, which matches no expected owner.
        return ::lstat (path.getFullPathName().toRawUTF8(), &status) == 0 ? Owner { status.st_uid, status.st_gid } : Owner { 9999, 9999 };
    };

    // The prepared file holds "old" and is given to the chosen owner, so the case can show whether
    // writing "new" keeps that owner.
    const auto placeFile = [] (const juce::File& file, Owner owner)
    {
        return file.getParentDirectory().createDirectory().wasOk() && file.replaceWithText ("old")
            && ::chown (file.getFullPathName().toRawUTF8(), owner.uid, owner.gid) == 0;
    };

    // The link is made by root and points at a folder outside the home that root also makes, so
    // anything reached through it should stay root's.
    const auto linkOutside = [&] (const juce::File& link)
    {
        return link.getParentDirectory().createDirectory().wasOk() && outside.createDirectory().wasOk()
            && ::symlink (outside.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()) == 0;
    };

    struct Case
    {
        const char* what;
        std::function<bool (const juce::File& home)> before; // what the home holds first
        const char* folder;                                 // made, with the levels above it
        const char* file;                                   // then written, where not null
        std::vector<std::pair<const char*, Owner>> owners;  // by path below the home
    };

    // In "a folder that was there", Documents was made by root first and stays root's, while the
    // levels made under it become the user's. In both link cases, the folders and file made past
    // the link stay root's.
    const Case cases[] = {
        { "every level made", {}, "Documents/Pendrake/Taliq/Preset", nullptr,
          { { "Documents", user }, { "Documents/Pendrake", user }, { "Documents/Pendrake/Taliq", user },
            { "Documents/Pendrake/Taliq/Preset", user } } },
        { "a folder that was there", [] (const juce::File& home) { return home.getChildFile ("Documents").createDirectory().wasOk(); },
          "Documents/Pendrake/Taliq", nullptr,
          { { "Documents", root }, { "Documents/Pendrake", user }, { "Documents/Pendrake/Taliq", user } } },
        { "a link to a folder outside the home", [&] (const juce::File& home) { return linkOutside (home.getChildFile ("Documents")); },
          "Documents/Pendrake/Taliq", "Documents/Pendrake/Taliq/settings.ini",
          { { "Documents/Pendrake", root }, { "Documents/Pendrake/Taliq", root }, { "Documents/Pendrake/Taliq/settings.ini", root } } },
        { "a link further down", [&] (const juce::File& home) { return linkOutside (home.getChildFile ("Documents/Pendrake")); },
          "Documents/Pendrake/Taliq", "Documents/Pendrake/Taliq/settings.ini",
          { { "Documents/Pendrake/Taliq", root }, { "Documents/Pendrake/Taliq/settings.ini", root } } },
        { "a new file", {}, "Documents/Pendrake/Taliq", "Documents/Pendrake/Taliq/settings.ini",
          { { "Documents/Pendrake/Taliq/settings.ini", user } } },
        { "a file the home's owner had", [&] (const juce::File& home) { return placeFile (home.getChildFile ("Documents/x.ini"), user); },
          "Documents", "Documents/x.ini", { { "Documents/x.ini", user } } },
        { "a file another user had", [&] (const juce::File& home) { return placeFile (home.getChildFile ("Documents/x.ini"), other); },
          "Documents", "Documents/x.ini", { { "Documents/x.ini", other } } },
        { "a file root had", [&] (const juce::File& home) { return placeFile (home.getChildFile ("Documents/x.ini"), root); },
          "Documents", "Documents/x.ini", { { "Documents/x.ini", root } } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The outside folder is emptied before each case, so the link cases start from nothing and
        // the final owner check sees only this case's work.
        outside.deleteRecursively();
        const taliq::test::ScopedTempHome scratch;
        const auto home = scratch.home();
        // Without handing the scratch home to user 4242, it would belong to root and no path would
        // be expected to change owner.
        ASSERT_EQ (::chown (home.getFullPathName().toRawUTF8(), user.uid, user.gid), 0);

        if (c.before != nullptr)
        {
            ASSERT_TRUE (c.before (home));
        }

        // makeFolderInHome creates every missing level down to the case's folder.
        ASSERT_TRUE (taliq::platform::makeFolderInHome (home.getChildFile (c.folder)));
        EXPECT_TRUE (home.getChildFile (c.folder).isDirectory());

        if (c.file != nullptr)
        {
            ASSERT_TRUE (taliq::text::replaceWholeFile (home.getChildFile (c.file), "new\n"));
            EXPECT_EQ (home.getChildFile (c.file).loadFileAsString(), "new\n");
        }

        for (const auto& [path, owner] : c.owners)
        {
            const auto found = ownerOf (home.getChildFile (path));
            EXPECT_EQ (found.uid, owner.uid) << path;
            EXPECT_EQ (found.gid, owner.gid) << path;
        }

        // The link target itself must keep root as its owner, since nothing past a link is handed
        // to the home's owner.
        if (outside.exists())
        {
            EXPECT_EQ (ownerOf (outside).uid, root.uid);
        }
    }

    // The last case's outside folder is removed, because the loop clears it only before each case.
    outside.deleteRecursively();
}
