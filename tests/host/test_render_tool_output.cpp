// The render tool's output as a user meets it: a render it cannot finish never costs the user a
// file, and it writes only where the system would let the user. What a stop leaves, a file it
// replaces or writes into, and one writer at a time have tests of their own.

#include "CaseBlindMount.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
using namespace taliq::test::render;

// A render that runs out of room fails, says so, and leaves the folder as it was: the user's file
// under the name asked for stays as it was, and no cut-off file is left under any name. The file
// was once deleted first and replaced by the cut-off render.
TEST_F (RenderTool, AWriteThatRunsOutOfRoomLeavesTheFolderAsItWas)
{
    const auto out = folder().getChildFile ("take.wav");
    const juce::String mine ("the user's own take, which a failed render must not cost them");

    for (const bool existing : { true, false })
    {
        SCOPED_TRACE (existing ? "over a file of the user's" : "under a new name");
        out.deleteFile();

        if (existing)
        {
            ASSERT_TRUE (out.replaceWithText (mine));
        }

        const auto output = runRenderToolWithFileLimit (64, { "--demo", "--out", out.getFullPathName() }, 4).output;
        EXPECT_TRUE (output.contains ("writing " + out.getFullPathName() + " failed: File too large")) << output;
        EXPECT_FALSE (output.contains ("wrote:")) << output;
        EXPECT_EQ (filesIn (folder()), existing ? juce::StringArray ({ "take.wav" }) : juce::StringArray());

        if (existing)
        {
            EXPECT_EQ (out.loadFileAsString(), mine);
        }
    }
}

// A device is written to directly, and a write that fails there fails the render: a render short
// enough to end in the write buffer once failed only in the last write, unseen, and the tool said it
// wrote /dev/full.
TEST_F (RenderTool, AFullDeviceFailsTheRender)
{
    const auto shortNote = writeMidiFile (folder().getChildFile ("short.mid"), { { 1, 52, 0.0, 0.01 } });

    for (const auto& phrase : { juce::StringArray { "--demo" }, juce::StringArray { "--midi", shortNote.getFullPathName() } })
    {
        SCOPED_TRACE (phrase.joinIntoString (" "));
        auto arguments = phrase;
        arguments.addArray ({ "--tail", "0", "--out", "/dev/full" });
        const auto output = runRenderTool (arguments, 4).output;
        EXPECT_TRUE (output.contains ("writing /dev/full failed: No space left on device")) << output;
        EXPECT_FALSE (output.contains ("wrote:")) << output;
    }
}

// A render that works replaces the user's file with the whole of it, keeping the file's permissions,
// and leaves nothing else beside it; a name as long as a folder entry takes is written too, though
// the file beside it cannot carry that name.
TEST_F (RenderTool, AWriteThatWorksTakesTheFilesPlace)
{
    for (const auto& name : { juce::String ("take.wav"), juce::String::repeatedString ("t", 251) + ".wav" })
    {
        SCOPED_TRACE (name);
        const auto out = folder().getChildFile (name);
        {
            // JUCE's own replacing writes beside the name too, which a name this long leaves no room for.
            juce::FileOutputStream older (out);
            ASSERT_TRUE (older.openedOk() && older.writeText ("an older take", false, false, nullptr));
        }
        ::chmod (out.getFullPathName().toRawUTF8(), 0640);

        const auto output = runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() }).output;
        EXPECT_TRUE (output.contains ("wrote: " + out.getFullPathName())) << output;
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ name }));

        juce::WavAudioFormat wav;
        std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (out.createInputStream().release(), true));
        ASSERT_NE (reader, nullptr);
        EXPECT_EQ (reader->sampleRate, 48000.0);
        EXPECT_EQ (reader->numChannels, 2u);
        EXPECT_EQ (reader->bitsPerSample, 24u);
        const auto seconds = output.fromFirstOccurrenceOf ("rendered: ", false, false).getDoubleValue();
        EXPECT_GT (seconds, 1.0) << output;
        EXPECT_NEAR ((double) reader->lengthInSamples / 48000.0, seconds, 0.001) << output;

        struct stat written {};
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &written), 0);
        EXPECT_EQ (written.st_mode & 07777, 0640u);
        out.deleteFile();
    }
}

// Changes a file's or a folder's flags with chattr ("+a", "-a -i"); false where this user or file
// system cannot.
bool chattr (const juce::File& file, const juce::String& change)
{
    return std::system (("chattr " + change + " '" + file.getFullPathName() + "' 2>/dev/null").toRawUTF8()) == 0;
}

// A flag set on a file or a folder, taken off again however the test ends: a flag left on would
// keep the scratch HOME from being removed.
struct FlagTakenOffAtTheEnd
{
    juce::File file;
    juce::String flag;

    ~FlagTakenOffAtTheEnd() { chattr (file, "-" + flag); }
};

