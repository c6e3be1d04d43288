// The render tool's output where a file must take the audio into itself: one render writes into it
// at a time, beside a lock held for it and after another program's, and never waits for ever.

#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>

#include <csignal>
#include <optional>

#include <sys/stat.h>
#include <unistd.h>

namespace
{
using namespace taliq::test::render;

// Shell functions for a script that drives renders into one file: `ended PID` once that process has
// ended (or is a zombie); `holds PID` once that process holds a lock on an open file;
// `waitsForTheFile PID ERR` once that process, its error output in file ERR, has said that it waits
// for a lock on the file and sleeps (in the lock, or between two looks at the locks). And a perl
// program, `perl -e "$holdLock" [apart] KIND TYPE FILE COMMAND...`, that runs the command holding a
// lock on the whole file, as `flock FILE COMMAND` does but in the same process: a flock ("flock"), a
// POSIX lock as fcntl and lockf take ("posix"), or an OFD lock ("ofd", F_OFD_SETLKW, which is 38),
// shared ("r") or exclusive ("w"). No command of a system's own takes the last two. Apart (as
// `flock -o` runs it), the command runs in a child without the locked descriptor, and the program
// holds the lock until the child ends, and ends as it did. Its struct flock is laid out as on
// 64-bit Linux.
const char* const watchLocks =
    "ended() { [ \"$(cut -d' ' -f3 /proc/$1/stat 2>/dev/null || echo Z)\" = Z ]; }\n"
    "holds() { grep -qs '^lock:' /proc/$1/fdinfo/*; }\n"
    "waitsForTheFile() { grep -qs 'waiting for it to finish' \"$2\" && [ \"$(cut -d' ' -f3 /proc/$1/stat 2>/dev/null)\" = S ]; }\n"
    "holdLock='use Fcntl qw(:DEFAULT :flock); $^F = 255; $apart = $ARGV[0] eq \"apart\" && shift;\n"
    "    ($kind, $type, $file) = splice @ARGV, 0, 3;\n"
    "    open F, $type eq \"w\" ? \"+<\" : \"<\", $file or exit 99;\n"
    "    if ($kind eq \"flock\") { flock F, $type eq \"w\" ? LOCK_EX : LOCK_SH or exit 98 }\n"
    "    else { fcntl F, $kind eq \"ofd\" ? 38 : F_SETLKW, pack (\"s s x4 q q i x4\", $type eq \"w\" ? F_WRLCK : F_RDLCK, 0, 0, 0, 0)\n"
    "               or exit 98 }\n"
    "    if ($apart) { defined ($child = fork) or exit 97;\n"
    "                  if ($child) { waitpid $child, 0; exit ($? & 127 ? 128 + ($? & 127) : $? >> 8) }\n"
    "                  close F }\n"
    "    exec @ARGV'\n";

// Two renders at once into a file that takes the audio into itself (it has a second name) take
// turns, and the file ends as one of them whole: they wrote over each other, and the file ended with
// one render's header and the other's length. So do two started under one caller's lock, which each
// took as held for it and went on beside at once. The first is held once its first bytes are in the
// file (strace makes its first write pause, so that it can be held there) and let go once the
// second has ended, or waits for it. And so do two where a caller holding a lockf lock starts the
// loud one while the silent one, into the file's other name and started first, waits for that
// lock: the loud one takes the file's flock, writes beside its caller's lock and ends, then the
// silent one writes. The silent one held its flock while it waited for the lock of the other kind,
// the loud one waited for that flock and its caller for it, until one was killed.
TEST_F (RenderTool, TwoRendersIntoOneFileTakeTurns)
{
    struct Case
    {
        const char* what;
        juce::String script; // starts the loud render and the silent one ("$0" "$@" FILE), and says how each ended
        bool slowsAWrite;    // it needs strace to slow the loud render's first write
    };

    const auto loudHeldAtItsFirstWrite =
        juce::String (forARenderUnderStrace() + "strace -D -f -qq -o /dev/null -e trace=pwrite64 -e inject=pwrite64:delay_exit=1000000:when=1 \"$0\" --demo --tail 0 "
                      "--out take.wav > /dev/null & loud=$!\n"
                      "until [ \"$(head -c 4 take.wav)\" = RIFF ]; do\n"
                      "    ended $loud && { echo 'ended before it wrote'; exit 98; }\n"
                      "    sleep 0.01\n"
                      "done\n"
                      "kill -STOP $loud\n"
                      "\"$0\" \"$@\" take.wav 2> \"$err\" & quiet=$!\n"
                      "until ended $quiet || waitsForTheFile $quiet \"$err\"; do sleep 0.01; done\n"
                      "kill -CONT $loud\n");

    // Each render of the last is killed after 30 s, so that a cycle fails the case instead of
    // hanging the test.
    const Case cases[] = {
        { "two renders", loudHeldAtItsFirstWrite, true },
        { "two renders under one caller's lock", "exec 8< take.wav && flock 8 || exit 99\n" + loudHeldAtItsFirstWrite, true },
        { "a render started under a caller's lockf lock, beside one into the other name waiting for that lock",
          "perl -e \"$holdLock\" posix w take.wav sh -c 'until [ -e go ]; do sleep 0.01; done\n"
          "    exec " + killAfter (30) + "\"$0\" --demo --tail 0 --out take.wav > /dev/null' \"$0\" & loud=$!\n"
          "until holds $loud; do ended $loud && { echo 'the caller ended'; exit 98; }; sleep 0.01; done\n"
          + killAfter (30) + "\"$0\" \"$@\" second.wav 2> \"$err\" & quiet=$!\n"
          "until ended $quiet || waitsForTheFile $quiet \"$err\"; do sleep 0.01; done\n"
          "touch go\n",
          false },
    };

    // The silent render, a second longer, alone first: it is the same every time. The script gives
    // each render its --out.
    const auto silent = folder().getChildFile ("silent.wav");
    const auto err = home.home().getChildFile ("err");
    const juce::StringArray silentRender { "--demo", "--tail", "1", "--param", "masterVol=0", "--out" };
    auto alone = silentRender;
    alone.add (silent.getFullPathName());
    runRenderTool (alone);
    const auto canSlowAWrite = straceCanSlowCalls();
    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);

