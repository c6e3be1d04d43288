// The render tool as a user runs it: its options change the instrument as it plays after its
// start-up preset, what it prints is what it plays, and a render it cannot finish never costs the
// user a file.

#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <string>

#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace
{
struct ToolRun
{
    juce::String output; // standard output and error together
    juce::uint32 exitCode = 0;
};

// Runs a command that starts the built render tool and expects it to exit with `expectedExit`.
ToolRun runCommand (const juce::StringArray& command, juce::uint32 expectedExit)
{
    juce::ChildProcess tool;
    ToolRun run;

    if (! tool.start (command, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
    {
        ADD_FAILURE() << "cannot start " << command.joinIntoString (" ");
        run.exitCode = 255;
        return run;
    }

    run.output = tool.readAllProcessOutput();
    EXPECT_TRUE (tool.waitForProcessToFinish (60000)) << command.joinIntoString (" ");
    run.exitCode = tool.getExitCode();
    EXPECT_EQ (run.exitCode, expectedExit) << command.joinIntoString (" ") << "\n" << run.output;
    return run;
}

// Runs the built render tool with these arguments, in this test's scratch HOME (it installs the
// factory presets there, and its start-up preset is the factory one).
ToolRun runRenderTool (const juce::StringArray& arguments, juce::uint32 expectedExit = 0)
{
    juce::StringArray command { TALIQ_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command, expectedExit);
}

// Runs a shell script with the built render tool as "$0" and these arguments as "$@".
ToolRun runScriptWithRenderTool (const juce::String& script, const juce::StringArray& arguments, juce::uint32 expectedExit)
{
    juce::StringArray command { "/bin/sh", "-c", script, TALIQ_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command, expectedExit);
}

// The same under a limit on the size of any file it writes, which a write past it meets as it
// meets a full disk, without root. The signal the limit sends is left as a user's shell leaves it:
// by default it would end the tool without a word.
ToolRun runRenderToolWithFileLimit (int kilobytes, const juce::StringArray& arguments, juce::uint32 expectedExit)
{
    // ulimit -f counts blocks of 512 bytes in dash and of 1024 in bash; 512 keeps the limit below.
    return runScriptWithRenderTool ("ulimit -f " + juce::String (2 * kilobytes) + " || exit 99; exec \"$0\" \"$@\"", arguments,
                                    expectedExit);
}

// A standard MIDI file of notes (channel, key, start and end in seconds at 120 bpm).
struct Note
{
    int channel, key;
    double start, end;
};

juce::File writeMidiFile (const juce::File& file, std::initializer_list<Note> notes)
{
    constexpr int ticksPerQuarter = 960;
    constexpr double ticksPerSecond = 2.0 * ticksPerQuarter;
    juce::MidiMessageSequence track;

    for (const auto& note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (note.channel, note.key, (juce::uint8) 100), note.start * ticksPerSecond);
        track.addEvent (juce::MidiMessage::noteOff (note.channel, note.key), note.end * ticksPerSecond);
    }

    track.updateMatchedPairs();
    juce::MidiFile midi;
    midi.setTicksPerQuarterNote (ticksPerQuarter);
    midi.addTrack (track);
    file.deleteFile();
    juce::FileOutputStream out (file);
    EXPECT_TRUE (out.openedOk() && midi.writeTo (out)) << file.getFullPathName();
    return file;
}

// The RMS level the tool printed; -1 when it printed none.
double printedRms (const juce::String& output)
{
    const auto line = output.fromFirstOccurrenceOf ("\nrms: ", false, false);
    return line.isEmpty() ? -1.0 : line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

// The value --list-params printed for the parameter of this display name; empty when it printed none.
juce::String listedValue (const juce::String& output, const juce::String& name)
{
    for (const auto& line : juce::StringArray::fromLines (output))
    {
        // "  1  211317521    Master Volume                   0.55"
        const auto afterId = line.trimStart().fromFirstOccurrenceOf (" ", false, false).trimStart()
                                 .fromFirstOccurrenceOf (" ", false, false).trimStart();

        if (afterId.startsWith (name + "  "))
            return afterId.substring (name.length()).trim();
    }

    return {};
}

class RenderTool : public ::testing::Test
{
protected:
    taliq::test::ScopedTempHome home;

    // A folder of the user's own in the scratch HOME, for the files a render reads and writes.
    juce::File folder() const
    {
        const auto work = home.home().getChildFile ("work");
        work.createDirectory();
        return work;
    }

    // Every entry of the folder, hidden ones included, sorted.
    static juce::StringArray filesIn (const juce::File& where)
    {
        juce::StringArray names;

        for (const auto& file : where.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }
};

// A setting given the value the start-up preset already holds changes nothing: it once restored the
// state's defaults in place of the start-up preset (the amp chain on, Master Volume 1.00), 14 dB
// louder. The instrument draws its noise and humanize values afresh in every run and a host cannot
// seed them, so the levels agree within the run-to-run spread (about 1 dB), far inside the fault.
TEST_F (RenderTool, ASettingAtTheValueItHoldsRendersAsNoOptionDoes)
{
    const auto plain = printedRms (runRenderTool ({ "--demo" }).output);
    ASSERT_GT (plain, 0.0);

    for (const auto* setting : { "myChannelNum=1", "guitarType=2" })
    {
        SCOPED_TRACE (setting);
        const auto withSetting = printedRms (runRenderTool ({ "--demo", "--setting", setting }).output);
        ASSERT_GT (withSetting, 0.0);
        EXPECT_NEAR (20.0 * std::log10 (withSetting / plain), 0.0, 2.0) << "rms " << withSetting << " against " << plain;
    }
}

// What --list-params shows is what plays: the start-up preset (Master Volume 0.55, the amp chain
// bypassed) with the options over it, a setting changing only itself.
TEST_F (RenderTool, ListsTheValuesItWillPlay)
{
    struct Case
    {
        std::initializer_list<const char*> arguments;
        const char* printed;
        const char* volume;
        const char* ampChainBypassed;
    };

    const Case cases[] = {
        { { "--list-params" }, "", "0.55", "On" },
        { { "--setting", "guitarType=3", "--list-params" }, "setting: guitarType = 3\n", "0.55", "On" },
        { { "--param", "masterVol=0.3", "--list-params" }, "param: Master Volume = 0.30\n", "0.30", "On" },
        { { "--param", "is_ampAllBypass=false", "--setting", "guitarType=4", "--list-params" },
          "setting: guitarType = 4\n", "0.55", "Off" },
        // The state holds a float, and its reader keeps 0.3 as the float below 0.3f, as the
        // parameter does: it was refused as "read as 0.2999999821186066".
        { { "--setting", "masterVol=0.3", "--list-params" }, "setting: masterVol = 0.3\n", "0.30", "On" },
    };

    for (const auto& c : cases)
    {
        const auto output = runRenderTool (c.arguments).output;
        SCOPED_TRACE (output);
        EXPECT_TRUE (output.contains (c.printed));
        EXPECT_EQ (listedValue (output, "Master Volume"), juce::String (c.volume));
        EXPECT_EQ (listedValue (output, "Amplifier All Bypass"), juce::String (c.ampChainBypassed));
    }
}

// The instrument tells a host the values its start-up preset loaded from a timer of its own, which
// ticks several times over here between the prepare and the first block. The tool once set a
// --param before the prepare, and a tick put the start-up preset's volume back over it. The
// instrument it plays now opens with the start-up preset's state restored before its first
// prepare, which leaves it nothing to tell: the value set after the prepare stands.
TEST_F (RenderTool, AParameterSetAfterThePrepareStandsThroughTheStartUpTelling)
{
    ::setenv ("TALIQ_RENDER_PAUSE_MS", "300", 1);
    const auto output = runRenderTool ({ "--demo", "--param", "masterVol=0", "--tail", "0" }).output;
    ::unsetenv ("TALIQ_RENDER_PAUSE_MS");

    EXPECT_TRUE (output.contains ("param: Master Volume = 0.00\n")) << output;
    EXPECT_EQ (printedRms (output), 0.0) << output;
}

// What a refused setting takes is found by restoring probe values one after another, and each
// read back must be the probe's own. A value the instrument told the host from its timer once
// reached it inside a restore, and the host passed it on over the restored one: a probe read back
// as the one before it, and masterVol=0.305 was said to take "0 only". Each restore is held in
// the host here for about as long as the timer takes between ticks, so it ticks inside the
// restores rather than between them.
TEST_F (RenderTool, ARefusedSettingNamesWhatItTakesThoughTheInstrumentsTimerTicksInsideTheRestores)
{
    ::setenv ("TALIQ_RENDER_PAUSE_MS", "300", 1);
    ::setenv ("TALIQ_RENDER_RESTORE_PADDING_MB", "5", 1);

    for (const juce::String value : { "0.305", "0.123456789", "2.5" })
    {
        const auto output = runRenderTool ({ "--setting", "masterVol=" + value, "--tail", "0" }, 1).output;
        EXPECT_TRUE (output.contains ("--setting masterVol cannot be \"" + value + "\": it takes a number from 0 to 2 in steps of 0.01 ("))
            << output;
    }

    ::unsetenv ("TALIQ_RENDER_PAUSE_MS");
    ::unsetenv ("TALIQ_RENDER_RESTORE_PADDING_MB");
}

// The built-in phrases play on the channel the instrument listens to: on any other they once
// rendered silence, with exit 0.
TEST_F (RenderTool, ThePhrasesPlayOnTheInstrumentsChannel)
{
    for (const auto* phrase : { "--demo", "--chord-demo", "--solo-strum" })
    {
        SCOPED_TRACE (phrase);
        const auto onChannel1 = printedRms (runRenderTool ({ phrase, "--tail", "0" }).output);
        const auto onChannel16 = printedRms (runRenderTool ({ phrase, "--tail", "0", "--setting", "myChannelNum=16" }).output);
        ASSERT_GT (onChannel1, 0.0);
        ASSERT_GT (onChannel16, 0.0);
        EXPECT_NEAR (20.0 * std::log10 (onChannel16 / onChannel1), 0.0, 2.0) << "rms " << onChannel16 << " against " << onChannel1;
    }
}

// A file with no note on the instrument's channel still renders (it may be meant to be silent), but
// the tool says why it is silent and which channels the file plays.
TEST_F (RenderTool, WarnsOfAFileWithNoNoteOnTheInstrumentsChannel)
{
    const auto midi = writeMidiFile (folder().getChildFile ("other channels.mid"), { { 2, 52, 0.0, 0.5 }, { 5, 55, 0.5, 1.0 } });

    const auto silent = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0" }).output;
    EXPECT_TRUE (silent.contains ("warning: " + midi.getFullPathName() + " has no note on MIDI channel 1")) << silent;
    EXPECT_TRUE (silent.contains ("its notes are on channels 2, 5")) << silent;
    EXPECT_EQ (printedRms (silent), 0.0) << silent;

    const auto heard = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--setting", "myChannelNum=2" }).output;
    EXPECT_FALSE (heard.contains ("warning")) << heard;
    EXPECT_GT (printedRms (heard), 0.0) << heard;
}

// A MIDI file whose last event is past the longest render is refused before anything plays: a file
// hours long once rendered until the disk was full. A listing of the parameters is not.
TEST_F (RenderTool, RefusesAMidiFileLongerThanTheLongestRender)
{
    const auto out = folder().getChildFile ("long.wav");

    // Its end is shown with the digits that tell it from the longest: 10800.007 s was "10800 s".
    struct Case
    {
        double end;
        const char* endsAt;
    };

    for (const auto& c : { Case { 3.0 * 3600.0 + 1.0, "10801" }, Case { 3.0 * 3600.0 + 0.007, "10800.01" } })
    {
        SCOPED_TRACE (c.endsAt);
        const auto midi = writeMidiFile (folder().getChildFile ("long.mid"), { { 1, 52, 0.0, c.end } });

        const auto output = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--out", out.getFullPathName() }, 1).output;
        EXPECT_TRUE (output.contains ("--midi " + midi.getFullPathName() + " ends at " + c.endsAt + " s: with the tail of 0 s")) << output;
        EXPECT_TRUE (output.contains ("longer than 10800 s (3 hours)")) << output;
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "long.mid" }));

        // A listing renders nothing, so the length does not stop it: it was refused.
        const auto listed = runRenderTool ({ "--midi", midi.getFullPathName(), "--list-params", "--out", out.getFullPathName() }).output;
        EXPECT_EQ (listedValue (listed, "Master Volume"), "0.55") << listed;
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "long.mid" }));
    }
}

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

