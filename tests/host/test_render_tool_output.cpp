// The render tool's output as a user meets it: a render it cannot finish never costs the user a
// file, a file it replaces keeps all it had, and it writes only where the system would let the user.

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
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/un.h>
#include <sys/xattr.h>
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

// The signals that end the tool by default, each as a user sends it: Ctrl-C, Ctrl-\, a kill, the
// terminal closing, an alarm, a user signal, a limit on its CPU time, a profiling timer, a power
// failure, a real-time signal, an abort, a bad system call, a trap, an I/O signal, a stack fault.
struct Stop
{
    const char* name;
    int number;
};

const Stop everyCatchableStop[] = {
    { "TERM", SIGTERM }, { "HUP", SIGHUP },     { "INT", SIGINT },         { "QUIT", SIGQUIT }, { "ALRM", SIGALRM },
    { "USR1", SIGUSR1 }, { "USR2", SIGUSR2 },   { "XCPU", SIGXCPU },       { "VTALRM", SIGVTALRM }, { "PROF", SIGPROF },
    { "PWR", SIGPWR },   { "RTMIN+6", SIGRTMIN + 6 }, { "ABRT", SIGABRT }, { "SYS", SIGSYS },   { "TRAP", SIGTRAP },
    { "IO", SIGIO },     { "STKFLT", SIGSTKFLT },
};

// Stops a long render into `out` with a signal once it is writing its audio (a file of the tool's
// open in the folder has bytes in it), and checks that the folder holds the user's file as it was
// and nothing else. A job a shell starts with "&" ignores Ctrl-C and Ctrl-\, and the tool keeps a
// signal it was started to ignore, so env puts them back as a terminal's foreground job has them; a
// signal that leaves a core file would leave it in the folder, which the limit of 0 bytes prevents.
void aStopLeavesTheFolderAsItWas (const juce::File& out, const Stop& stop)
{
    SCOPED_TRACE (stop.name);
    const juce::String mine ("the user's own take");

    // Each stop meets the folder as the user left it, whatever an earlier one left there.
    for (const auto& left : out.getParentDirectory().findChildFiles (juce::File::findFiles, false, "*"))
        left.deleteFile();

    ASSERT_TRUE (out.replaceWithText (mine));
    const auto output = runScriptWithRenderTool (
        "ulimit -c 0\n"
        "dir=$(cd \"$(dirname \"$2\")\" && pwd -P)\n"
        "env --default-signal=INT,QUIT \"$0\" \"$@\" & tool=$!\n"
        "writing() {\n"
        "    for fd in /proc/$tool/fd/*; do\n"
        "        case \"$(readlink \"$fd\")\" in \"$dir\"/*) [ \"$(stat -L -c %s \"$fd\" 2>/dev/null || echo 0)\" -gt 0 ] && return 0;; esac\n"
        "    done\n"
        "    return 1\n"
        "}\n"
        "until writing; do\n"
        "    kill -0 $tool 2>/dev/null || { echo 'ended before it wrote'; exit 98; }\n"
        "    sleep 0.01\n"
        "done\n"
        "kill -" + juce::String (stop.number) + " $tool\nwait $tool\necho \"ended $?\"\n",
        { "--out", out.getFullPathName(), "--solo-strum", "--every-stage", "--tail", "600" }, 0)
                            .output;
    EXPECT_TRUE (output.contains ("ended " + juce::String (128 + stop.number))) << output;
    EXPECT_EQ (RenderTool::filesIn (out.getParentDirectory()).joinIntoString (", "), out.getFileName());
    EXPECT_EQ (out.loadFileAsString(), mine);
}

// A render stopped while it writes leaves the folder as it was, whatever stopped it: its audio has
// no name until it is whole. It had one beside the name from the start, which a SIGKILL, and every
// stop the tool did not catch (a power failure, a real-time signal, an abort), left behind.
TEST_F (RenderTool, AStoppedRenderLeavesTheFolderAsItWas)
{
    aStopLeavesTheFolderAsItWas (folder().getChildFile ("take.wav"), { "KILL", SIGKILL });

    for (const auto& stop : everyCatchableStop)
        aStopLeavesTheFolderAsItWas (folder().getChildFile ("take.wav"), stop);
}

// Where the file system has no nameless files (exFAT, vfat), the audio is written under a hidden
// name beside the file, which every stop the tool can catch removes before it ends the tool: a
// power failure, a real-time signal, an abort and the rest once left it there.
TEST_F (RenderTool, AStoppedRenderLeavesAFolderOfExfatAsItWas)
{
    // Room for the whole render, so that a slow look at it on a busy machine never meets a full disk.
    const taliq::test::CaseBlindMount mount (taliq::test::CaseBlindMount::Kind::exfatThroughFuse, folder().getChildFile ("exfat"), 256);

    if (! mount.isMounted())
        GTEST_SKIP() << mount.whyNot();

    for (const auto& stop : everyCatchableStop)
        aStopLeavesTheFolderAsItWas (folder().getChildFile ("exfat").getChildFile ("take.wav"), stop);
}

// Whether a file is a whole WAV file: its header's length is the file's. A copy cut part way keeps
// the header of the whole.
bool isWholeWav (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! file.loadFileAsData (bytes) || bytes.getSize() < 12 || std::memcmp (bytes.getData(), "RIFF", 4) != 0)
        return false;

    const auto* size = static_cast<const juce::uint8*> (bytes.getData()) + 4;
    const auto said = (juce::uint64) size[0] | ((juce::uint64) size[1] << 8) | ((juce::uint64) size[2] << 16) | ((juce::uint64) size[3] << 24);
    return said + 8 == bytes.getSize();
}

// Whether strace can trace the tool here and slow its system calls: it is installed, and this
// machine lets one process trace another.
bool straceCanSlowCalls()
{
    return std::system ("strace -f -qq -o /dev/null -e inject=getpid:delay_enter=1 true >/dev/null 2>&1") == 0;
}