        if (c.slowsAWrite && ! canSlowAWrite)
        {
            passedOver.add (juce::String (c.what) + ": strace is missing, or may not trace here");
            continue;
        }

        const auto here = folder().getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        const auto out = here.getChildFile ("take.wav");
        ASSERT_TRUE (out.replaceWithText ("an older take"));
        ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), here.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);
        juce::StringArray arguments { here.getFullPathName(), err.getFullPathName() };
        arguments.addArray (silentRender);

        const auto run = runScriptWithRenderTool (juce::String (watchLocks)
                                                      + "cd \"$1\" && err=\"$2\" && shift 2 && rm -f \"$err\" || exit 99\n" + c.script
                                                      + "wait $loud; echo \"loud ended $?\"; wait $quiet; echo \"silent ended $?\"; "
                                                        "cat \"$err\"; rm -f go\n",
                                                  arguments, 0);

        EXPECT_TRUE (run.output.contains ("loud ended 0")) << run.output;
        EXPECT_TRUE (run.output.contains ("silent ended 0")) << run.output;
        EXPECT_TRUE (out.hasIdenticalContentTo (silent)) << out.getSize() << " bytes, the silent render " << silent.getSize();
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "second.wav", "take.wav" }));
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// A lock held for the render does not make it wait: one its caller (or a caller further up, up to
// the first process of its PID namespace) holds on the file, shared or exclusive, as a script that
// lets one writer in at a time takes it, or one on the descriptor it is handed, which a flock that
// has since ended took. The tool waited for it for ever; so it did where it was started as another
// user, who may not look into its caller's open files, and as a container's second process under
// its first one's lock. Beside another program's shared lock it waits for that one only, and for
// another program's lockf lock as for a flock, which it wrote beside without a word (on btrfs too,
// whose locks name a device stat does not); started as another user under root's program, it
// names it another program's, where it said it might be a caller's. In a PID namespace of its own,
// where other programs' locks cannot be seen, it says so: beside a lock held for it, that it does
// not wait for them, where it wrote without a word; waiting for a lock whose holder it cannot see,
// that it cannot tell it from one held for it and waits a bounded while, where it named another
// program. A caller's lock it cannot tell from another program's (an OFD lock or a flock whose
// taker has ended, on open files of root's it may not look into; a holder's line of callers
// hidden by hidepid) is waited for 10 s, then refused with exit 4 and the file as it was, where the
// tool waited for ever. So is, in a PID namespace of its own, an OFD lock taken outside it, which
// names no holder, and was waited for as another program's for ever; so is a caller's lock beside
// another program's of the same kind, where the tool waited in the kernel for both and was never
// given the file; and so is one beside another program's lock of the other kind taken now and then,
// where each of them started the 10 s again; and so, in a PID namespace of its own, is a caller's
// shared lock outside it beside a backup inside that takes one of the same kind now and then, where
// each of the backup's locks started the 10 s again and the tool waited for ever. Each run is
// killed after 30 s (120 s where the tool waits its 10 s, so that a busy machine cannot kill it
// first), so that a render that waits for ever fails the case instead of hanging the test.
// `passOver WHY` passes over a case this machine cannot run.
TEST_F (RenderTool, ALockHeldForTheRenderLetsItWrite)
{
    struct Case
    {
        const char* what;
        juce::String script; // runs the tool ("$0") on take.wav; $render holds the render's options
        juce::String says;    // what the tool says of the file's locks ("take.wav is ..."); "" for nothing
        bool onBtrfs = false; // the file is in a subvolume within a subvolume of a btrfs file system
        int exit = 0;         // 4: the render is refused, and the file is as it was
    };

    const char* const waits = " is locked by another program; waiting for it to finish";
    const char* const waitsUnseen = " is locked by a program the tool cannot tell from one of its own callers (its holder is outside the "
                                    "tool's PID namespace or on another machine, where it cannot see it); waiting for it to finish, for up "
                                    "to 10 s";
    const char* const noNamespace = "unshare -pf --mount-proc true 2> /dev/null || passOver 'no PID namespace can be made here'\n";
    const char* const asNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups -- ";
    const auto nobodyReaches = juce::String (asNobody)
                               + "test -x \"$0\" -a -w . -a -w take.wav 2> /dev/null || passOver 'nobody cannot reach the tool or the file here'\n";
    const auto refused = [] (const char* why)
    {
        return juce::String ("take.wav failed: it is still locked after 10 s by a program the tool cannot tell from one of its own callers (")
               + why;
    };
    // A caller holds a shared lock of one kind on the file and starts the tool apart from it in a PID
    // namespace of its own, where a backup takes a shared lock of the same kind for 1 s in every 4 s.
    const auto besideABackupInItsNamespace = [&] (const char* callerLocks, const char* backupLocks)
    {
        return juce::String (noNamespace) + "export holdLock\n" + callerLocks + " " + killAfter (120)
               + "unshare -pf --mount-proc sh -c '(until [ -e done ]; do " + backupLocks + " sleep 1; sleep 3; done) & "
                 "exec \"$0\" \"$@\"' \"$0\" $render";
    };
    const Case cases[] = {
        { "its caller's lock, on a descriptor it hands on", killAfter (30) + "flock take.wav \"$0\" $render", "" },
        { "its caller's lock, on a descriptor it closes first (flock -o)", killAfter (30) + "flock -o take.wav \"$0\" $render", "" },
        { "a lock of a caller further up (a shell in between)",
          killAfter (30) + "flock take.wav sh -c '\"$0\" \"$@\"' \"$0\" $render", "" },
        { "its caller's shared lock", killAfter (30) + "flock -s -o take.wav \"$0\" $render", "" },
        { "a lock on the descriptor it is handed, taken by a flock that has ended",
          "exec 3<>take.wav && flock 3 || exit 99\n"
          + killAfter (30) + "\"$0\" --demo --tail 0 --out /dev/fd/3",
          "" },
        { "its caller's lock, the tool started as another user, who may not look into its caller's open files",
          nobodyReaches + killAfter (30) + "flock -o take.wav " + asNobody + "\"$0\" $render", "" },
        // The other program holds its lock until the render says it waits for it.
        { "its caller's shared lock beside another program's, let go once it waits",
          "inode=$(stat -c %i take.wav)\n"
          + endAfter (60) + "flock -s take.wav sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; done' &\n"
          "until grep -q \" READ [0-9]* [0-9a-f:]*:$inode \" /proc/locks; do sleep 0.01; done\n"
          + killAfter (30) + "flock -s take.wav \"$0\" $render",
          waits },
        { "another program's lockf lock, let go once it waits, on btrfs",
          "perl -e \"$holdLock\" posix w take.wav " + endAfter (60) + "sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; "
          "done' & holder=$!\n"
          "until holds $holder; do sleep 0.01; done\n"
          + killAfter (30) + "\"$0\" $render",
          waits, true },
        { "another program's lock, let go once it waits, the tool started as another user under root's program",
          nobodyReaches
              + "perl -e \"$holdLock\" flock w take.wav " + endAfter (60) + "sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do "
                "sleep 0.01; done' & holder=$!\n"
                "until holds $holder; do sleep 0.01; done\n"
                + killAfter (30)
              + asNobody + "\"$0\" $render",
          waits },
        { "its caller's shared lock beside another program's, in a PID namespace of its own",
          juce::String (noNamespace)
              + "flock -s take.wav " + endAfter (60) + "sh -c 'until [ -e done ]; do sleep 0.01; done' & holder=$!\n"
                "until holds $holder; do sleep 0.01; done\n"
                + killAfter (30) + "flock -s take.wav unshare -pf --mount-proc \"$0\" $render",
          "programs outside its PID namespace cannot be seen from it, and their locks on the file are not waited for" },
        { "the lock of its caller, the first process of a PID namespace of its own",
          juce::String (noNamespace) + killAfter (30) + "unshare -pf --mount-proc flock -o take.wav \"$0\" $render",
          "programs outside its PID namespace cannot be seen from it, and their locks on the file are not waited for" },
        { "another program's lock, from a PID namespace of its own",
          juce::String (noNamespace)
              + "flock take.wav " + endAfter (60) + "sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; done' & holder=$!\n"
                "until holds $holder; do sleep 0.01; done\n"
                + killAfter (30) + "unshare -pf --mount-proc \"$0\" $render",
          waitsUnseen },
        { "another program's OFD lock, which names no holder, from a PID namespace of its own",
          juce::String (noNamespace)
              + "perl -e \"$holdLock\" ofd w take.wav " + endAfter (60)
              + "sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; done' & holder=$!\n"
                "until holds $holder; do sleep 0.01; done\n"
              + killAfter (120) + "unshare -pf --mount-proc \"$0\" $render",
          waitsUnseen },
        { "its caller's OFD lock, the tool started apart from it in a PID namespace of its own",
          juce::String (noNamespace) + "perl -e \"$holdLock\" apart ofd w take.wav " + killAfter (120)
              + "unshare -pf --mount-proc \"$0\" $render",
          refused ("its holder is outside the tool's PID namespace"), false, 4 },
        { "its caller's shared flock, the tool started apart from it in a PID namespace of its own where a backup takes one now and then",
          besideABackupInItsNamespace ("flock -s -o take.wav", "flock -s take.wav"),
          refused ("its holder is outside the tool's PID namespace"), false, 4 },
        { "its caller's shared lockf lock, the tool started apart from it in a PID namespace of its own where a backup takes one now "
          "and then",
          besideABackupInItsNamespace ("perl -e \"$holdLock\" apart posix r take.wav", "perl -e \"$holdLock\" posix r take.wav"),
          refused ("its holder is outside the tool's PID namespace"), false, 4 },
        { "its caller's OFD lock, the tool started apart from it as another user",
          nobodyReaches + "perl -e \"$holdLock\" apart ofd w take.wav " + killAfter (30) + asNobody + "\"$0\" $render",
          refused ("the lock names no live holder"), false, 4 },
        { "a lock on a descriptor of its caller's, taken by a flock that has ended, the tool started as another user without it",
          nobodyReaches
              + "exec 3<>take.wav && flock 3 || exit 99\n"
                + killAfter (30)
              + asNobody + "\"$0\" $render 3>&-",
          refused ("the lock names no live holder"), false, 4 },
        // Neither the caller's shared flock nor its exclusive one is on a descriptor the tool has.
        { "its caller's shared flock beside another program's, let go once it waits, the tool started as another user",
          nobodyReaches
              + "exec 3<>take.wav && flock -s 3 || exit 99\n"
                "perl -e \"$holdLock\" flock r take.wav "
              + endAfter (60) + "sh -c 'until grep -qs \"waiting for it\" err || [ -e done ]; do sleep 0.01; done' 3>&- & holder=$!\n"
                "until holds $holder; do sleep 0.01; done\n"
              + killAfter (120) + asNobody + "\"$0\" $render 3>&-",
          refused ("the lock names no live holder"), false, 4 },
        // The other program is one that saves the file now and then: it holds a lockf lock for 1 s
        // in every 4 s.
        { "its caller's flock beside another program's lockf lock taken now and then, the tool started as another user",
          nobodyReaches
              + "exec 3<>take.wav && flock 3 || exit 99\n"
                "(until [ -e done ]; do perl -e \"$holdLock\" posix w take.wav sleep 1; sleep 3; done) 3>&- &\n"
              + killAfter (120) + asNobody + "\"$0\" $render 3>&-",
          refused ("the lock names no live holder"), false, 4 },
        { "its caller's lock, root's program between them hidden by hidepid, the tool started as another user",
          nobodyReaches
              + "unshare -m sh -c 'mount -t proc -o hidepid=2 proc /proc' 2> /dev/null || passOver 'no /proc with hidepid can be mounted "
                "here'\n"
                + killAfter (30) + "unshare -m sh -c 'mount -t proc -o hidepid=2 proc /proc && exec flock -o take.wav " + endAfter (30)
              + asNobody + "\"$0\" \"$@\"' \"$0\" $render",
          refused ("its holder may be a caller that /proc hides from it"), false, 4 },
    };

    juce::StringArray passedOver;
    int number = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto here = folder().getChildFile ("case" + juce::String (++number));
        ASSERT_TRUE (here.createDirectory());
        std::optional<Mounted> btrfs;

        if (c.onBtrfs)
        {
            if (::geteuid() != 0)
            {
                passedOver.add (juce::String (c.what) + ": only root may mount a file system");
                continue;
            }

            const auto inner = here.getChildFile ("outer/inner");
            const auto subvolume = [] (const juce::File& at) { return " && btrfs subvolume create '" + at.getFullPathName() + "'"; };
            btrfs.emplace (here, loopMount ("mkfs.btrfs -q", here, 128) + subvolume (inner.getParentDirectory()) + subvolume (inner));

            if (! btrfs->isMounted())
            {
                passedOver.add (juce::String (c.what) + ": btrfs cannot be mounted here");
                continue;
            }

            here = inner;
        }

        // Open to the user the tool may be run as.
        const auto out = here.getChildFile ("take.wav");
        ASSERT_TRUE (out.replaceWithText ("an older take"));
        ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), here.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);
        ASSERT_EQ (::chmod (here.getFullPathName().toRawUTF8(), 0777), 0);
        ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0666), 0);

        const auto run = runScriptWithRenderTool (juce::String (watchLocks)
                                                      + "passOver() { echo \"passed over: $1\"; exit 0; }\n"
                                                        "cd \"$1\" && shift || exit 99\n"
                                                        "render='--demo --tail 0 --out take.wav'\n"
                                                      + c.script
                                                      + " 2> err\n"
                                                        "status=$?; touch done; wait; cat err; rm err done; echo \"ended $status\"\n",
                                                  { here.getFullPathName() }, 0);

        if (run.output.startsWith ("passed over: "))
        {
            passedOver.add (juce::String (c.what) + ": " + run.output.fromFirstOccurrenceOf ("passed over: ", false, false).trim());
            continue;
        }

        const auto held = c.exit == 0 ? juce::String ("WAV") : juce::String ("an older take");
        EXPECT_TRUE (run.output.contains ("ended " + juce::String (c.exit))) << run.output;
        EXPECT_EQ (run.output.contains ("take.wav is "), c.says.isNotEmpty()) << run.output;
        EXPECT_TRUE (run.output.contains (c.says)) << run.output;
        EXPECT_EQ (heldIn (out), held);
        EXPECT_EQ (heldIn (here.getChildFile ("second.wav")), held);
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "second.wav", "take.wav" }));
    }

    if (! passedOver.isEmpty())
        GTEST_SKIP() << "passed over: " << passedOver.joinIntoString ("; ");
}