// A render stopped while it writes (Ctrl-C, Ctrl-\, a kill, the terminal closing) removes the file
// it wrote beside the name before it ends, and the user's file stays as it was: Ctrl-\ once left it
// there. The script waits for that file to appear, then stops the tool. A job a shell starts with
// "&" ignores Ctrl-C and Ctrl-\, and the tool keeps a signal it was started to ignore, so env puts
// them back as a terminal's foreground job has them; Ctrl-\ would leave a core file, which the
// limit of 0 bytes keeps out of the folder.
TEST_F (RenderTool, AStoppedRenderLeavesTheFolderAsItWas)
{
    const auto out = folder().getChildFile ("take.wav");
    const juce::String mine ("the user's own take");

    for (const auto* signal : { "TERM", "HUP", "INT", "QUIT" })
    {
        SCOPED_TRACE (signal);
        ASSERT_TRUE (out.replaceWithText (mine));
        const auto output = runScriptWithRenderTool (juce::String ("ulimit -c 0\n"
                                                                   "env --default-signal=INT,QUIT \"$0\" \"$@\" & tool=$!\n"
                                                                   "until ls -A \"$(dirname \"$2\")\" | grep -q taliq-render; do\n"
                                                                   "    kill -0 $tool 2>/dev/null || { echo 'ended before it wrote'; exit 98; }\n"
                                                                   "    sleep 0.01\n"
                                                                   "done\n"
                                                                   "kill -")
                                                         + signal + " $tool\nwait $tool\necho \"ended $?\"\n",
                                                     { "--out", out.getFullPathName(), "--solo-strum", "--every-stage", "--tail", "600" }, 0)
                                .output;
        EXPECT_TRUE (output.contains ("ended 1")) << output; // 128 and the signal's number
        EXPECT_EQ (filesIn (folder()), juce::StringArray ({ "take.wav" }));
        EXPECT_EQ (out.loadFileAsString(), mine);
    }
}