// A stop that comes while the tool holds a step (the copy into a file that must keep its inode, the
// two steps that give a finished file its name) waits for the step, then ends the tool by that
// signal: the file holds the new audio whole and nothing is left beside it. The step holds every
// signal back on the thread that takes it; a kill sent to the tool goes to a thread that does not,
// the tool's other thread or JUCE's, which ended the tool there and then: the file was cut to a few
// megabytes under a header of the whole, or its hidden name was left beside it. The step is slowed
// by strace (each 1 MiB of the copy, or the rename) so that the stop lands inside it.
TEST_F (RenderTool, AStopDuringAHeldStepWaitsForIt)
{
    if (! straceCanSlowCalls())
        GTEST_SKIP() << "strace is missing, or may not trace here";

    struct Case
    {
        const char* what;
        const char* makeFirst; // shell commands run in the folder first
        const char* slowed;    // the system calls strace delays
        const char* delay;     // in microseconds
        const char* begun;     // a shell test that holds once the step has begun
        Stop stop;
    };

    const char* const copying = "grep -q 'pwrite64(' \"$trace\"";
    const char* const naming = "ls -A | grep -q '^\\.take\\.wav\\.taliq-render-'";

    const Case cases[] = {
        { "the copy into a file with a second name", "ln take.wav second.wav", "pwrite64", "100000", copying, { "TERM", SIGTERM } },
        { "the copy into a file with a second name", "ln take.wav second.wav", "pwrite64", "100000", copying, { "HUP", SIGHUP } },
        { "the rename that names the file", "", "renameat,renameat2", "1000000", naming, { "TERM", SIGTERM } },
        { "the rename that names the file", "", "renameat,renameat2", "1000000", naming, { "INT", SIGINT } },
    };

    const auto here = folder().getChildFile ("held");
    const auto trace = home.home().getChildFile ("trace");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what + juce::String (", ") + c.stop.name);
        here.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && here.getChildFile ("take.wav").replaceWithText ("the user's own take"));
        trace.deleteFile();
        trace.withFileExtension ("pid").deleteFile();

        // The tool writes its process number where the script can find it, then becomes the tool.
        const auto output = runScriptWithRenderTool (
            juce::String ("cd \"$1\" && trace=\"$2\" && shift 2 || exit 97\n") + c.makeFirst + "\n"
            "env --default-signal=INT strace -f --seccomp-bpf -qq -o \"$trace\" -e trace=" + c.slowed + " -e inject=" + c.slowed + ":delay_enter="
                + c.delay + " /bin/sh -c 'echo $$ > \"$0.pid\"; exec \"$@\"' \"$trace\" \"$0\" \"$@\" & traced=$!\n"
            "until [ -s \"$trace.pid\" ] && " + c.begun + "; do\n"
            "    kill -0 $traced 2>/dev/null || { echo 'ended before the step'; exit 98; }\n"
            "    sleep 0.01\n"
            "done\n"
            "kill -" + juce::String (c.stop.number) + " $(cat \"$trace.pid\")\nwait $traced\necho \"ended $?\"\n",
            { here.getFullPathName(), trace.getFullPathName(), "--demo", "--tail", "30", "--out", "take.wav" }, 0)
                                .output;

        EXPECT_TRUE (output.contains ("ended " + juce::String (128 + c.stop.number))) << output;
        EXPECT_TRUE (isWholeWav (here.getChildFile ("take.wav"))) << here.getChildFile ("take.wav").getSize();
        EXPECT_EQ (filesIn (here), juce::String (c.makeFirst).isEmpty() ? juce::StringArray ({ "take.wav" })
                                                                           : juce::StringArray ({ "second.wav", "take.wav" }));
    }
}

// How many blocks of 512 bytes a file takes on its disk, as du counts them.
blkcnt_t blocksOf (const juce::File& file)
{
    struct stat status {};
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_blocks : -1;
}

// Bytes of a user's take, as many as asked for, in a pattern unlike any audio the tool writes.
juce::MemoryBlock aTakeOf (size_t bytes)
{
    juce::MemoryBlock take (bytes);

    for (size_t i = 0; i < bytes; ++i)
        take[i] = (char) ((i * 7 + i / 251) & 0xff);

    return take;
}