// A folder made append-only or immutable while the finished file is being named refuses the
// rename, and the audio goes into the file itself, as the start would have let it. The hidden name
// the file was given by then stays, since the folder lets no name go: the report now names it in a
// warning, where the render said only that it wrote the file and left a hidden copy of the audio
// unseen. strace slows the step that gives the hidden name, and the folder's flag is set meanwhile
// and taken off however the test ends.
TEST_F (RenderTool, AFolderThatLetsNoNameGoDuringTheNamingStillTakesTheAudio)
{
    if (! straceCanSlowCalls())
        GTEST_SKIP() << "strace is missing, or may not trace here";

    const auto here = folder().getChildFile ("naming");

    for (const juce::String flag : { "a", "i" })
    {
        SCOPED_TRACE (flag);
        here.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && here.getChildFile ("take.wav").replaceWithText ("the user's own take"));

        if (! chattr (here, "+" + flag) || ! chattr (here, "-" + flag))
            GTEST_SKIP() << "this user or file system cannot set the flag";

        struct stat before {};
        ASSERT_EQ (::stat (here.getChildFile ("take.wav").getFullPathName().toRawUTF8(), &before), 0);

        const FlagTakenOffAtTheEnd flagOff { here, flag };
        const auto run = runScriptWithRenderTool (
            "cd \"$1\" && flag=\"$2\" && shift 2 || exit 97\n" + forARenderUnderStrace()
                + "strace -f --seccomp-bpf -qq -o /dev/null -e trace=linkat -e inject=linkat:delay_exit=1000000 \"$0\" \"$@\" & tool=$!\n"
                  "until ls -A | grep -q '^\\.take\\.wav\\.taliq-render-'; do\n"
                  "    kill -0 $tool 2>/dev/null || { echo 'ended before the naming'; exit 98; }\n"
                  "    sleep 0.01\n"
                  "done\n"
                  "chattr +$flag . || exit 96\n"
                  "wait $tool; echo \"ended $?\"\n",
            { here.getFullPathName(), flag, "--demo", "--tail", "0", "--out", "take.wav" }, 0);

        struct stat after {};
        ASSERT_EQ (::stat (here.getChildFile ("take.wav").getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_TRUE (run.output.contains ("ended 0")) << run.output;
        EXPECT_EQ (heldIn (here.getChildFile ("take.wav")), "WAV");
        EXPECT_EQ (after.st_ino, before.st_ino);

        const auto names = filesIn (here);
        ASSERT_EQ (names.size(), 2) << names.joinIntoString (", ");
        EXPECT_TRUE (run.output.contains ("taliq-render: warning: " + here.getChildFile (names[0]).getFullPathName()
                                          + ", a hidden copy of the audio, stays beside " + here.getFullPathName()
                                          + "/take.wav: it could not be removed (Operation not permitted)"))
            << run.output;
    }
}

// What stands at a path (its bytes), as the --out table tells it: "file", "link to TEXT" (the link's
// own text), "pipe", "socket", "device" or "nothing".
juce::String entryAt (const std::string& path)
{
    struct stat entry {};

    if (::lstat (path.c_str(), &entry) != 0)
        return "nothing";

    if (S_ISLNK (entry.st_mode))
    {
        char text[4096] {};
        const auto length = ::readlink (path.c_str(), text, sizeof (text) - 1);
        return "link to " + juce::String::fromUTF8 (text, (int) juce::jmax ((ssize_t) 0, length));
    }

    if (S_ISFIFO (entry.st_mode))
        return "pipe";

    if (S_ISSOCK (entry.st_mode))
        return "socket";

    return S_ISREG (entry.st_mode) ? "file" : "device";
}

// A name written with octal escapes as printf's %b reads them ("mix\0261.wav"), as the bytes it
// stands for: the table's way of writing a name that is not UTF-8.
std::string bytesOf (const juce::String& written)
{
    std::string bytes;
    const auto text = written.toStdString();

    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text.compare (i, 2, "\\0") == 0 && i + 4 < text.size())
        {
            bytes += (char) std::stoi (text.substr (i + 2, 3), nullptr, 8);
            i += 4;
        }
        else
        {
            bytes += text[i];
        }
    }

    return bytes;
}


