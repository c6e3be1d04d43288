// The render tool stopped by a signal as a user stops it: a render it cannot finish never costs the
// user a file, a stop during a step it holds waits for the step, and a crash leaves nothing named.

#include "CaseBlindMount.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace taliq::test::render;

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
// and nothing else. The tool starts with the signal at its default, as a terminal's foreground job
// has it, whatever the tests were started with; a signal that leaves a core file would leave it in
// the folder, which the limit of 0 bytes prevents.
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
        + withDefaultSignals ({ stop.number }) + "\"$0\" \"$@\" & tool=$!\n"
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
            juce::String ("cd \"$1\" && trace=\"$2\" && shift 2 || exit 97\n") + c.makeFirst + "\n" + forARenderUnderStrace()
                + withDefaultSignals ({ c.stop.number }) + "strace -f --seccomp-bpf -qq -o \"$trace\" -e trace=" + c.slowed
                + " -e inject=" + c.slowed + ":delay_enter=" + c.delay + " /bin/sh -c 'echo $$ > \"$0.pid\"; exec \"$@\"' \"$trace\" \"$0\" \"$@\" & traced=$!\n"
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

// A shell function that prints the first child of a process: the tool under the commands that start
// it in a PID namespace of its own, where the number it knows itself by is 1.
const char* const childOf = "childOf() { cat /proc/$1/task/*/children 2>/dev/null | tr -s ' ' '\\n' | grep -m1 .; }\n";

// What a command begins with to start the command after it as the first process of a PID namespace
// of its own (in a user namespace of its own too where the tests do not run as root); none where no
// such namespace can be made here.
std::optional<juce::String> inAPidNamespaceOfItsOwn()
{
    const juce::String unshare (::geteuid() == 0 ? "unshare -pf --mount-proc " : "unshare -Ur -pf --mount-proc ");

    if (std::system ((unshare + "true 2>/dev/null").toRawUTF8()) != 0)
        return std::nullopt;

    return unshare;
}

// As the first process of a PID namespace of its own (a container started without an init, as
// `docker run image taliq-render ...` starts it), the tool is sent no signal it has not caught: the
// system drops the rest. A stop outside a held step (strace slows the audio's writes, and the stop
// comes during one) went unheeded, and the render went on to write over the file; one during the
// rename that names the file was caught, but the signal raised again to end the tool was dropped
// too, and it slept for ever. Both end it now, as a shell reports a stop (exit 128 and the signal's
// number): the file as it was, or the new audio whole.
TEST_F (RenderTool, AStopEndsTheToolAsTheFirstProcessOfItsNamespace)
{
    if (! straceCanSlowCalls())
        GTEST_SKIP() << "strace is missing, or may not trace here";

    const auto inItsOwnNamespace = inAPidNamespaceOfItsOwn();

    if (! inItsOwnNamespace.has_value())
        GTEST_SKIP() << "no PID namespace can be made here";

    struct Case
    {
        const char* what;
        const char* slowed; // the system calls strace delays
        const char* delay;  // in microseconds
        const char* begun;  // a shell test that holds once the call has been slowed
        bool audioAfter;    // the file holds the new audio whole; else it is as it was
    };

    const Case cases[] = {
        { "outside a held step, as it writes the audio", "write", "50000", "grep -q ', [0-9]\\{5,\\}' \"$trace\"", false },
        { "in the rename that names the file", "renameat,renameat2", "1000000", "ls -A | grep -q '^\\.take\\.wav\\.taliq-render-'", true },
    };

    const auto here = folder().getChildFile ("first");
    const auto trace = home.home().getChildFile ("trace");

    // The factory presets are written into the scratch home at the first run, so that the writes the
    // slowed run makes are the audio's, tens of kilobytes each.
    runRenderTool ({ "--list-params" });

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        here.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && here.getChildFile ("take.wav").replaceWithText ("the user's own take"));
        trace.deleteFile();

        // The tool is the child of unshare, strace's, timeout's.
        const auto output = runScriptWithRenderTool (
            juce::String ("cd \"$1\" && trace=\"$2\" && shift 2 || exit 97\n") + childOf + forARenderUnderStrace() + killAfter (60)
                + "strace -f -qq -o \"$trace\" -e trace=" + c.slowed + " -e inject=" + c.slowed + ":delay_enter=" + c.delay + " "
                + *inItsOwnNamespace + withDefaultSignals ({ SIGTERM })
                + "\"$0\" \"$@\" & traced=$!\n"
                  "until tool=$(childOf \"$(childOf \"$(childOf $traced)\")\") && [ -n \"$tool\" ] && " + c.begun + "; do\n"
                  "    kill -0 $traced 2>/dev/null || { echo 'ended before the call'; exit 98; }\n"
                  "    sleep 0.01\n"
                  "done\n"
                  "kill -TERM $tool\nwait $traced\necho \"ended $?\"\n",
            { here.getFullPathName(), trace.getFullPathName(), "--demo", "--tail", "30", "--out", "take.wav" }, 0)
                                .output;

        EXPECT_TRUE (output.contains ("ended " + juce::String (128 + SIGTERM))) << output;

        if (c.audioAfter)
            EXPECT_TRUE (isWholeWav (here.getChildFile ("take.wav"))) << here.getChildFile ("take.wav").getSize();
        else
            EXPECT_EQ (here.getChildFile ("take.wav").loadFileAsString(), "the user's own take");

        EXPECT_EQ (filesIn (here), juce::StringArray ({ "take.wav" }));
    }
}