// A stop before the copy into a file that takes the audio itself (it has a second name) overwrites
// a byte leaves the file as it was, taking no more of the disk: the tool's own abort in its first
// write, and a kill while the room for the copy is being reserved (strace slows the reservation's
// return), which also keeps its times, as nothing of it was written. The abort waited in its handler
// for the step it was raised in, for ever, and every later stop with it; the kill ended the tool
// with the room still reserved past the file's end.
TEST_F (RenderTool, AStopBeforeTheCopyLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* what;
        const char* start; // the shell command that starts the tool, "$0" with "$@", in the background
        bool needsStrace;
        Stop stop;         // the signal it ends by
        bool sent;         // sent by the script once the reservation has begun, else the tool's own
        bool timesKept;
    };

    const Case cases[] = {
        { "the tool's own abort in its first write", "LD_PRELOAD=\"$abort\" \"$0\" \"$@\" & tool=$!", false, { "ABRT", SIGABRT }, false,
          false },
        { "a kill during the reservation",
          "strace -f --seccomp-bpf -qq -o \"$trace\" -e trace=fallocate -e inject=fallocate:delay_exit=2000000 /bin/sh -c "
          "'echo $$ > \"$0.pid\"; exec \"$@\"' \"$trace\" \"$0\" \"$@\" & tool=$!",
          true, { "TERM", SIGTERM }, true, true },
    };

    const auto out = folder().getChildFile ("take.wav");
    const auto trace = home.home().getChildFile ("trace");
    const auto take = aTakeOf (100 * 1024);
    juce::StringArray passedOver;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.needsStrace && ! straceCanSlowCalls())
        {
            passedOver.add (juce::String (c.what) + ": strace is missing, or may not trace here");
            continue;
        }

        for (const auto& left : folder().findChildFiles (juce::File::findFiles, false, "*"))
            left.deleteFile();

        trace.deleteFile();
        trace.withFileExtension ("pid").deleteFile();
        ASSERT_TRUE (out.replaceWithData (take.getData(), take.getSize()));
        ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), folder().getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);
        const auto blocks = blocksOf (out);
        const juce::Time lastYear (2025, 0, 1, 12, 0);
        ASSERT_TRUE (out.setLastModificationTime (lastYear));

        // A tool that waits for ever is ended by the script, and the test fails on how it ended.
        const auto sendStop = "until [ -s \"$trace.pid\" ] && grep -q 'fallocate(' \"$trace\"; do\n"
                              "    kill -0 $tool 2>/dev/null || { echo 'ended before the reservation'; exit 98; }\n"
                              "    sleep 0.01\n"
                              "done\n"
                              "kill -" + juce::String (c.stop.number) + " $(cat \"$trace.pid\")\n";
        const auto run = runScriptWithRenderTool (
            juce::String ("abort=\"$1\"; trace=\"$2\"; shift 2\nulimit -c 0\n") + c.start + "\n"
                + (c.sent ? sendStop : juce::String()) +
                "( sleep 60; kill -KILL $tool ) >/dev/null 2>&1 & watch=$!\n"
                "wait $tool; status=$?; kill $watch 2>/dev/null; echo \"ended $status\"\n",
            { TALIQ_ABORT_IN_WRITE, trace.getFullPathName(), "--demo", "--tail", "0", "--out", out.getFullPathName() }, 0);

        EXPECT_TRUE (run.output.contains ("ended " + juce::String (128 + c.stop.number))) << run.output;
        juce::MemoryBlock after;
        EXPECT_TRUE (out.loadFileAsData (after) && after == take) << after.getSize() << " bytes";
        EXPECT_EQ (blocksOf (out), blocks);
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "second.wav", "take.wav" }));

        if (c.timesKept)
        {
            EXPECT_EQ (out.getLastModificationTime(), lastYear);
        }
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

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
    const auto chattr = [&] (const juce::String& change)
    { return std::system (("chattr " + change + " '" + here.getFullPathName() + "' 2>/dev/null").toRawUTF8()) == 0; };

    for (const juce::String flag : { "a", "i" })
    {
        SCOPED_TRACE (flag);
        chattr ("-a -i");
        here.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && here.getChildFile ("take.wav").replaceWithText ("the user's own take"));

        if (! chattr ("+" + flag) || ! chattr ("-" + flag))
            GTEST_SKIP() << "this user or file system cannot set the flag";

        struct stat before {};
        ASSERT_EQ (::stat (here.getChildFile ("take.wav").getFullPathName().toRawUTF8(), &before), 0);

        struct TakenOff
        {
            std::function<void()> takeOff;
            ~TakenOff() { takeOff(); }
        };

        const TakenOff flagOff { [&] { chattr ("-" + flag); } };
        const auto run = runScriptWithRenderTool (
            "cd \"$1\" && flag=\"$2\" && shift 2 || exit 97\n"
            "strace -f --seccomp-bpf -qq -o /dev/null -e trace=linkat -e inject=linkat:delay_exit=1000000 \"$0\" \"$@\" & tool=$!\n"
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

    chattr ("-a -i");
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


// Binds a local socket at this path, as a server would; -1 when it cannot.
int bindSocket (const juce::File& path)
{
    const int socket = ::socket (AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const auto name = path.getFullPathName().toStdString();

    if (socket < 0 || name.size() >= sizeof (address.sun_path))
        return -1;

    std::memcpy (address.sun_path, name.c_str(), name.size() + 1);
    return ::bind (socket, reinterpret_cast<const sockaddr*> (&address), sizeof (address)) == 0 ? socket : -1;
}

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
          "prints its report into that file", "link to /dev/stdout", "", "b/report.txt" },
        { "the redirect's own name", "", "b/report.txt", "b/report.txt", 1, "prints its report into that file", "file", "",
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

        const int socket = c.out.endsWith ("socket") ? bindSocket (juce::File (name)) : -1;
        const auto phrase = juce::String (c.midi).isEmpty() ? juce::StringArray { "--demo" } : juce::StringArray { "--midi", c.midi };
        juce::StringArray arguments { here.getFullPathName(), c.out, "--tail", "0" };
        arguments.addArray (phrase);

        // The name goes through printf, which makes its bytes; a tool that waits on a pipe is ended
        // after a minute rather than holding the suite.
        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && ") + c.makeFirst
                                                      + "\nout=$(printf '%b' \"$2\"); shift 2; exec timeout 60 \"$0\" \"$@\" --out \"$out\" > "
                                                      + c.redirect,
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

        if (socket >= 0)
            ::close (socket);
    }

    ::close (terminal);
}

// The extended attributes of a file, each name with its value's bytes in hex; empty where the file
// system keeps none.
std::map<std::string, std::string> attributesOf (const juce::File& file)
{
    std::map<std::string, std::string> attributes;
    const auto path = file.getFullPathName().toStdString();
    char names[4096] {};
    const auto length = ::listxattr (path.c_str(), names, sizeof (names));

    for (ssize_t at = 0; at < length; at += (ssize_t) std::strlen (names + at) + 1)
    {
        char value[4096] {};
        const auto size = ::getxattr (path.c_str(), names + at, value, sizeof (value));
        attributes[names + at] = juce::String::toHexString (value, (int) juce::jmax ((ssize_t) 0, size), 0).toStdString();
    }

    return attributes;
}