// A local socket bound at a path, as a server binds it, closed and its name removed however the test
// ends: JUCE takes a socket for a folder, and removing the scratch folder with it failed and left the
// folder behind.
class BoundSocket
{
public:
    explicit BoundSocket (const std::string& path) : name (path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;

        if (name.size() >= sizeof (address.sun_path) || (socket = ::socket (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) < 0)
            return;

        std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
        bound = ::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0;
    }

    ~BoundSocket()
    {
        if (bound)
            ::unlink (name.c_str());

        if (socket >= 0)
            ::close (socket);
    }

private:
    std::string name;
    int socket = -1;
    bool bound = false;

    JUCE_DECLARE_NON_COPYABLE (BoundSocket)
};

// --out as a user meets it where it is not a plain file name. A link is written through, read from
// its own folder as the system reads it: the file it leads to takes the audio and the link stays (it
// was replaced by a file, and the file it led to stayed old). The tool's own output is refused,
// whatever name reaches it: --out through a link to /dev/stdout, with the output redirected to a
// file, replaced the link and printed its report into the file. A pipe, a socket, a terminal or a
// loop of links is refused before anything plays: a pipe with no reader was waited on for ever. A
// name is its bytes: one that is not UTF-8 was read as text and replaced the file its decoded name
// named, with exit 0. A slash after a file's name was dropped, the user's read-only file and the
// MIDI file the render played were replaced, as no shell redirect would. Every case runs in its own
// folder with "a" and "b" in it, the tool's output redirected as the case says, and leaves no hidden
// file behind.
TEST_F (RenderTool, OutputsThatAreNotPlainFileNames)
{
    // A terminal the tool can open, which cannot seek.
    const int terminal = ::posix_openpt (O_RDWR | O_NOCTTY);
    ASSERT_GE (terminal, 0);
    ASSERT_EQ (::grantpt (terminal), 0);
    ASSERT_EQ (::unlockpt (terminal), 0);
    const juce::String terminalName (::ptsname (terminal));

    struct Case
    {
        const char* what;
        const char* makeFirst; // shell commands run in the case's folder first
        juce::String out;      // the --out name, in the case's folder unless absolute; \0NNN is a byte
        const char* redirect;  // the tool's standard output, in the case's folder
        juce::uint32 exitCode;
        const char* saying;    // on the tool's error output; CASE is the case's folder
        const char* entryAfter;
        const char* fileAfter; // what the file at `checked` holds afterwards, read through links
        const char* checked;
        const char* midi = ""; // the MIDI file it plays, else the demo phrase
    };

    // Root may write a file whatever its mode, as a shell redirect of root's does.
    const auto readOnly = ::geteuid() == 0
                              ? Case { "the user's own read-only file, as root", "echo old > a/take.wav; chmod 444 a/take.wav", "a/take.wav",
                                       "/dev/null", 0, "", "file", "WAV", "a/take.wav" }
                              : Case { "the user's own read-only file", "echo old > a/take.wav; chmod 444 a/take.wav", "a/take.wav",
                                       "/dev/null", 4, "cannot write CASE/a/take.wav: it is a file this user may not write (Permission denied)",
                                       "file", "old\n", "a/take.wav" };

    // A MIDI file of one track and no note: MThd, division 480, and an end of track.
    const char* const makeSong = "printf 'MThd\\0\\0\\0\\6\\0\\0\\0\\1\\1\\340MTrk\\0\\0\\0\\4\\0\\377\\57\\0' > a/song.mid; "
                                 "ln -s song.mid a/take.wav";

    const Case cases[] = {
        { "a plain file, the control", "echo old > a/take.wav", "a/take.wav", "/dev/null", 0, "", "file", "WAV", "a/take.wav" },
        { "a link to a file in another folder", "echo old > b/real.wav; ln -s ../b/real.wav a/link.wav", "a/link.wav", "/dev/null", 0,
          "", "link to ../b/real.wav", "WAV", "b/real.wav" },
        { "a dangling link", "ln -s ../b/new.wav a/link.wav", "a/link.wav", "/dev/null", 0, "", "link to ../b/new.wav", "WAV",
          "b/new.wav" },
        // Read as text, "a/into/../take.wav" is a/take.wav; the system reads b/sub/../take.wav.
        { "a link with ../ in a folder reached through a link", "mkdir b/sub; ln -s ../b/sub a/into; ln -s ../take.wav b/sub/out.wav",
          "a/into/out.wav", "/dev/null", 0, "", "link to ../take.wav", "WAV", "b/take.wav" },
        // Read as a path of JUCE's, "~/" is the home folder.
        { "a link to a folder named ~", "mkdir 'a/~'; ln -s '~/take.wav' a/link.wav", "a/link.wav", "/dev/null", 0, "",
          "link to ~/take.wav", "WAV", "a/~/take.wav" },
        // Read as UTF-8, the byte B1 was "1"; C0 AF, an overlong form, was "/".
        { "a name with a byte that is not UTF-8", "echo old > a/mix1.wav", "a/mix\\0261.wav", "/dev/null", 0, "", "file", "old\n",
          "a/mix1.wav" },
        { "a name with bytes a lenient reader takes for a slash", "mkdir a/sub; echo old > a/sub/x.wav", "a/sub\\0300\\0257x.wav",
          "/dev/null", 0, "", "file", "old\n", "a/sub/x.wav" },
        { "a file's name with a slash after it", "echo old > a/take.wav", "a/take.wav/", "/dev/null", 4,
          "cannot write CASE/a/take.wav/: Not a directory", "file", "old\n", "a/take.wav" },
        { "a new name with a slash after it", "", "a/new.wav/", "/dev/null", 4, "cannot write CASE/a/new.wav/: Is a directory", "nothing",
          "", "a/new.wav" },
        readOnly,
        { "a link to the MIDI file it plays", makeSong, "a/take.wav", "/dev/null", 1,
          "cannot write CASE/a/take.wav: it is the MIDI file the render plays (--midi)", "link to song.mid", "MThd", "a/song.mid",
          "a/song.mid" },
        { "a device shared with the report", "", "/dev/null", "/dev/null", 0, "", "device", "", "b/none" },
        { "a link to the tool's output, redirected to a file", "ln -s /dev/stdout a/link.wav", "a/link.wav", "b/report.txt", 1,
          "it is the file the tool prints its report into", "link to /dev/stdout", "", "b/report.txt" },
        { "the redirect's own name", "", "b/report.txt", "b/report.txt", 1, "it is the file the tool prints its report into", "file", "",
          "b/report.txt" },
        { "a pipe with no reader", "mkfifo a/pipe", "a/pipe", "/dev/null", 1, "it is a pipe", "pipe", "", "b/none" },
        { "a socket", "", "a/socket", "/dev/null", 1, "it is a socket", "socket", "", "b/none" },
        { "a terminal", "", terminalName, "/dev/null", 1, "it cannot go back to what is written to it", "device", "", "b/none" },
        { "a loop of links", "ln -s loop2 a/loop1; ln -s loop1 a/loop2", "a/loop1", "/dev/null", 4,
          "its symbolic links lead round in a loop", "link to loop2", "", "b/none" },
        // More links than the system follows, which end in a file: no loop.
        { "a chain of 41 links", "i=0; while [ $i -le 40 ]; do ln -s l$((i + 1)) a/l$i; i=$((i + 1)); done", "a/l0", "/dev/null", 4,
          "it leads through more than 40 symbolic links, more than the system follows (too many levels of symbolic links)",
          "link to l1", "", "b/none" },
        { "a link into a missing folder", "ln -s ../missing/take.wav a/link.wav", "a/link.wav", "/dev/null", 4,
          "it is a link to CASE/a/../missing/take.wav, whose folder CASE/a/../missing does not exist", "link to ../missing/take.wav", "",
          "b/none" },
    };

    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto here = folder().getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.getChildFile ("a").createDirectory() && here.getChildFile ("b").createDirectory());
        auto name = bytesOf (c.out.startsWith ("/") ? c.out : here.getFullPathName() + "/" + c.out);