// What stands at a path, as the --out table tells it: "file", "link to TEXT" (the link's own text),
// "pipe", "socket", "device" or "nothing".
juce::String entryAt (const juce::File& path)
{
    struct stat entry {};

    if (::lstat (path.getFullPathName().toRawUTF8(), &entry) != 0)
        return "nothing";

    if (S_ISLNK (entry.st_mode))
        return "link to " + path.getNativeLinkedTarget();

    if (S_ISFIFO (entry.st_mode))
        return "pipe";

    if (S_ISSOCK (entry.st_mode))
        return "socket";

    return S_ISREG (entry.st_mode) ? "file" : "device";
}

// What a file holds, through any link, as the --out table tells it: "WAV" for a whole stereo WAV
// file, else its text ("" where there is no file).
juce::String heldIn (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::WavAudioFormat wav;

    if (std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        reader != nullptr && reader->numChannels == 2 && reader->lengthInSamples > 0)
        return "WAV";

    return file.loadFileAsString();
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
// loop of links is refused before anything plays: a pipe with no reader was waited on for ever.
// Every case runs in its own folder with "a" and "b" in it, the tool's output redirected as the case
// says, and leaves no hidden file behind.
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
        juce::String out;      // the --out name, in the case's folder unless absolute
        const char* redirect;  // the tool's standard output, in the case's folder
        juce::uint32 exitCode;
        const char* saying;    // on the tool's error output
        const char* entryAfter;
        const char* fileAfter; // what the file at `checked` holds afterwards, read through links
        const char* checked;
    };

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
        const auto name = c.out.startsWith ("/") ? juce::File (c.out) : here.getChildFile (c.out);
        const int socket = c.out.endsWith ("socket") ? bindSocket (name) : -1;

        // A tool that waits on a pipe is ended after a minute rather than holding the suite.
        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && ") + c.makeFirst
                                                      + "\nshift; exec timeout 60 \"$0\" \"$@\" > " + c.redirect,
                                                  { here.getFullPathName(), "--demo", "--tail", "0", "--out", c.out }, c.exitCode);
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