// An access list in the form the system keeps it (system.posix_acl_access): the owner rw, user
// `colleague` rw, the group r, a mask of rw, the others nothing. The file's group bits then show
// the mask.
std::string accessListWith (uid_t colleague)
{
    std::string list;
    const auto add = [&list] (juce::uint16 tag, juce::uint16 permissions, juce::uint32 id)
    {
        const unsigned char entry[] = { (unsigned char) tag, (unsigned char) (tag >> 8), (unsigned char) permissions, 0,
                                        (unsigned char) id, (unsigned char) (id >> 8), (unsigned char) (id >> 16), (unsigned char) (id >> 24) };
        list.append (reinterpret_cast<const char*> (entry), sizeof (entry));
    };

    list.append ("\x02\0\0\0", 4);
    add (0x01, 6, 0xffffffff); // the owner
    add (0x02, 6, colleague);  // a named user
    add (0x04, 4, 0xffffffff); // the group
    add (0x10, 6, 0xffffffff); // the mask
    add (0x20, 0, 0xffffffff); // the others
    return list;
}

// A replaced file keeps all it had, as a shell redirect's file does: its access list (shared with
// a colleague) and its attributes were dropped, and its group gained the mask's rights as its own;
// the other name of a file with two kept the old audio. Where the new file cannot be made the same,
// the audio goes into the file itself.
TEST_F (RenderTool, AReplacedFileKeepsAllItHad)
{
    const auto out = folder().getChildFile ("take.wav");
    const auto other = folder().getChildFile ("other name.wav");

    struct Case
    {
        const char* what;
        bool accessList;
        bool secondName;
    };

    for (const auto& c : { Case { "an access list and an attribute of the user's", true, false },
                           Case { "a second name", false, true } })
    {
        SCOPED_TRACE (c.what);
        out.deleteFile();
        other.deleteFile();
        ASSERT_TRUE (out.replaceWithText ("an older take"));
        const auto path = out.getFullPathName().toStdString();
        ASSERT_EQ (::chmod (path.c_str(), 0640), 0);

        if (c.accessList)
        {
            const auto list = accessListWith (65534);

            if (::setxattr (path.c_str(), "system.posix_acl_access", list.data(), list.size(), 0) != 0
                || ::setxattr (path.c_str(), "user.take", "first", 5, 0) != 0)
                GTEST_SKIP() << "this file system keeps no access list or attribute of a user's: " << std::strerror (errno);
        }

        if (c.secondName)
        {
            ASSERT_EQ (::link (path.c_str(), other.getFullPathName().toRawUTF8()), 0);
        }

        struct stat before {};
        ASSERT_EQ (::stat (path.c_str(), &before), 0);
        const auto attributes = attributesOf (out);

        runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() });

        struct stat after {};
        ASSERT_EQ (::stat (path.c_str(), &after), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (after.st_mode, before.st_mode);
        EXPECT_EQ (attributesOf (out), attributes);
        EXPECT_EQ (after.st_nlink, before.st_nlink);

        if (c.secondName)
        {
            EXPECT_EQ (heldIn (other), "WAV");
        }
    }
}

// A replaced file stays its owner's. Run as root over another user's file, the new file is theirs,
// with their permissions: it was root's, and they could no longer write their own file. Run by a
// user who may write a group member's file (in their group's folder) but may not give a file to
// them, the audio goes into the file itself: it became that user's, and its owner lost it.
TEST_F (RenderTool, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file another user's";

    struct Case
    {
        const char* what;
        const char* folder;
        gid_t folderGroup;
        mode_t folderMode;
        uid_t owner;
        mode_t mode;
        const char* runAs; // the command the tool runs under
    };

    const Case cases[] = {
        { "nobody's file, by root", "root", 0, 0755, 65534, 0604, "" },
        { "daemon's file in nobody's group's folder, by nobody", "group", 65534, 0775, 1, 0664,
          "setpriv --reuid=65534 --regid=65534 --clear-groups -- " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto where = folder().getChildFile (c.folder);
        ASSERT_TRUE (where.createDirectory());
        ASSERT_EQ (::chown (where.getFullPathName().toRawUTF8(), 0, c.folderGroup), 0);
        ASSERT_EQ (::chmod (where.getFullPathName().toRawUTF8(), c.folderMode), 0);
        const auto out = where.getChildFile ("theirs.wav");
        ASSERT_TRUE (out.replaceWithText ("their take"));
        ASSERT_EQ (::chown (out.getFullPathName().toRawUTF8(), c.owner, 65534), 0);
        ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), c.mode), 0);

        if (*c.runAs != 0
            && std::system ((juce::String (c.runAs) + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -w '" + where.getFullPathName()
                             + "' 2>/dev/null")
                                .toRawUTF8())
                   != 0)
            GTEST_SKIP() << "nobody cannot reach the tool or the folder here";

        runScriptWithRenderTool (juce::String (c.runAs) + "\"$0\" \"$@\"", { "--demo", "--tail", "0", "--out", out.getFullPathName() }, 0);

        struct stat written {};
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &written), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (written.st_uid, c.owner);
        EXPECT_EQ (written.st_gid, 65534u);
        EXPECT_EQ (written.st_mode & 07777, c.mode);
        EXPECT_EQ (filesIn (where), juce::StringArray ({ "theirs.wav" }));
    }
}

// A file reached through a link of the system's own, as the descriptor a shell opened on it
// (/dev/fd/3), is written into, as a redirect to that name writes it: the tool read the link as
// the text of a path and put a new file in the old one's place, another inode whose owner was the
// tool's user. The audio waits in a nameless file in TMPDIR until the render is whole.
TEST_F (RenderTool, AFileOnADescriptorIsWrittenIntoItself)
{
    const auto out = folder().getChildFile ("take.wav");
    ASSERT_TRUE (out.replaceWithText ("an older take"));
    const auto waitIn = folder().getChildFile ("tmp");
    ASSERT_TRUE (waitIn.createDirectory());

    struct stat before {};
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &before), 0);

    const auto run = runScriptWithRenderTool ("exec 3<>\"$1\"; shift; TMPDIR=\"$1\" exec \"$0\" --demo --tail 0 --out /dev/fd/3",
                                              { out.getFullPathName(), waitIn.getFullPathName() }, 0);
    EXPECT_TRUE (run.output.contains ("wrote: /dev/fd/3, the link to " + out.getFullPathName())) << run.output;

    struct stat after {};
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &after), 0);
    EXPECT_EQ (heldIn (out), "WAV");
    EXPECT_EQ (after.st_ino, before.st_ino);
    EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "take.wav", "tmp" }));
    EXPECT_EQ (filesIn (waitIn), juce::StringArray());
}