        while (name.size() > 1 && name.back() == '/')
            name.pop_back();

        std::optional<BoundSocket> socket;

        if (c.out.endsWith ("socket"))
            socket.emplace (name);

        const auto phrase = juce::String (c.midi).isEmpty() ? juce::StringArray { "--demo" } : juce::StringArray { "--midi", c.midi };
        juce::StringArray arguments { here.getFullPathName(), c.out, "--tail", "0" };
        arguments.addArray (phrase);

        // The name goes through printf, which makes its bytes; a tool that waits on a pipe is ended
        // after a minute (at a release build's pace) rather than holding the suite.
        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && ") + c.makeFirst + "\nout=$(printf '%b' \"$2\"); shift 2; exec "
                                                      + endAfter (60) + "\"$0\" \"$@\" --out \"$out\" > " + c.redirect,
                                                  arguments, c.exitCode);
        EXPECT_TRUE (run.output.contains (juce::String (c.saying).replace ("CASE", here.getFullPathName()))) << run.output;

        if (c.exitCode == 0)
        {
            EXPECT_FALSE (run.output.contains ("taliq-render:")) << run.output;
        }

        EXPECT_EQ (entryAt (name), juce::String (c.entryAfter));
        EXPECT_EQ (heldIn (here.getChildFile (c.checked)), juce::String (c.fileAfter));

        for (const auto& entry : here.findChildFiles (juce::File::findFilesAndDirectories, true, "*"))
            EXPECT_FALSE (entry.getFileName().contains ("taliq-render")) << entry.getFullPathName();
    }

    ::close (terminal);
}

// A folder the tool cannot write in is named as the cause, before anything plays: the tool named
// only the file, and a sticky folder (as /tmp is) failed another user's file only once the whole
// render was done. Root writes in any folder, so as root the tool runs as nobody there, where
// nobody can reach the tool; another user's file can be made only as root.
TEST_F (RenderTool, AFolderItCannotWriteInIsNamed)
{
    struct Case
    {
        const char* what;
        const char* folder;
        mode_t mode;
        bool existingFileOfRoots;
        const char* saying; // after "cannot write FILE: "; FOLDER stands for the folder
    };

    const Case cases[] = {
        { "a folder without write permission", "locked", 0555, false, "its folder FOLDER cannot be written (Permission denied)" },
        { "another user's file in a sticky folder", "sticky", 01777, true,
          "it is another user's file, in a folder that lets only a file's owner replace it (FOLDER is sticky, as /tmp is)" },
    };

    const bool asRoot = ::geteuid() == 0;
    const juce::String asNobody ("setpriv --reuid=65534 --regid=65534 --clear-groups -- ");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.existingFileOfRoots && ! asRoot)
            continue;

        const auto where = folder().getChildFile (c.folder);
        ASSERT_TRUE (where.createDirectory());
        ASSERT_EQ (::chmod (where.getFullPathName().toRawUTF8(), c.mode), 0);
        const auto out = where.getChildFile ("take.wav");

        if (c.existingFileOfRoots)
        {
            ASSERT_TRUE (out.replaceWithText ("root's take"));
            ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0666), 0);
        }

        if (asRoot
            && std::system ((asNobody + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -x '" + where.getFullPathName() + "' 2>/dev/null")
                                .toRawUTF8())
                   != 0)
            GTEST_SKIP() << "nobody cannot reach the tool or the folder here";

        const auto output = runScriptWithRenderTool ((asRoot ? asNobody : juce::String()) + "\"$0\" \"$@\"",
                                                     { "--demo", "--out", out.getFullPathName() }, 4)
                                .output;
        EXPECT_TRUE (output.contains ("cannot write " + out.getFullPathName() + ": "
                                      + juce::String (c.saying).replace ("FOLDER", where.getFullPathName())))
            << output;
        EXPECT_FALSE (output.contains ("plugin:")) << output;
        EXPECT_EQ (filesIn (where), c.existingFileOfRoots ? juce::StringArray ({ "take.wav" }) : juce::StringArray());
    }
}