// As the first process of its PID namespace, the tool caught its stops from main on, which comes
// after the shared libraries' constructors and the tool's static objects (tens of milliseconds after
// the start, seconds under the sanitizers): a stop that came before was dropped by the system, and
// the render went on to write the whole file, with exit 0. A stand-in preloaded holds the tool in its
// constructor, which the loader runs after the tool's first entry and before its static objects,
// until the stop has been sent: the stop ends it, with no file written.
TEST_F (RenderTool, AStopBeforeMainEndsTheFirstProcessOfItsNamespace)
{
    const auto inItsOwnNamespace = inAPidNamespaceOfItsOwn();

    if (! inItsOwnNamespace.has_value())
        GTEST_SKIP() << "no PID namespace can be made here";

    const auto here = folder().getChildFile ("early");
    const auto hold = home.home().getChildFile ("hold");
    ASSERT_TRUE (here.createDirectory() && hold.createDirectory());

    // The tool is the child of unshare, timeout's; it makes "held" itself, so it is there by then.
    const auto output = runScriptWithRenderTool (
        juce::String ("cd \"$1\" && hold=\"$2\" && holdAtLoad=\"$3\" && shift 3 || exit 97\n") + childOf + forARenderWithAStandIn()
            + killAfter (60) + *inItsOwnNamespace + withDefaultSignals ({ SIGTERM })
            + "TALIQ_HOLD_AT_LOAD=\"$hold\" LD_PRELOAD=\"$holdAtLoad\" \"$0\" \"$@\" & bounded=$!\n"
              "until [ -e \"$hold/held\" ]; do\n"
              "    kill -0 $bounded 2>/dev/null || { echo 'ended before it was held'; exit 98; }\n"
              "    sleep 0.01\n"
              "done\n"
              "kill -TERM $(childOf \"$(childOf $bounded)\"); touch \"$hold/go\"; wait $bounded; echo \"ended $?\"\n",
        { here.getFullPathName(), hold.getFullPathName(), TALIQ_HOLD_AT_LOAD, "--demo", "--tail", "0", "--out", "take.wav" }, 0)
                            .output;

    EXPECT_TRUE (output.contains ("ended " + juce::String (128 + SIGTERM))) << output;
    EXPECT_TRUE (filesIn (here).isEmpty()) << filesIn (here).joinIntoString (", ");
}