// A mount made by a shell command, as root, undone when it goes however the test ends.
class Mounted
{
public:
    Mounted (const juce::File& at, const juce::String& command)
        : where (at), mounted (std::system (("{ " + command + "; } >/dev/null 2>&1").toRawUTF8()) == 0)
    {
    }

    ~Mounted()
    {
        if (mounted)
            (void) std::system (("umount '" + where.getFullPathName() + "'").toRawUTF8());
    }

    bool isMounted() const noexcept { return mounted; }

private:
    juce::File where;
    bool mounted;

    JUCE_DECLARE_NON_COPYABLE (Mounted)
};

// The command that makes a file system of this many megabytes in an image beside the folder, with
// this mkfs command, and mounts it over the folder through a loop device.
juce::String loopMount (const juce::String& makeFileSystem, const juce::File& folder, int megabytes)
{
    const auto image = "'" + folder.getFullPathName() + ".img'";
    return "truncate -s " + juce::String (megabytes) + "M " + image + " && " + makeFileSystem + " " + image + " && mount -o loop " + image
           + " '" + folder.getFullPathName() + "'";
}

// Fills a file system with a file of zeros, "filler", until about this much room is left to users.
// btrfs counts what is written only once it is on the disk, so the count is taken, and the filler
// left, with everything there.
bool leaveRoom (const juce::File& folder, juce::int64 bytes)
{
    const auto putOnDisk = [&]
    {
        const int disk = ::open (folder.getFullPathName().toRawUTF8(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);

        if (disk >= 0)
        {
            ::syncfs (disk);
            ::close (disk);
        }
    };

    struct statvfs room {};
    putOnDisk();

    if (::statvfs (folder.getFullPathName().toRawUTF8(), &room) != 0)
        return false;

    const std::vector<char> zeros (1 << 16);
    bool written = true;
    {
        juce::FileOutputStream filler (folder.getChildFile ("filler"));

        for (auto left = (juce::int64) room.f_bavail * (juce::int64) room.f_frsize - bytes; left > 0 && written; left -= (juce::int64) zeros.size())
            written = filler.write (zeros.data(), (size_t) std::min (left, (juce::int64) zeros.size()));

        filler.flush();
        written = written && filler.getStatus().wasOk();
    }

    putOnDisk();
    return written;
}

// A file written into itself, which it must be (it has a second name, or a file is mounted over
// it), is given room for the whole of the new audio before its first byte is overwritten: on a disk
// with too little room, the render fails and the file stays as it was, where the copy would have
// stopped part way and cut it. exFAT through FUSE can reserve no room: the copy ran out and cut the
// file, where its free room is now counted first. ext4 keeps what a reservation took before it ran
// out: the file was left taking more of the disk, where that is now given back. btrfs writes every
// block it overwrites anew, so a reservation over a larger file's own blocks promised nothing: the
// copy ran out part way and left a new header and some new audio over the old take.
TEST_F (RenderTool, AFileWrittenIntoItselfHasRoomFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small file system";

    enum class Disk { tmpfs, ext4, exfatThroughFuse, btrfs };

    struct Case
    {
        const char* what;
        Disk disk;
        bool mountedOverItself; // else it has a second name
        size_t takeBytes;       // the old file's length
    };

    // The demo's audio is about 1.4 MB.
    const Case cases[] = {
        { "tmpfs, a file with a second name", Disk::tmpfs, false, 19 },
        { "ext4, a file with a second name", Disk::ext4, false, 19 },
        { "exFAT through FUSE, a file mounted over itself", Disk::exfatThroughFuse, true, 19 },
        { "btrfs, a file with a second name, larger than the audio", Disk::btrfs, false, 3 << 20 },
    };

    juce::StringArray passedOver;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto small = folder().getChildFile ("small" + juce::String ((int) c.disk));
        ASSERT_TRUE (small.createDirectory());
        std::optional<taliq::test::CaseBlindMount> exfat;
        std::optional<Mounted> mounted;

        if (c.disk == Disk::exfatThroughFuse)
            exfat.emplace (taliq::test::CaseBlindMount::Kind::exfatThroughFuse, small, 8);
        else if (c.disk == Disk::btrfs)
            mounted.emplace (small, loopMount ("mkfs.btrfs -q", small, 128));
        else
            mounted.emplace (small, c.disk == Disk::tmpfs ? "mount -t tmpfs -o size=8m none '" + small.getFullPathName() + "'"
                                                          : loopMount ("mkfs.ext4 -q -m 0", small, 8) + " && rmdir '" + small.getFullPathName()
                                                                + "/lost+found'");

        if (! (exfat.has_value() ? exfat->isMounted() : mounted->isMounted()))
        {
            passedOver.add (juce::String (c.what) + (exfat.has_value() ? ": " + exfat->whyNot() : juce::String (": it cannot be mounted here")));
            continue;
        }

        // The file the audio waits in takes it, and the old file's growth (or, on btrfs, the new
        // blocks of the whole copy) would take nearly as much again.
        const auto out = small.getChildFile ("take.wav");
        const auto second = small.getChildFile ("second.wav");
        const auto take = aTakeOf (c.takeBytes);
        ASSERT_TRUE (out.replaceWithData (take.getData(), take.getSize()));
        ASSERT_TRUE (leaveRoom (small, 2200 * 1024));
        std::optional<Mounted> overItself;

        if (c.mountedOverItself)
        {
            overItself.emplace (out, "mount --bind '" + out.getFullPathName() + "' '" + out.getFullPathName() + "'");
            ASSERT_TRUE (overItself->isMounted());
        }
        else
        {
            ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), second.getFullPathName().toRawUTF8()), 0);
        }

        const auto blocks = blocksOf (out);
        const auto output = runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() }, 4).output;
        EXPECT_TRUE (output.contains ("writing " + out.getFullPathName() + " failed: No space left on device (it is written into the "
                                      "file itself, which has no room for it; the file is as it was)"))
            << output;
        juce::MemoryBlock after;
        EXPECT_TRUE (out.loadFileAsData (after) && after == take) << after.getSize() << " bytes";
        EXPECT_EQ (blocksOf (out), blocks);
        EXPECT_EQ (filesIn (small).joinIntoString (", "), c.mountedOverItself ? "filler, take.wav" : "filler, second.wav, take.wav");
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// The first thing lsattr shows of a file with these options: with -d, its settings' letters
// ("--S---dA------e-------"); with -pd, its project id ("42").
juce::String lsattrShows (const juce::File& file, const char* options)
{
    juce::ChildProcess lsattr;

    if (! lsattr.start (juce::StringArray { "lsattr", options, file.getFullPathName() }))
        return {};

    return lsattr.readAllProcessOutput().trimStart().upToFirstOccurrenceOf (" ", false, false);
}