// A relative name is read from the working folder; once that folder is removed the system finds
// nothing by it, and neither does the tool: it read such a name from "/", and as root wrote /x.wav
// there (or over a system file, by a name like etc/...). An absolute name still works there.
TEST_F (RenderTool, ARelativeNameFromARemovedWorkingFolderIsRefused)
{
    const auto atTheRoot = "taliq-render-" + juce::String::toHexString (juce::Random::getSystemRandom().nextInt64()) + ".wav";
    const auto absolute = folder().getChildFile ("absolute.wav");
    const juce::String gone ("it is named from the working folder, which no longer exists");

    struct Case
    {
        juce::StringArray arguments;
        juce::uint32 exitCode;
        juce::String saying;
    };

    // The working folder's link in /proc reads as "FOLDER/gone (deleted)", which names another
    // folder: the system follows the link to the removed folder itself, which takes no file. Read
    // as text, it led to the file of that name, which was replaced with exit 0.
    const Case cases[] = {
        { { "--demo", "--out", atTheRoot }, 4, "cannot write " + atTheRoot + ": " + gone },
        { { "--midi", "song.mid", "--out", absolute.getFullPathName() }, 3, "cannot open MIDI file song.mid: " + gone },
        { { "--demo", "--tail", "0", "--out", absolute.getFullPathName() }, 0, "wrote: " + absolute.getFullPathName() },
        { { "--demo", "--tail", "0", "--out", "/proc/self/cwd/x.wav" }, 4, "cannot write /proc/self/cwd/x.wav: No such file or directory" },
    };

    const auto textOfTheLink = folder().getChildFile ("gone (deleted)");
    ASSERT_TRUE (textOfTheLink.createDirectory() && textOfTheLink.getChildFile ("x.wav").replaceWithText ("another take"));

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.arguments.joinIntoString (" "));
        juce::StringArray arguments { folder().getChildFile ("gone").getFullPathName() };
        arguments.addArray (c.arguments);

        // The shell moves into a folder and removes it, then starts the tool there.
        const auto run = runScriptWithRenderTool ("mkdir \"$1\" && cd \"$1\" && rmdir \"$1\" && shift && exec \"$0\" \"$@\"", arguments,
                                                  c.exitCode);
        EXPECT_TRUE (run.output.contains (c.saying)) << run.output;
        EXPECT_FALSE (juce::File ("/" + atTheRoot).exists());
    }

    EXPECT_EQ (heldIn (absolute), "WAV");
    EXPECT_EQ (heldIn (textOfTheLink.getChildFile ("x.wav")), "another take");
    EXPECT_EQ (filesIn (textOfTheLink), juce::StringArray ({ "x.wav" }));
}

// The folder the name leads to is held from the start: moved or renamed during the render, it still
// takes the file, as a shell redirect's would, and the report names where the file is. The tool
// wrote by the folder's path, failed at the end ("No such file or directory") and left its whole
// hidden file in the moved folder. The tool is held once its file is open, the folder moved, and
// the tool let go.
TEST_F (RenderTool, AFolderMovedDuringTheRenderStillTakesTheFile)
{
    const auto takes = folder().getChildFile ("takes");
    const auto moved = folder().getChildFile ("takes.old");

    struct Case
    {
        const char* what;
        const char* workIn; // the working folder, in the test's folder
        const char* out;
    };

    for (const auto& c : { Case { "named from the folder above", ".", "takes/x.wav" }, Case { "named from the folder itself", "takes", "x.wav" } })
    {
        SCOPED_TRACE (c.what);
        moved.deleteRecursively();
        ASSERT_TRUE (takes.createDirectory());

        // The instrument's pauses for tests leave the move time to come well before the end.
        const auto run = runScriptWithRenderTool ("top=$(cd \"$1\" && pwd -P) && cd \"$1/$2\" && shift 2\n"
                                                  "TALIQ_RENDER_PAUSE_MS=300 \"$0\" \"$@\" & tool=$!\n"
                                                  "until ls -l /proc/$tool/fd 2>/dev/null | grep -qF \"$top/takes\"; do\n"
                                                  "    kill -0 $tool 2>/dev/null || { echo 'ended before it opened its file'; exit 98; }\n"
                                                  "    sleep 0.01\n"
                                                  "done\n"
                                                  "kill -STOP $tool; mv \"$top/takes\" \"$top/takes.old\"; kill -CONT $tool\n"
                                                  "wait $tool",
                                                  { folder().getFullPathName(), c.workIn, "--demo", "--tail", "0", "--out", c.out }, 0);

        // The folder was found by its path once the tool held it; a render quicker than the move
        // would have told of no move.
        EXPECT_TRUE (run.output.contains ("wrote: " + moved.getFullPathName() + "/x.wav, where its folder was moved during the render (it was "
                                          + takes.getFullPathName() + "/x.wav)"))
            << run.output;
        EXPECT_EQ (heldIn (moved.getChildFile ("x.wav")), "WAV");
        EXPECT_EQ (filesIn (moved), juce::StringArray ({ "x.wav" }));
        EXPECT_FALSE (takes.exists());
    }
}

