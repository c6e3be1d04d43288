// The render tool as scripts, containers and service accounts run it: as a user whose home cannot
// hold the instrument's presets, or who has no home at all.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace taliq::test::render;

// The tool and the bundle copied where any user may read them, with a folder any user may write
// the output into: the build tree may lie where another user cannot reach it.
struct ToolForAnyUser
{
    explicit ToolForAnyUser (const juce::File& folder)
        : tool (folder.getChildFile ("taliq-render")), bundle (folder.getChildFile ("Taliq.vst3")), out (folder.getChildFile ("out"))
    {
        folder.createDirectory();
        copied = juce::File (TALIQ_RENDER_TOOL).copyFileTo (tool) && tool.setExecutePermission (true)
                 && juce::File (TALIQ_BUILT_VST3_BUNDLE).copyDirectoryTo (bundle) && out.createDirectory()
                 && ::chmod (folder.getFullPathName().toRawUTF8(), 0755) == 0 && ::chmod (out.getFullPathName().toRawUTF8(), 0777) == 0;
    }

    juce::File tool, bundle, out;
    bool copied = false;
};

// Whether the command, the tool and its options after it, runs here to the end: setpriv may be
// missing, or the folder of the copy mounted so that nothing runs from it.
bool runsHere (juce::StringArray command)
{
    command.add ("--help");
    return taliq::bench::runToTheEnd (command, 10000).exitedWith (0);
}

// The warnings a run printed, each after "taliq-render: warning: ", one a line.
juce::String warningsIn (const juce::String& output)
{
    juce::StringArray said;

    for (const auto& line : juce::StringArray::fromLines (output))
        if (line.startsWith ("taliq-render: warning: "))
            said.add (line.fromFirstOccurrenceOf ("taliq-render: warning: ", false, false));

    return said.joinIntoString ("\n");
}

// Runs a render that exits 0 and says this warning once, and no other (none where empty); the
// square of the RMS level it printed.
double squaredRmsOfARender (const juce::StringArray& command, const juce::String& warning)
{
    const auto output = runCommand (command, 0).output;
    EXPECT_EQ (warningsIn (output), warning) << output;

    const auto rms = printedRms (output);
    EXPECT_GT (rms, 0.0) << output;
    return rms * rms;
}