// What lsattr shows of a file's settings: its letters.
juce::String settingsOf (const juce::File& file)
{
    return lsattrShows (file, "-d");
}

// A replaced file keeps its settings (lsattr's flags), as a shell redirect's file does: the new
// file had those its folder gave it, and none of the old one's. No copy-on-write takes only on an
// empty file, so it is given as the file is made. Where a setting cannot be given, or the old file's
// cannot be read (its user may not read it), the audio goes into the file itself. A file made
// under the name during the render is met with the settings it has then. Its project id (lsattr -p)
// is kept too: it became 0, or the one its folder gives. Where the user may not change it (in a user
// namespace of its own), or the folder takes only files of its own project, the audio goes into
// the file itself.
TEST_F (RenderTool, AReplacedFileKeepsItsSettings)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user and mount a disk";

    enum class Disk { testsFolder, btrfs, xfs };
    enum class User { root, nobody, rootOfItsOwnNamespace };

    struct Case
    {
        const char* what;
        Disk disk;
        const char* makeFirst;    // shell commands run in the case's folder first
        const char* makeDuring;   // run there while the render is held, once its file is open
        User user;
        const char* has;          // lsattr's letters the file has afterwards
        const char* lacks;        // and those it lacks
        bool replaced;            // a new file took its place, else the audio went into it
        const char* project = ""; // its project id afterwards, where it is checked
    };

    const Case cases[] = {
        { "its own: no dump, no access times, synchronous", Disk::testsFolder, "echo old > take.wav; chattr +dAS take.wav", "", User::root,
          "dAS", "", true },
        { "no dump, which its folder gives every new file", Disk::testsFolder, "echo old > take.wav; chattr +d .", "", User::root, "", "d",
          true },
        { "no dump, on a file its user may not read", Disk::testsFolder,
          "echo old > take.wav; chattr +d take.wav; chmod 200 take.wav; chown 65534:65534 . take.wav", "", User::nobody, "d", "", false },
        { "no copy-on-write, which takes only on an empty file", Disk::btrfs, ": > take.wav; chattr +C take.wav; echo old > take.wav", "",
          User::root, "C", "", true },
        { "copy-on-write, in a folder whose new files have none", Disk::btrfs, "echo old > take.wav; chattr +C .", "", User::root, "", "C",
          true },
        { "no copy-on-write, on a file made during the render", Disk::btrfs, "", ": > take.wav; chattr +C take.wav; echo old > take.wav",
          User::root, "C", "", false },
        { "a project id, on XFS", Disk::xfs, "echo old > take.wav; chattr -p 42 take.wav", "", User::root, "", "", true, "42" },
        { "a project id the user may not change", Disk::xfs, "echo old > take.wav; chattr -p 42 take.wav", "", User::rootOfItsOwnNamespace,
          "", "", false, "42" },
        { "a project id, in a folder that takes only files of its own", Disk::xfs,
          "echo old > take.wav; chattr -p 42 take.wav; chattr +P -p 7 .", "", User::root, "", "", false, "42" },
    };

    const juce::String asNobody ("setpriv --reuid=65534 --regid=65534 --clear-groups -- ");
    const juce::String inItsOwnNamespace ("unshare --user --map-root-user -- ");

    if (std::system ((asNobody + "test -x '" + juce::String (TALIQ_RENDER_TOOL) + "' -a -x '" + folder().getFullPathName() + "' 2>/dev/null")
                         .toRawUTF8())
        != 0)
        GTEST_SKIP() << "nobody cannot reach the tool or the test's folder here";

    if (settingsOf (folder()).isEmpty())
        GTEST_SKIP() << "the test's folder keeps no settings";

    // The disks besides the test's folder, in the order of Disk, each with what it needs here.
    struct OtherDisk
    {
        const char* name;
        const char* makeFileSystem;
        int megabytes;
        const char* needs;
    };

    const OtherDisk otherDisks[] = {
        { "btrfs", "mkfs.btrfs -q", 128, "btrfs-progs" },
        { "xfs", "mkfs.xfs -q", 300, "xfsprogs" },
    };

    std::vector<std::unique_ptr<Mounted>> mounted;

    for (const auto& disk : otherDisks)
    {
        const auto at = folder().getChildFile (disk.name);
        ASSERT_TRUE (at.createDirectory());
        mounted.push_back (std::make_unique<Mounted> (at, loopMount (disk.makeFileSystem, at, disk.megabytes)));
    }

    const auto ownNamespaces = std::system ((inItsOwnNamespace + "true >/dev/null 2>&1").toRawUTF8()) == 0;
    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto* disk = c.disk == Disk::testsFolder ? nullptr : &otherDisks[(size_t) c.disk - 1];

        if (disk != nullptr && ! mounted[(size_t) c.disk - 1]->isMounted())
        {
            passedOver.add (juce::String (c.what) + ": " + disk->name + " cannot be mounted here (" + disk->needs + ")");
            continue;
        }

        if (c.user == User::rootOfItsOwnNamespace && ! ownNamespaces)
        {
            passedOver.add (juce::String (c.what) + ": no user namespace can be made here");
            continue;
        }

        const auto here = (disk != nullptr ? folder().getChildFile (disk->name) : folder()).getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        const juce::String during (c.makeDuring);
        const juce::String inodeNow ("echo \"inode before: $(stat -c %i take.wav)\"\n");
        const auto runAs = c.user == User::nobody ? asNobody : c.user == User::rootOfItsOwnNamespace ? inItsOwnNamespace : juce::String();
        const auto start = runAs + "\"$0\" \"$@\" & tool=$!\n";

        // A file made during the render is made while the tool is held, once its nameless file is
        // open in the folder: the render's own pauses leave time for that well before the end.
        const auto script = during.isEmpty() ? inodeNow + start
                                             : "export TALIQ_RENDER_PAUSE_MS=300\n" + start
                                                   + "dir=$(pwd -P)\n"
                                                     "until ls -l /proc/$tool/fd 2>/dev/null | grep -qF \" $dir/\"; do\n"
                                                     "    [ -d /proc/$tool ] || { echo 'ended before it opened its file'; exit 98; }\n"
                                                     "    sleep 0.01\n"
                                                     "done\n"
                                                     "kill -STOP $tool\n"
                                                   + during + "\n" + inodeNow + "kill -CONT $tool\n";
        const auto run = runScriptWithRenderTool ("cd \"$1\" && shift || exit 99\n" + juce::String (c.makeFirst) + "\n" + script + "wait $tool",
                                                  { here.getFullPathName(), "--demo", "--tail", "0", "--out", "take.wav" }, 0);

        const auto out = here.getChildFile ("take.wav");
        const auto settings = settingsOf (out);
        struct stat after {};
        ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &after), 0);
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "take.wav" }));
        EXPECT_EQ (after.st_ino != (ino_t) run.output.fromFirstOccurrenceOf ("inode before: ", false, false).getLargeIntValue(), c.replaced)
            << run.output;

        for (const auto* letter = c.has; *letter != 0; ++letter)
            EXPECT_TRUE (settings.containsChar (*letter)) << *letter << " in " << settings;

        for (const auto* letter = c.lacks; *letter != 0; ++letter)
            EXPECT_FALSE (settings.containsChar (*letter)) << *letter << " in " << settings;

        if (*c.project != 0)
        {
            EXPECT_EQ (lsattrShows (out, "-pd"), juce::String (c.project));
        }
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// Shell functions for a script that drives renders into one file: `ended PID` once that process has
// ended (or is a zombie), `waitsForTheFile PID` while it waits for another's lock on a file.
const char* const watchLocks = "ended() { [ \"$(cut -d' ' -f3 /proc/$1/stat 2>/dev/null || echo Z)\" = Z ]; }\n"
                               "waitsForTheFile() { grep -q -- \"-> FLOCK.* $1 \" /proc/locks; }\n";