// A name taken during the render is held to the rules the start applied to it. In a folder every
// user may write in, as /tmp is, another user who makes the name while the tool renders (with a
// second name, or without) keeps their file and is given nothing: root wrote its audio into that
// file, or gave the new file to them, and a user whose rename the system refused wrote into the
// other user's file, all with exit 0. A file with a second name made there meanwhile is refused
// though it is the user's own: another user who links one of root's files there (one they may
// write) chose the file root's audio went into, with exit 0; so it is in a folder every user may
// write in that is not sticky, where the tool wrote into it. A file of the user's own made
// meanwhile takes the render. The tool is held once its file is open, the name made, and the tool
// let go.
TEST_F (RenderTool, ANameTakenDuringTheRenderIsJudgedAsAtTheStart)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may act as two users";

    const juce::String asNobody ("setpriv --reuid=65534 --regid=65534 --clear-groups -- ");
    const juce::String asDaemon ("setpriv --reuid=1 --regid=1 --clear-groups -- ");

    struct Case
    {
        const char* what;
        juce::String runAs;  // the command the tool runs under
        juce::String makeAs; // the command the name is made under
        const char* make;    // shell commands, in the shared folder, that make it
        juce::uint32 exitCode;
        const char* saying;  // FOLDER is the shared folder
        const char* fileAfter;
        uid_t ownerAfter;
        const char* filesAfter;
        mode_t folderMode = 01777;
        uid_t folderOwner = 0;
    };

    const char* const anotherUsers = "what took its name during the render is another user's file, in a folder that lets only a file's "
                                     "owner replace it (FOLDER is sticky, as /tmp is)";

    const Case cases[] = {
        { "nobody's file, by root", "", asNobody, "echo theirs > take.wav", 4, anotherUsers, "theirs\n", 65534, "take.wav" },
        { "nobody's file with a second name, by root", "", asNobody, "echo theirs > take.wav; ln take.wav second.wav", 4, anotherUsers,
          "theirs\n", 65534, "second.wav, take.wav" },
        { "daemon's file that every user may write, by nobody", asNobody, asDaemon, "echo theirs > take.wav; chmod 666 take.wav", 4,
          anotherUsers, "theirs\n", 1, "take.wav" },
        { "root's file from elsewhere, linked there by nobody", "", asNobody, "ln ../elsewhere/roots.txt take.wav", 4,
          "what took its name during the render is a file with 2 names (hard links), which another user may have linked there "
          "(FOLDER is sticky, as /tmp is)",
          "root's\n", 0, "take.wav" },
        { "root's file from elsewhere, linked by nobody into a folder that is not sticky", "", asNobody, "ln ../elsewhere/roots.txt take.wav",
          4,
          "what took its name during the render is a file with 2 names (hard links), which another user may have linked there "
          "(FOLDER lets every user write in it)",
          "root's\n", 0, "take.wav", 0777 },
        { "root's file from elsewhere, linked by nobody into nobody's own folder, which only nobody may write in", "", asNobody,
          "ln ../elsewhere/roots.txt take.wav", 4,
          "what took its name during the render is a file with 2 names (hard links), which another user may have linked there "
          "(FOLDER is another user's folder), or a program of yours",
          "root's\n", 0, "take.wav", 0755, 65534 },
        { "the user's own file with a second name, in their own folder that its group may write in", asNobody, asNobody,
          "echo mine > mine.txt; ln mine.txt take.wav", 4,
          "what took its name during the render is a file with 2 names (hard links), which another user may have linked there "
          "(FOLDER lets its group write in it), or a program of yours, to take the audio into itself; it is as it was: render again, "
          "render to another name, or remove its other names",
          "mine\n", 65534, "mine.txt, take.wav", 0775, 65534 },
        { "the user's own file, by nobody", asNobody, asNobody, "echo mine > take.wav", 0, "", "WAV", 65534, "take.wav" },
    };

    const auto shared = folder().getChildFile ("shared");
    const auto elsewhere = folder().getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        shared.deleteRecursively();
        ASSERT_TRUE (shared.createDirectory());
        ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), c.folderMode), 0);
        ASSERT_EQ (::chown (shared.getFullPathName().toRawUTF8(), c.folderOwner, c.folderOwner), 0);
        ASSERT_TRUE (elsewhere.getChildFile ("roots.txt").replaceWithText ("root's\n", false, false, "\n"));
        ASSERT_EQ (::chmod (elsewhere.getChildFile ("roots.txt").getFullPathName().toRawUTF8(), 0666), 0);

        if (c.runAs.isNotEmpty()
            && std::system ((c.runAs + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -w '" + shared.getFullPathName() + "' 2>/dev/null")
                                .toRawUTF8())
                   != 0)
            GTEST_SKIP() << "nobody cannot reach the tool or the folder here";

        const auto run = runScriptWithRenderTool ("shared=\"$1\"; shift\n"
                                                  "TALIQ_RENDER_PAUSE_MS=300 " + c.runAs + "\"$0\" \"$@\" & tool=$!\n"
                                                  "until ls -l /proc/$tool/fd 2>/dev/null | grep -qF \"$shared\"; do\n"
                                                  "    kill -0 $tool 2>/dev/null || { echo 'ended before it opened its file'; exit 98; }\n"
                                                  "    sleep 0.01\n"
                                                  "done\n"
                                                  "kill -STOP $tool; (cd \"$shared\" && " + c.makeAs + "sh -c '" + c.make + "'); kill -CONT $tool\n"
                                                  "wait $tool",
                                                  { shared.getFullPathName(), "--demo", "--tail", "0", "--out", shared.getFullPathName() + "/take.wav" },
                                                  c.exitCode);

        if (c.exitCode != 0)
        {
            EXPECT_TRUE (run.output.contains ("writing " + shared.getFullPathName() + "/take.wav failed: "
                                              + juce::String (c.saying).replace ("FOLDER", shared.getFullPathName())))
                << run.output;
        }

        struct stat after {};
        ASSERT_EQ (::stat (shared.getChildFile ("take.wav").getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (heldIn (shared.getChildFile ("take.wav")), juce::String (c.fileAfter));
        EXPECT_EQ (after.st_uid, c.ownerAfter) << "the file stays its maker's";
        EXPECT_EQ (filesIn (shared).joinIntoString (", "), juce::String (c.filesAfter));
    }
}

// What holds the name when the render ends is held to every rule of the start, whoever put it there:
// the MIDI file the render plays, or the file its report goes into, linked at a name that was new at
// the start, is refused with exit 1 and left as it was, where the audio went into it and the tool
// said "wrote". A symbolic link to either reaches the same file, and is refused with the same words:
// it was refused as something other than a file, with exit 4, as a symbolic link to any other file
// still is. The tool is held (SIGSTOP) while the link is made, once it has its folder open; the
// report is added to a file of notes, which keeps its bytes, as the song and the user's other file do.
TEST_F (RenderTool, AFileThatIsNeverTheOutputIsRefusedAtTheEndToo)
{
    struct Case
    {
        const char* what;
        const char* link; // the command that links a file at take.wav during the render
        const char* entryAfter;
        juce::uint32 exitCode;
        const char* saying;
    };

    const char* const theSong = "what took its name during the render is the MIDI file the render plays (--midi)";
    const char* const theReport = "what took its name during the render is the file the tool prints its report into";

    const Case cases[] = {
        { "the song it plays", "ln song.mid take.wav", "file", 1, theSong },
        { "the file its report goes into", "ln report.txt take.wav", "file", 1, theReport },
        { "the song it plays, through a symbolic link", "ln -s song.mid take.wav", "link to song.mid", 1, theSong },
        { "the file its report goes into, through a symbolic link", "ln -s report.txt take.wav", "link to report.txt", 1, theReport },
        { "another file of the user's, through a symbolic link", "ln -s mine.txt take.wav", "link to mine.txt", 4,
          "something other than a file took its name during the render" },
    };

    const auto here = folder().getChildFile ("end");
    const juce::String notes ("notes of the user's, which the report is added to\n");
    const juce::String mine ("a file of the user's own\n");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        here.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && here.getChildFile ("report.txt").replaceWithText (notes, false, false, "\n")
                     && here.getChildFile ("mine.txt").replaceWithText (mine, false, false, "\n"));
        const auto song = writeMidiFile (here.getChildFile ("song.mid"), { { 1, 52, 0.0, 0.5 } });
        juce::MemoryBlock songBefore;
        ASSERT_TRUE (song.loadFileAsData (songBefore));

        const auto run = runScriptWithRenderTool ("cd \"$1\" && link=\"$2\" && shift 2 || exit 97\n"
                                                  "TALIQ_RENDER_PAUSE_MS=300 \"$0\" \"$@\" >> report.txt 2> err & tool=$!\n"
                                                  "until ls -l /proc/$tool/fd 2>/dev/null | grep -q -- \"-> $PWD\\$\"; do\n"
                                                  "    kill -0 $tool 2>/dev/null || { echo 'ended before it opened its folder'; exit 98; }\n"
                                                  "    sleep 0.01\n"
                                                  "done\n"
                                                  "kill -STOP $tool; $link; kill -CONT $tool\n"
                                                  "wait $tool; echo \"ended $?\"; cat err; rm err\n",
                                                  { here.getFullPathName(), c.link, "--midi", "song.mid", "--tail", "0", "--out", "take.wav" }, 0);

        EXPECT_TRUE (run.output.contains ("ended " + juce::String (c.exitCode))) << run.output;
        EXPECT_TRUE (run.output.contains ("taliq-render: writing " + here.getFullPathName() + "/take.wav failed: " + c.saying)) << run.output;
        EXPECT_FALSE (run.output.contains ("wrote")) << run.output;

        juce::MemoryBlock songAfter;
        ASSERT_TRUE (song.loadFileAsData (songAfter));
        EXPECT_TRUE (songAfter == songBefore) << "the song is as it was";
        const auto report = here.getChildFile ("report.txt").loadFileAsString();
        EXPECT_TRUE (report.startsWith (notes) && ! report.contains ("RIFF")) << report;
        EXPECT_EQ (here.getChildFile ("mine.txt").loadFileAsString(), mine);
        EXPECT_EQ (entryAt (here.getChildFile ("take.wav").getFullPathName().toStdString()), c.entryAfter);
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "mine.txt", "report.txt", "song.mid", "take.wav" }));
    }
}