// A render that waits for another program's lock on the file it writes into, shared or exclusive,
// a flock, a lockf lock or an OFD lock, says so, and a Ctrl-C meanwhile ends it at once and leaves
// the file as it was: the wait must not hold the signals back, as the copy that follows it does.
// That program holds the lock as another render would. The tool wrote beside a lockf or OFD lock
// without a word. Beside a shared lock of its caller's the render cannot wait in the lock itself
// and looks again and again instead. It is stopped once it says it waits and sleeps. An OFD lock
// names no holder: where a caller's open files may not be looked into (the tests run as a user
// under root's program), the tool cannot tell it from one held for it, and waits for it a bounded
// while, which a Ctrl-C ends too.
TEST_F (RenderTool, ARenderWaitingForTheFileEndsOnCtrlC)
{
    struct Case
    {
        const char* what;
        const char* lock;   // the other program's lock, as $holdLock takes it
        const char* caller; // what the script that starts the render holds first
        bool named = true;  // the lock names its holder, whom the tool can tell from its callers
    };

    const Case cases[] = {
        { "another program's exclusive lock", "flock w", "" },
        { "another program's shared lock", "flock r", "" },
        { "another program's shared lock beside its caller's", "flock r", "exec 8< \"$1\" && flock -s 8 || exit 99\n" },
        { "another program's lockf lock", "posix w", "" },
        { "another program's shared OFD lock", "ofd r", "", false },
    };

    const auto out = folder().getChildFile ("take.wav");
    const auto err = home.home().getChildFile ("err");
    const juce::String mine ("the user's own take");
    ASSERT_TRUE (out.replaceWithText (mine));
    ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), folder().getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // The other program is ended once the tool has, so it starts with SIGTERM at its default too.
        const auto run = runScriptWithRenderTool (juce::String (watchLocks) + withDefaultSignals ({ SIGTERM }) + "perl -e \"$holdLock\" " + c.lock
                                                      + " \"$1\" sleep 600 & holder=$!\n"
                                                        "until holds $holder; do\n"
                                                        "    ended $holder && { echo 'the other program ended'; exit 98; }\n"
                                                        "    sleep 0.01\n"
                                                        "done\n"
                                                      + c.caller
                                                      + "rm -f \"$2\"\n"
                                                      + withDefaultSignals ({ SIGINT })
                                                      + "\"$0\" --demo --tail 0 --out \"$1\" 2> \"$2\" & tool=$!\n"
                                                        "until waitsForTheFile $tool \"$2\"; do\n"
                                                        "    ended $tool && { echo 'ended without waiting'; cat \"$2\"; kill $holder; exit 98; }\n"
                                                        "    sleep 0.01\n"
                                                        "done\n"
                                                        "kill -INT $tool; wait $tool; echo \"ended $?\"; cat \"$2\"; kill $holder\n",
                                                  { out.getFullPathName(), err.getFullPathName() }, 0);
        const auto says = "taliq-render: " + out.getFullPathName() + " is locked by ";
        EXPECT_TRUE (run.output.contains (says + (c.named ? "another program; " : ""))) << run.output;
        EXPECT_TRUE (run.output.contains ("waiting for it to finish")) << run.output;
        EXPECT_TRUE (run.output.contains ("ended " + juce::String (128 + SIGINT))) << run.output;
        EXPECT_EQ (out.loadFileAsString(), mine);
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "second.wav", "take.wav" }));
    }
}