// Run as root over another user's file, the new file is theirs, with their permissions: it was
// root's, and they could no longer write their own file.
TEST_F (RenderTool, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may make a file another user's";

    const auto out = folder().getChildFile ("theirs.wav");
    ASSERT_TRUE (out.replaceWithText ("their take"));
    ASSERT_EQ (::chown (out.getFullPathName().toRawUTF8(), 65534, 65534), 0);
    ASSERT_EQ (::chmod (out.getFullPathName().toRawUTF8(), 0604), 0);

    runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() });

    struct stat written {};
    ASSERT_EQ (::stat (out.getFullPathName().toRawUTF8(), &written), 0);
    EXPECT_EQ (heldIn (out), "WAV");
    EXPECT_EQ (written.st_uid, 65534u);
    EXPECT_EQ (written.st_gid, 65534u);
    EXPECT_EQ (written.st_mode & 07777, 0604u);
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

// A render that passes full scale still writes its file and exits 0, but says on its error output
// how much the 24-bit file clipped, as sox does: it once printed a peak over 0 dBFS and nothing more.
// Master Volume 2.00 puts the demo's peak (about -6 dBFS at the start-up preset's 0.55) near +5 dBFS.
TEST_F (RenderTool, SaysWhenTheFileClipped)
{
    const auto out = folder().getChildFile ("loud.wav");

    const auto loud = runRenderTool ({ "--demo", "--tail", "0", "--param", "masterVol=2", "--out", out.getFullPathName() }).output;
    EXPECT_TRUE (loud.contains ("a lower masterVol (now 2.00) avoids it")) << loud;

    // The count is of samples past full scale, and the level over it is the peak's.
    const auto clipped = loud.fromFirstOccurrenceOf ("warning: the WAV file clipped ", false, false);
    const auto overBy = clipped.fromFirstOccurrenceOf ("by up to ", false, false).getDoubleValue();
    const auto peak = loud.fromFirstOccurrenceOf ("\npeak: ", false, false).getDoubleValue();
    EXPECT_GT (clipped.getLargeIntValue(), 0) << loud;
    EXPECT_GT (peak, 1.0) << loud;
    EXPECT_NEAR (overBy, 20.0 * std::log10 (peak), 0.051) << loud;
    EXPECT_EQ (heldIn (out), "WAV");

    const auto plain = runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() }).output;
    EXPECT_FALSE (plain.contains ("clipped")) << plain;
}

// The report is what the tool answers: one it could not print fails the run with the reason, where
// it once exited 0. Its output onto a full device; or closed, where the next file opened took its
// number and the report went into whatever that was.
TEST_F (RenderTool, AReportItCannotPrintFailsTheRun)
{
    const auto out = folder().getChildFile ("take.wav");

    struct Case
    {
        const char* redirect;
        juce::StringArray arguments;
        const char* saying;
    };

    const Case cases[] = {
        { "> /dev/full", { "--list-params" }, "printing the report to standard output failed: No space left on device" },
        { "> /dev/full", { "--help" }, "printing the report to standard output failed: No space left on device" },
        { ">&-", { "--demo", "--tail", "0", "--out", out.getFullPathName() }, "printing the report failed: its standard output is closed" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.redirect + (" " + c.arguments.joinIntoString (" ")));
        const auto output = runScriptWithRenderTool (juce::String ("exec \"$0\" \"$@\" ") + c.redirect, c.arguments, 4).output;
        EXPECT_TRUE (output.contains (c.saying)) << output;
    }

    // The render itself worked, and its file holds audio alone.
    EXPECT_EQ (heldIn (out), "WAV");
    EXPECT_FALSE (out.loadFileAsString().contains ("plugin:"));
}
} // namespace