// A stop before the copy into a file that takes the audio itself (it has a second name) overwrites
// a byte leaves the file as it was, taking no more of the disk: the tool's own abort or a fault in
// its first write, and a kill while the room for the copy is being reserved (strace slows the
// reservation's return), which also keeps its times, as nothing of it was written. The abort waited
// in its handler for the step it was raised in, for ever, and every later stop with it; the kill
// ended the tool with the room still reserved past the file's end. A crash in the rename that names
// a finished file (it has one name) ends the tool at once, and leaves no hidden name: the name
// the file was given first was not armed for removal, and stayed beside it. Nor does a crash in the
// instant the link that gives that name, or on exFAT the open that makes the hidden file, returns:
// the name was armed only once the call had returned, and a whole hidden copy of the audio stayed.
// The crashes come from a stand-in for the call, preloaded.
TEST_F (RenderTool, AStopOrACrashInAHeldStepLeavesTheFileAsItWas)
{
    struct Case
    {
        const char* what;
        const char* start; // the shell command that starts the tool, "$0" with "$@", in the background
        bool needsStrace;
        Stop stop;         // the signal it ends by
        bool sent;         // sent by the script once the reservation has begun, else the tool's own
        bool timesKept;
        bool secondName;   // the file has a second name, so that it takes the audio itself
        bool onExfat = false; // in a folder of exFAT, which has no nameless files
    };

    const Case cases[] = {
        { "the tool's own abort in its first write", "TALIQ_FAIL_IN=pwrite TALIQ_FAIL_HOW=abort LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!",
          false, { "ABRT", SIGABRT }, false, false, true },
        { "a fault in its first write", "TALIQ_FAIL_IN=pwrite TALIQ_FAIL_HOW=fault LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!", false,
          { "SEGV", SIGSEGV }, false, false, true },
        { "a kill during the reservation",
          "strace -f --seccomp-bpf -qq -o \"$trace\" -e trace=fallocate -e inject=fallocate:delay_exit=2000000 /bin/sh -c "
          "'echo $$ > \"$0.pid\"; exec \"$@\"' \"$trace\" \"$0\" \"$@\" & tool=$!",
          true, { "TERM", SIGTERM }, true, true, true },
        { "the tool's own abort in the rename", "TALIQ_FAIL_IN=renameat TALIQ_FAIL_HOW=abort LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!",
          false, { "ABRT", SIGABRT }, false, false, false },
        { "a fault in the rename", "TALIQ_FAIL_IN=renameat TALIQ_FAIL_HOW=fault LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!", false,
          { "SEGV", SIGSEGV }, false, false, false },
        { "the tool's own abort as the link that gives the hidden name returns",
          "TALIQ_FAIL_IN=linkat TALIQ_FAIL_HOW=abort LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!", false, { "ABRT", SIGABRT }, false,
          false, false },
        { "a fault as the open that makes the hidden file on exFAT returns",
          "TALIQ_FAIL_IN=openat TALIQ_FAIL_HOW=fault LD_PRELOAD=\"$failIn\" \"$0\" \"$@\" & tool=$!", false, { "SEGV", SIGSEGV }, false,
          false, false, true },
    };

    const auto trace = home.home().getChildFile ("trace");
    const auto take = aTakeOf (100 * 1024);
    std::optional<taliq::test::CaseBlindMount> exfat;
    juce::StringArray passedOver;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.needsStrace && ! straceCanSlowCalls())
        {
            passedOver.add (juce::String (c.what) + ": strace is missing, or may not trace here");
            continue;
        }

        if (c.onExfat && ! exfat.has_value())
            exfat.emplace (taliq::test::CaseBlindMount::Kind::exfatThroughFuse, home.home().getChildFile ("exfat"), 64);

        if (c.onExfat && ! exfat->isMounted())
        {
            passedOver.add (juce::String (c.what) + ": " + exfat->whyNot());
            continue;
        }

        const auto here = c.onExfat ? home.home().getChildFile ("exfat") : folder();
        const auto out = here.getChildFile ("take.wav");

        for (const auto& left : here.findChildFiles (juce::File::findFiles, false, "*"))
            left.deleteFile();

        trace.deleteFile();
        trace.withFileExtension ("pid").deleteFile();
        ASSERT_TRUE (out.replaceWithData (take.getData(), take.getSize()));

        if (c.secondName)
        {
            ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), here.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);
        }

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
            juce::String ("failIn=\"$1\"; trace=\"$2\"; shift 2\nulimit -c 0\n")
                + (c.needsStrace ? forARenderUnderStrace() : forARenderWithAStandIn()) + withDefaultSignals ({ c.stop.number }) + c.start
                + "\n"
                + (c.sent ? sendStop : juce::String()) + "( sleep " + juce::String (boundAtThisPace (60))
                + "; kill -KILL $tool ) >/dev/null 2>&1 & watch=$!\n"
                "wait $tool; status=$?; kill -KILL $watch 2>/dev/null; echo \"ended $status\"\n",
            { TALIQ_FAIL_IN_CALL, trace.getFullPathName(), "--demo", "--tail", "0", "--out", out.getFullPathName() }, 0);

        EXPECT_TRUE (run.output.contains ("ended " + juce::String (128 + c.stop.number))) << run.output;
        juce::MemoryBlock after;
        EXPECT_TRUE (out.loadFileAsData (after) && after == take) << after.getSize() << " bytes";
        EXPECT_EQ (blocksOf (out), blocks);
        EXPECT_EQ (filesIn (here), c.secondName ? juce::StringArray ({ "second.wav", "take.wav" }) : juce::StringArray ({ "take.wav" }));

        if (c.timesKept)
        {
            EXPECT_EQ (out.getLastModificationTime(), lastYear);
        }
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}
} // namespace