// A file the system lets only be added to (append-only) or not changed at all (immutable) is
// refused before anything plays, root's render too: an append-only file was found out only once the
// whole render was done. Their flags are taken off again however the test ends.
TEST_F (RenderTool, AFileThatCannotBeWrittenOverIsRefusedAtTheStart)
{
    struct Case
    {
        const char* flag;
        const char* saying;
    };

    const Case cases[] = {
        { "a", "it is a file the system lets only be added to (append-only), which the audio would write over (Operation not permitted)" },
        { "i", "it is a file this user may not write (Operation not permitted)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.flag);
        const auto out = folder().getChildFile ("take.wav");
        ASSERT_TRUE (out.replaceWithText ("the user's own take"));
        if (! chattr (out, "+" + juce::String (c.flag)))
            GTEST_SKIP() << "this user or file system cannot set the flag";

        {
            const FlagTakenOffAtTheEnd flagOff { out, c.flag };
            const auto output = runRenderTool ({ "--demo", "--out", out.getFullPathName() }, 4).output;
            EXPECT_TRUE (output.contains ("cannot write " + out.getFullPathName() + ": " + c.saying)) << output;
            EXPECT_FALSE (output.contains ("rendered:")) << output;
        }

        EXPECT_EQ (out.loadFileAsString(), "the user's own take");
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "take.wav" }));
    }
}