// A program that holds the file a render must write into itself (it has a second name), and saves
// it meanwhile by a rename or removes it, leaves the name to be judged again once the render's wait
// ends: the audio takes the name. It went into the old file's other name, and the tool said "wrote"
// over the program's file, or over no file at all.
TEST_F (RenderTool, ANameChangedWhileTheRenderWaitsForTheFileTakesTheAudio)
{
    struct Case
    {
        const char* what;
        const char* change; // what the program that holds the file's lock does before it lets go
    };

    const Case cases[] = {
        { "saved by a rename", "echo saved > new.txt && mv new.txt take.wav" },
        { "removed", "rm take.wav" },
    };

    const auto here = folder().getChildFile ("waited");
    const auto scratch = home.home().getChildFile ("scratch");

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        here.deleteRecursively();
        scratch.deleteRecursively();
        ASSERT_TRUE (here.createDirectory() && scratch.createDirectory());
        ASSERT_TRUE (here.getChildFile ("take.wav").replaceWithText ("an older take"));
        ASSERT_EQ (::link (here.getChildFile ("take.wav").getFullPathName().toRawUTF8(),
                           here.getChildFile ("second.wav").getFullPathName().toRawUTF8()),
                   0);

        const auto run = runScriptWithRenderTool (
            "cd \"$1\" && scratch=\"$2\" && change=\"$3\" && shift 3 || exit 97\n"
            "inode=$(stat -c %i take.wav)\n"
            + endAfter (60) + "flock take.wav sh -c 'until [ -e \"$0/go\" ]; do sleep 0.01; done; eval \"$1\"' \"$scratch\" \"$change\" & holder=$!\n"
            "until grep -q \"[0-9a-f:]*:$inode \" /proc/locks; do sleep 0.01; done\n"
            + killAfter (60) + "\"$0\" \"$@\" 2> \"$scratch/err\" & tool=$!\n"
            "until grep -qs 'waiting' \"$scratch/err\"; do\n"
            "    kill -0 $tool 2>/dev/null || { echo 'ended without waiting'; cat \"$scratch/err\"; touch \"$scratch/go\"; exit 98; }\n"
            "    sleep 0.01\n"
            "done\n"
            "touch \"$scratch/go\"; wait $holder; wait $tool; echo \"ended $?\"; cat \"$scratch/err\"\n",
            { here.getFullPathName(), scratch.getFullPathName(), c.change, "--demo", "--tail", "0", "--out", "take.wav" }, 0);

        EXPECT_TRUE (run.output.contains ("ended 0")) << run.output;
        EXPECT_TRUE (run.output.contains ("wrote: " + here.getFullPathName() + "/take.wav")) << run.output;
        EXPECT_EQ (heldIn (here.getChildFile ("take.wav")), "WAV");
        EXPECT_EQ (heldIn (here.getChildFile ("second.wav")), "an older take");
        EXPECT_EQ (filesIn (here), juce::StringArray ({ "second.wav", "take.wav" }));
    }
}
} // namespace