// Two renders at once into a file that takes the audio into itself (it has a second name) take
// turns, and the file ends as one of them whole: they wrote over each other, and the file ended with
// one render's header and the other's length. The first is held once its first bytes are in the file
// (strace makes its first write pause, so that it can be held there) and let go once the second has
// ended, or waits for it.
TEST_F (RenderTool, TwoRendersIntoOneFileTakeTurns)
{
    if (! straceCanSlowCalls())
        GTEST_SKIP() << "strace is missing, or may not trace here";

    const auto out = folder().getChildFile ("take.wav");
    const auto silent = folder().getChildFile ("silent.wav");
    ASSERT_TRUE (out.replaceWithText ("an older take"));
    ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), folder().getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

    // The second render, a silent one a second longer, alone first: it is the same every time. The
    // script gives each render its --out.
    const juce::StringArray silentRender { "--demo", "--tail", "1", "--param", "masterVol=0", "--out" };
    auto alone = silentRender;
    alone.add (silent.getFullPathName());
    runRenderTool (alone);
    juce::StringArray arguments { folder().getFullPathName() };
    arguments.addArray (silentRender);

    const auto run = runScriptWithRenderTool (
        juce::String (watchLocks)
            + "cd \"$1\" && shift || exit 99\n"
              "strace -D -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_exit=1000000:when=1 \"$0\" --demo --tail 0 "
              "--out take.wav > /dev/null & loud=$!\n"
              "until [ \"$(head -c 4 take.wav)\" = RIFF ]; do\n"
              "    ended $loud && { echo 'ended before it wrote'; exit 98; }\n"
              "    sleep 0.01\n"
              "done\n"
              "kill -STOP $loud\n"
              "\"$0\" \"$@\" take.wav & quiet=$!\n"
              "until ended $quiet || waitsForTheFile $quiet; do sleep 0.01; done\n"
              "kill -CONT $loud\n"
              "wait $loud; echo \"loud ended $?\"; wait $quiet; echo \"silent ended $?\"\n",
        arguments, 0);

    EXPECT_TRUE (run.output.contains ("loud ended 0")) << run.output;
    EXPECT_TRUE (run.output.contains ("silent ended 0")) << run.output;
    EXPECT_TRUE (out.hasIdenticalContentTo (silent)) << out.getSize() << " bytes, the silent render " << silent.getSize();
    EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "second.wav", "silent.wav", "take.wav" }));
}