// The instrument keeps its presets and settings in Pendrake/Taliq in the user's documents folder.
// Where that folder cannot be made, it opens on the same built-in factory preset that its files
// would hold, and the tool says once why nothing is kept. With no home to make it in, the
// instrument once played its parameters' bare defaults: the demo 15 dB louder, clipping, with exit
// 0 and no word but the clipping. The user is one the user database does not know, with HOME
// unset, or one whose HOME names no folder.
TEST_F (RenderTool, WithoutAHomeForItsPresetsTheDemoPlaysTheFactorySoundAndSaysSoOnce)
{
    const bool asRoot = ::geteuid() == 0;
    const ToolForAnyUser copy (home.home().getChildFile ("for-any-user"));
    ASSERT_TRUE (copy.copied);

    // As root the tool runs as other users; a user may run it only as themselves, with a HOME that
    // shows the fault without root.
    const auto nobody = asRoot ? juce::StringArray { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--" }
                               : juce::StringArray();
    const juce::StringArray unknownUser { "setpriv", "--reuid=54321", "--regid=54321", "--clear-groups", "--" };
    const auto writableHome = home.home().getChildFile ("writable-home");
    ASSERT_TRUE (writableHome.createDirectory());

    if (asRoot)
    {
        ASSERT_EQ (::chown (writableHome.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    }

    const juce::String notKept ("; presets and settings are not kept, and the instrument plays its built-in factory sound");

    struct Case
    {
        const char* what;
        juce::StringArray runAs;
        juce::StringArray environment; // env's arguments
        juce::String warning;          // after "taliq-render: warning: "; none where empty
    };

    const Case cases[] = {
        { "a writable home", nobody, { "HOME=" + writableHome.getFullPathName() }, {} },
        { "HOME unset, for a user the user database does not know", unknownUser, { "-u", "HOME" },
          "the preset folder could not be made or read: the home is unknown (HOME is unset and the user database has no entry for user "
          "54321)" + notKept },
        { "HOME=/nonexistent", nobody, { "HOME=/nonexistent" },
          "the preset folder /nonexistent/Documents/Pendrake/Taliq could not be made or read: the home /nonexistent does not exist"
              + notKept },
    };

    // A render's level moves with the instrument's humanizing, which a host cannot seed, by up to
    // about 1 dB from one run to the next; the level of three agrees with another's within far less.
    constexpr int takes = 3;
    double writableRms = -1.0;
    juce::String skipped;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.runAs == unknownUser && ! asRoot)
        {
            skipped = "HOME unset for a user the user database does not know needs root, to run the tool as such a user (the other cases ran)";
            continue;
        }

        if (c.runAs == unknownUser && std::system ("getent passwd 54321 >/dev/null") == 0)
        {
            skipped = "user 54321 has an entry in the user database here";
            continue;
        }

        auto command = c.runAs;
        command.add ("env");
        command.addArray (c.environment);
        command.add (copy.tool.getFullPathName());

        if (! runsHere (command))
        {
            skipped = juce::String (c.what) + ": the tool cannot be run so here (" + command.joinIntoString (" ") + ")";
            continue;
        }

        command.addArray ({ "--plugin", copy.bundle.getFullPathName(), "--demo", "--out" });
        double sumOfSquares = 0.0;

        for (int take = 0; take < takes; ++take)
        {
            auto render = command;
            render.add (copy.out.getChildFile (juce::String (&c - cases) + "-" + juce::String (take) + ".wav").getFullPathName());
            sumOfSquares += squaredRmsOfARender (render, c.warning);
        }

        const auto rms = std::sqrt (sumOfSquares / takes);

        if (c.warning.isEmpty())
        {
            writableRms = rms;
        }
        else if (writableRms > 0.0)
        {
            EXPECT_NEAR (20.0 * std::log10 (rms / writableRms), 0.0, 1.0) << "rms " << rms << " against " << writableRms;
        }
    }

    if (skipped.isNotEmpty())
        GTEST_SKIP() << skipped;
}
// Every file below the folder, hidden ones included, by its path relative to the folder.
std::map<juce::String, juce::File> filesBelow (const juce::File& folder)
{
    std::map<juce::String, juce::File> files;

    for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
        files.emplace (file.getRelativePathFrom (folder), file);

    return files;
}

// A home on a file system with no room left, or with room for a few of the instrument's files only:
// the instrument made its folders and kept no presets or settings, or a few, and the tool said
// nothing, where a home it may not write in is told of. Each render runs in a namespace of its own
// with a small tmpfs mounted as its HOME, whose files are copied out after it for the test to read:
// the warning comes once and names the system's reason, the sound is the factory one, and every file
// the instrument left is whole (as a home with room holds it), with no temporary file left beside
// them.
TEST_F (RenderTool, AHomeWithoutRoomForThePresetsIsToldOfOnceWithTheSystemsReason)
{
    const auto mountPoint = home.home().getChildFile ("small-home");
    ASSERT_TRUE (mountPoint.createDirectory());

    // The namespace, and a mount in it, may be refused: a container without the rights, a system
    // that allows unprivileged user namespaces to no one.
    {
        const auto tried = taliq::bench::runToTheEnd (
            { "unshare", "-rm", "sh", "-c", "mount -t tmpfs -o size=64k tmpfs \"$0\" 2>&1", mountPoint.getFullPathName() }, 10000);
        ASSERT_TRUE (tried.started) << tried.howItEnded();

        if (! tried.exitedWith (0))
            GTEST_SKIP() << "a tmpfs cannot be mounted as HOME in a user and mount namespace here: " << tried.output.trim();
    }

    // Mounts the tmpfs on HOME, fills it where asked, runs the tool, then copies what HOME holds out.
    const juce::String script = "mount -t tmpfs -o size=\"$TALIQ_TEST_KILOBYTES\"k tmpfs \"$HOME\" || exit 97; "
                                "[ -z \"$TALIQ_TEST_FILL\" ] || cat /dev/zero > \"$HOME/filler\" 2>/dev/null; "
                                "\"$0\" \"$@\"; status=$?; cp -a \"$HOME/.\" \"$TALIQ_TEST_KEPT/\" || exit 98; exit $status";
    const auto presetFolder = mountPoint.getFullPathName() + "/Documents/Pendrake/Taliq";
    const juce::String noRoom = "the preset folder " + presetFolder + " could not be written: No space left on device; presets and settings are not kept";

    struct Case
    {
        const char* what;
        int kilobytes;
        bool fill;
        juce::String warning; // after "taliq-render: warning: "; none where empty
    };

    // A file of up to 4 KB takes one page of a tmpfs. Room for four: settings.ini and the first three
    // main presets, the start-up preset among them.
    const Case cases[] = {
        { "a home with room", 65536, false, {} },
        { "a full file system", 64, true, noRoom + ", and the instrument plays its built-in factory sound" },
        { "room for a few files only", 16, false, noRoom },
    };

    // As the other homes' test: the level of three renders, which the instrument's humanizing moves.
    constexpr int takes = 3;
    double withRoomRms = -1.0;
    std::map<juce::String, juce::File> withRoomFiles;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        double sumOfSquares = 0.0;

        for (int take = 0; take < takes; ++take)
        {
            const auto kept = home.home().getChildFile ("kept-" + juce::String (&c - cases) + "-" + juce::String (take));
            ASSERT_TRUE (kept.createDirectory());

            juce::StringArray command { "env", "HOME=" + mountPoint.getFullPathName(), "TALIQ_TEST_KILOBYTES=" + juce::String (c.kilobytes),
                                        "TALIQ_TEST_FILL=" + juce::String (c.fill ? "1" : ""), "TALIQ_TEST_KEPT=" + kept.getFullPathName(),
                                        "unshare", "-rm", "sh", "-c", script, TALIQ_RENDER_TOOL, "--demo", "--out",
                                        folder().getChildFile ("demo.wav").getFullPathName() };
            sumOfSquares += squaredRmsOfARender (command, c.warning);

            const auto files = filesBelow (kept.getChildFile ("Documents/Pendrake/Taliq"));

            if (c.warning.isEmpty())
            {
                ASSERT_GT (files.size(), 1u);
                withRoomFiles = files;
                continue;
            }

            for (const auto& [name, file] : files)
            {
                SCOPED_TRACE (name);
                EXPECT_FALSE (file.getFileName().startsWithChar ('.')) << "a temporary file is left";
                const auto whole = withRoomFiles.find (name);
                ASSERT_NE (whole, withRoomFiles.end()) << "a file a home with room does not hold";

                // settings.ini records which kinds the install completed, so it is compared line by
                // line up to the values: a whole one has every line.
                if (name.endsWith ("settings.ini"))
                {
                    const auto keys = [] (const juce::File& settings)
                    {
                        juce::StringArray lines;

                        for (const auto& line : juce::StringArray::fromLines (settings.loadFileAsString()))
                            lines.add (line.upToFirstOccurrenceOf ("=", true, false));

                        return lines.joinIntoString ("\n");
                    };

                    EXPECT_EQ (keys (file), keys (whole->second));
                }
                else
                {
                    EXPECT_EQ (file.loadFileAsString(), whole->second.loadFileAsString());
                }
            }
        }

        const auto rms = std::sqrt (sumOfSquares / takes);

        if (c.warning.isEmpty())
            withRoomRms = rms;
        else
            EXPECT_NEAR (20.0 * std::log10 (rms / withRoomRms), 0.0, 1.0) << "rms " << rms << " against " << withRoomRms;
    }
}