// In a shared folder (sticky, and writable by every user, as /tmp is) the system follows another
// user's link, and lets root write over another user's file, only where the folder's owner owns them
// (fs.protected_symlinks, fs.protected_regular). The tool reads links itself, so as root it followed
// a link another user put there onto a file only root may write, and wrote over that user's file,
// whatever the machine's setting. Root's own link, and a link of the folder's owner, are followed.
TEST_F (RenderTool, ASharedFolderKeepsTheSystemsRules)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a link or a file to another user";

    struct Case
    {
        const char* what;
        const char* makeFirst; // shell commands run in the test's folder first; 65534 is nobody
        const char* out;
        juce::uint32 exitCode;
        const char* saying;    // FOLDER is the test's folder
        const char* checked;   // a file that must hold `fileAfter` afterwards
        const char* fileAfter;
    };

    const char* const shared = "mkdir shared; chmod 1777 shared; mkdir -m 700 private; echo root > private/config; ";

    const Case cases[] = {
        { "another user's link to root's file", "ln -s ../private/config shared/take.wav; chown -h 65534 shared/take.wav",
          "shared/take.wav", 4,
          "cannot write FOLDER/shared/take.wav: it leads through FOLDER/shared/take.wav, another user's link, in a shared folder "
          "(FOLDER/shared is sticky and every user may write in it, as /tmp is); the system follows such a link only for its owner or "
          "the folder's",
          "private/config", "root\n" },
        { "another user's link to a folder, on the way", "ln -s ../private shared/into; chown -h 65534 shared/into", "shared/into/config",
          4, "it leads through FOLDER/shared/into, another user's link, in a shared folder", "private/config", "root\n" },
        { "another user's file", "echo theirs > shared/take.wav; chown 65534 shared/take.wav", "shared/take.wav", 4,
          "it is another user's file, in a folder that lets only a file's owner replace it (FOLDER/shared is sticky, as /tmp is)",
          "shared/take.wav", "theirs\n" },
        // Debian's fs.protected_regular = 2 holds a folder its group may write in to the same rule.
        { "another user's file, in a sticky folder its group may write in", "chmod 1775 shared; echo theirs > shared/take.wav; "
          "chown 65534 shared/take.wav; chmod 666 shared/take.wav", "shared/take.wav", 4,
          "it is another user's file, in a folder that lets only a file's owner replace it (FOLDER/shared is sticky, as /tmp is)",
          "shared/take.wav", "theirs\n" },
        { "the folder owner's file, in a sticky folder its group may write in", "chown 65534 shared; chmod 1770 shared; "
          "echo theirs > shared/take.wav; chown 65534 shared/take.wav", "shared/take.wav", 0, "", "shared/take.wav", "WAV" },
        { "root's own link", "ln -s ../private/config shared/take.wav", "shared/take.wav", 0, "", "private/config", "WAV" },
        { "a link of the folder's owner", "chown 65534 shared; ln -s ../private/config shared/take.wav; chown -h 65534 shared/take.wav",
          "shared/take.wav", 0, "", "private/config", "WAV" },
    };

    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto here = folder().getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && ") + shared + c.makeFirst + " && shift && exec \"$0\" \"$@\"",
                                                  { here.getFullPathName(), "--demo", "--tail", "0", "--out", c.out }, c.exitCode);
        EXPECT_TRUE (run.output.contains (juce::String (c.saying).replace ("FOLDER", here.getFullPathName()))) << run.output;
        EXPECT_EQ (heldIn (here.getChildFile (c.checked)), juce::String (c.fileAfter));
    }
}
} // namespace