// A lock held for the render does not make it wait: one its caller (or a caller further up) holds
// on the file, shared or exclusive, as a script that lets one writer in at a time takes it, or one
// on the descriptor it is handed, which a flock that has since ended took. The tool waited for it
// for ever. Beside another program's shared lock it waits for that one only. Each run is killed
// after 30 s, so that a render that waits for ever fails the case instead of hanging the test.
TEST_F (RenderTool, ALockHeldForTheRenderLetsItWrite)
{
    struct Case
    {
        const char* what;
        const char* script; // runs the tool ("$0") on take.wav; $render holds the render's options
        bool waits;
    };

    const Case cases[] = {
        { "its caller's lock, on a descriptor it hands on", "timeout -s KILL 30 flock take.wav \"$0\" $render", false },
        { "its caller's lock, on a descriptor it closes first (flock -o)", "timeout -s KILL 30 flock -o take.wav \"$0\" $render", false },
        { "a lock of a caller further up (a shell in between)",
          "timeout -s KILL 30 flock take.wav sh -c '\"$0\" \"$@\"' \"$0\" $render", false },
        { "its caller's shared lock", "timeout -s KILL 30 flock -s -o take.wav \"$0\" $render", false },
        { "a lock on the descriptor it is handed, taken by a flock that has ended",
          "exec 3<>take.wav && flock 3 || exit 99\n"
          "timeout -s KILL 30 \"$0\" --demo --tail 0 --out /dev/fd/3",
          false },
        // The other program holds its lock until the render says it waits for it.
        { "its caller's shared lock beside another program's, let go once it waits",
          "inode=$(stat -c %i take.wav)\n"
          "timeout 60 flock -s take.wav sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; done' &\n"
          "until grep -q \" READ [0-9]* [0-9a-f:]*:$inode \" /proc/locks; do sleep 0.01; done\n"
          "timeout -s KILL 30 flock -s take.wav \"$0\" $render",
          true },
    };

    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto here = folder().getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        const auto out = here.getChildFile ("take.wav");
        ASSERT_TRUE (out.replaceWithText ("an older take"));
        ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), here.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

        const auto run = runScriptWithRenderTool ("cd \"$1\" && shift || exit 99\n"
                                                  "render='--demo --tail 0 --out take.wav'\n"
                                                  + juce::String (c.script)
                                                  + " 2> err\n"
                                                    "status=$?; touch done; wait; cat err; rm err done; echo \"ended $status\"\n",
                                                  { here.getFullPathName() }, 0);

        EXPECT_TRUE (run.output.contains ("ended 0")) << run.output;
        EXPECT_EQ (run.output.contains (" is locked by another program; waiting for it to finish"), c.waits) << run.output;
        EXPECT_EQ (heldIn (out), "WAV");
        EXPECT_EQ (heldIn (here.getChildFile ("second.wav")), "WAV");
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "second.wav", "take.wav" }));
    }
}

// A render that waits for another program's lock on the file it writes into, shared or exclusive,
// says so, and a Ctrl-C meanwhile ends it at once and leaves the file as it was: the wait must not
// hold the signals back, as the copy that follows it does. That program holds the lock as another
// render would. Beside a shared lock of its caller's the render cannot wait in the lock itself and
// looks again and again instead: it is stopped once it says it waits.
TEST_F (RenderTool, ARenderWaitingForTheFileEndsOnCtrlC)
{
    struct Case
    {
        const char* what;
        const char* lock;   // flock's option for the other program's lock
        const char* caller; // what the script that starts the render holds first
    };

    const Case cases[] = {
        { "another program's exclusive lock", "-x", "" },
        { "another program's shared lock", "-s", "" },
        { "another program's shared lock beside its caller's", "-s", "exec 8< \"$1\" && flock -s 8 || exit 99\n" },
    };

    const auto out = folder().getChildFile ("take.wav");
    const auto err = home.home().getChildFile ("err");
    const juce::String mine ("the user's own take");
    ASSERT_TRUE (out.replaceWithText (mine));
    ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), folder().getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const juce::String waiting (*c.caller == 0 ? "waitsForTheFile $tool" : "grep -q 'waiting for it' \"$2\"");
        const auto run = runScriptWithRenderTool (juce::String (watchLocks)
                                                      + "sh -c 'exec 9< \"$0\" && flock " + c.lock
                                                      + " 9 && exec sleep 600' \"$1\" & holder=$!\n"
                                                        "until grep -q FLOCK /proc/$holder/fdinfo/9 2>/dev/null; do\n"
                                                        "    ended $holder && { echo 'the other program ended'; exit 98; }\n"
                                                        "    sleep 0.01\n"
                                                        "done\n"
                                                      + c.caller
                                                      + "env --default-signal=INT \"$0\" --demo --tail 0 --out \"$1\" 2> \"$2\" & tool=$!\n"
                                                        "until " + waiting + "; do\n"
                                                        "    ended $tool && { echo 'ended without waiting'; cat \"$2\"; kill $holder; exit 98; }\n"
                                                        "    sleep 0.01\n"
                                                        "done\n"
                                                        "kill -INT $tool; wait $tool; echo \"ended $?\"; cat \"$2\"; kill $holder\n",
                                                  { out.getFullPathName(), err.getFullPathName() }, 0);
        EXPECT_TRUE (run.output.contains ("taliq-render: " + out.getFullPathName() + " is locked by another program; waiting for it to "
                                          "finish"))
            << run.output;
        EXPECT_TRUE (run.output.contains ("ended " + juce::String (128 + SIGINT))) << run.output;
        EXPECT_EQ (out.loadFileAsString(), mine);
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "second.wav", "take.wav" }));
    }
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
// write) chose the file root's audio went into, with exit 0. A file of the user's own made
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
        ASSERT_EQ (::chmod (shared.getFullPathName().toRawUTF8(), 01777), 0);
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
        const auto chattr = [&] (const juce::String& change)
        { return std::system (("chattr " + change + " '" + out.getFullPathName() + "' 2>/dev/null").toRawUTF8()) == 0; };

        if (! chattr ("+" + juce::String (c.flag)))
            GTEST_SKIP() << "this user or file system cannot set the flag";

        struct TakenOff
        {
            std::function<void()> takeOff;
            ~TakenOff() { takeOff(); }
        };

        {
            const TakenOff flagOff { [&] { chattr ("-" + juce::String (c.flag)); } };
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