// Run as root in a home that belongs to another user (sudo -E, a root shell that kept HOME), the
// tool left Documents, the preset folders and settings.ini root's without a word, and the user's
// own next render said the folder could not be written and kept nothing. What the instrument makes
// there is the home owner's now, and the user's own run after root's keeps its presets; where root
// may not give a file away (it runs without the capability to change owners), the tool says so once,
// in the system's words.
TEST_F (RenderTool, AsRootInAnotherUsersHomeWhatTheInstrumentMakesThereIsTheirs)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to run the tool as root in a home that belongs to another user, and then as that user";

    constexpr uid_t user = 4242;
    constexpr gid_t group = 4343;
    const ToolForAnyUser copy (home.home().getChildFile ("for-any-user"));
    ASSERT_TRUE (copy.copied);
    const juce::StringArray asTheUser { "setpriv", "--reuid=4242", "--regid=4343", "--clear-groups", "--" };

    struct Case
    {
        const char* what;
        juce::StringArray rootRunsAs;
        bool given; // whether root may give the home's owner what it makes
    };

    const Case cases[] = {
        { "root", {}, true },
        { "root without the capability to change owners", { "setpriv", "--bounding-set=-chown", "--" }, false },
    };

    juce::String skipped;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto usersHome = home.home().getChildFile ("home-of-4242-" + juce::String (&c - cases));
        ASSERT_TRUE (usersHome.createDirectory());
        ASSERT_EQ (::chown (usersHome.getFullPathName().toRawUTF8(), user, group), 0);

        const auto render = [&] (const juce::StringArray& runAs, const char* name) -> std::optional<juce::String>
        {
            auto command = runAs;
            command.addArray ({ "env", "HOME=" + usersHome.getFullPathName(), copy.tool.getFullPathName() });

            if (! runsHere (command))
            {
                skipped = juce::String (c.what) + ": the tool cannot be run so here (" + command.joinIntoString (" ") + ")";
                return std::nullopt;
            }

            command.addArray ({ "--plugin", copy.bundle.getFullPathName(), "--demo", "--tail", "0", "--out",
                                copy.out.getChildFile (juce::String (&c - cases) + name + ".wav").getFullPathName() });
            return runCommand (command, 0).output;
        };

        const auto rootSaid = render (c.rootRunsAs, "-root");

        if (! rootSaid.has_value())
            continue;

        const auto documents = usersHome.getChildFile ("Documents");
        auto made = documents.findChildFiles (juce::File::findFilesAndDirectories, true, "*", juce::File::FollowSymlinks::no);
        made.insert (0, documents);
        ASSERT_GT (made.size(), 10);

        for (const auto& path : made)
        {
            struct stat status {};
            ASSERT_EQ (::lstat (path.getFullPathName().toRawUTF8(), &status), 0) << path.getFullPathName();
            EXPECT_EQ (status.st_uid, c.given ? user : 0u) << path.getFullPathName();
            EXPECT_EQ (status.st_gid, c.given ? group : 0u) << path.getFullPathName();
        }

        if (! c.given)
        {
            EXPECT_EQ (warningsIn (*rootSaid), documents.getFullPathName() + " and " + juce::String (made.size() - 1)
                                                   + " more of the instrument's files and folders are owned by root, not by the "
                                                     "home's owner, user 4242 (Operation not permitted)")
                << *rootSaid;
            continue;
        }

        EXPECT_EQ (warningsIn (*rootSaid), "") << *rootSaid;

        if (const auto userSaid = render (asTheUser, "-user"))
        {
            EXPECT_EQ (warningsIn (*userSaid), "") << *userSaid;
        }
    }

    if (skipped.isNotEmpty())
        GTEST_SKIP() << skipped;
}
} // namespace
