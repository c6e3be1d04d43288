// The render tool as a user runs it: its options change the instrument as it plays after its
// start-up preset, what it prints is what it plays, and a render it cannot finish never costs the
// user a file.

#include "CaseBlindMount.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>

#include <cstring>

#include <fcntl.h>
#include <sys/xattr.h>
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

// Runs a command that starts the built render tool and expects it to exit with `expectedExit`. A
// shell waits for it and exits with 128 and the signal's number where a signal ended it, as a shell
// reports it: JUCE reads a process a signal ended as one that exited 0, and a crash passed for a run
// that worked.
ToolRun runCommand (const juce::StringArray& command, juce::uint32 expectedExit)
{
    juce::ChildProcess tool;
    ToolRun run;
    juce::StringArray waited { "/bin/sh", "-c", "\"$0\" \"$@\"; status=$?; [ $status -gt 128 ] && echo \"ended by signal $((status - 128))\"; "
                                                "exit $status" };
    waited.addArray (command);

    if (! tool.start (waited, juce::ChildProcess::wantStdOut | juce::ChildProcess::wantStdErr))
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
public:
    // Every entry of the folder, hidden ones included, sorted.
    static juce::StringArray filesIn (const juce::File& where)
    {
        juce::StringArray names;

        for (const auto& file : where.findChildFiles (juce::File::findFilesAndDirectories, false, "*"))
            names.add (file.getFileName());

        names.sort (false);
        return names;
    }

protected:
    taliq::test::ScopedTempHome home;

    // A folder of the user's own in the scratch HOME, for the files a render reads and writes.
    juce::File folder() const
    {
        const auto work = home.home().getChildFile ("work");
        work.createDirectory();
        return work;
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

// A MIDI file of one track that holds one note of 480 ticks, with this division in its header, and a
// header chunk of this length: a longer one ends in bytes of a later version's, a shorter one is cut.
juce::File writeOneNoteWithDivision (const juce::File& file, int division, unsigned char headerLength = 6)
{
    const unsigned char fields[] = { 0, 0, 0, 1, (unsigned char) (division >> 8), (unsigned char) (division & 0xff) };
    const unsigned char track[] = { 'M', 'T', 'r', 'k', 0, 0, 0, 13, 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x2f, 0 };
    juce::MemoryBlock bytes ("MThd\0\0\0", 7);
    bytes.append (&headerLength, 1);
    bytes.append (fields, std::min<size_t> (headerLength, sizeof (fields)));

    for (size_t extra = sizeof (fields); extra < headerLength; ++extra)
        bytes.append ("\xab", 1);

    bytes.append (track, sizeof (track));
    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
    return file;
}

// --midi is read as the system reads the name, each case telling the file it played by its length:
// "link/../x.mid" from the folder the link leads to, "~" as a folder's name, a name as its bytes; read
// as text these played ./x.mid, the home folder's file and mid1.mid, with exit 0. A header whose
// division is 0 gives its ticks no timing, and is refused as not a standard MIDI file: one note of
// 480 ticks once rendered for 480 s. SMPTE timing (a negative division) plays as it did, but not
// with 0 ticks a frame, which ended at "-nan s". The header is read as the standard reads it: a
// longer one, which a later version may write, is read with its extra bytes skipped (it was
// refused), and one shorter than its 6 bytes is refused (it played, its division lent from the
// track after it).
TEST_F (RenderTool, PlaysTheMidiFileItsNameNames)
{
    const auto here = folder();
    writeOneNoteWithDivision (here.getChildFile ("quarters.mid"), 480); // 0.5 s at 120 bpm
    writeOneNoteWithDivision (here.getChildFile ("frames.mid"), 0xe728); // 25 frames of 40 ticks: 0.48 s
    writeOneNoteWithDivision (here.getChildFile ("none.mid"), 0);
    writeOneNoteWithDivision (here.getChildFile ("no frames.mid"), 0xe700);
    writeOneNoteWithDivision (here.getChildFile ("long header.mid"), 480, 10);
    writeOneNoteWithDivision (here.getChildFile ("short header.mid"), 480, 2);

    struct Case
    {
        const char* what;
        const char* makeFirst; // shell commands run in the folder first
        const char* midi;      // the --midi name; \0NNN is a byte
        juce::uint32 exitCode;
        const char* saying;    // FOLDER is the folder
    };

    const Case cases[] = {
        { "ticks of a quarter note", "", "quarters.mid", 0, "rendered: 0.500 s" },
        { "SMPTE frames", "", "frames.mid", 0, "rendered: 0.480 s" },
        { "a division of 0", "", "none.mid", 3,
          "not a standard MIDI file: FOLDER/none.mid (its header's division, the timing of its ticks, is 0)" },
        { "SMPTE frames of 0 ticks", "", "no frames.mid", 3,
          "not a standard MIDI file: FOLDER/no frames.mid (its header's SMPTE timing has 0 ticks per frame)" },
        { "a header of 10 bytes", "", "long header.mid", 0, "rendered: 0.500 s" },
        { "a header of 2 bytes", "", "short header.mid", 3,
          "not a standard MIDI file: FOLDER/short header.mid (its header is 2 bytes long, where the standard's holds 6)" },
        { "../ after a link", "mkdir -p other/sub; ln -s other/sub l; cp quarters.mid other/x.mid; cp frames.mid x.mid", "l/../x.mid",
          0, "rendered: 0.500 s" },
        { "a folder named ~", "mkdir '~'; cp quarters.mid '~/x.mid'; cp frames.mid \"$HOME/x.mid\"", "~/x.mid", 0,
          "rendered: 0.500 s" },
        { "a name that is not UTF-8", "cp quarters.mid \"$(printf '%b' 'mid\\0261.mid')\"; cp frames.mid mid1.mid", "mid\\0261.mid", 0,
          "rendered: 0.500 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && ") + c.makeFirst
                                                      + "\nmidi=$(printf '%b' \"$2\"); shift 2; exec \"$0\" \"$@\" --midi \"$midi\"",
                                                  { here.getFullPathName(), c.midi, "--tail", "0", "--out", "/dev/null" }, c.exitCode);
        EXPECT_TRUE (run.output.contains (juce::String (c.saying).replace ("FOLDER", here.getFullPathName()))) << run.output;
    }
}

// --plugin is read as the system reads the name, as --midi is: a bundle in a folder whose name is
// not UTF-8 loads (the loader takes a path as text, so it is reached through a scratch bundle of the
// tool's, which is gone once the tool ends), and "link/../" is read from the folder the link leads
// to, where the loader tidied it away as text and found no bundle.
TEST_F (RenderTool, LoadsTheBundleItsNameNames)
{
    const auto here = folder();
    const juce::File built (TALIQ_BUILT_VST3_BUNDLE);
    const juce::String contents ("mkdir -p \"$BUNDLE\"; ln -s '" + built.getChildFile ("Contents").getFullPathName()
                                 + "' \"$BUNDLE/Contents\"");

    struct Case
    {
        const char* what;
        const char* bundle; // the bundle made in the folder, with its contents linked to the built one's; \0NNN is a byte
        const char* makeFirst;
        const char* plugin; // the --plugin name
        const char* shown;  // how the report names it, after the folder
    };

    const Case cases[] = {
        { "a folder whose name is not UTF-8", "pl\\0261/Taliq.vst3", "", "pl\\0261/Taliq.vst3", "/pl\\xb1/Taliq.vst3" },
        { "../ after a link", "real/Taliq.vst3", "mkdir -p real/sub; ln -s real/sub l", "l/../Taliq.vst3", "/l/../Taliq.vst3" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto scratch = here.getChildFile ("tmp");
        scratch.deleteRecursively();
        ASSERT_TRUE (scratch.createDirectory());

        const auto run = runScriptWithRenderTool (juce::String ("cd \"$1\" && BUNDLE=$(printf '%b' \"$2\") && ") + contents + "; " + c.makeFirst
                                                      + "\nplugin=$(printf '%b' \"$3\"); shift 3; TMPDIR=\"$PWD/tmp\" exec \"$0\" \"$@\" --plugin \"$plugin\"",
                                                  { here.getFullPathName(), c.bundle, c.plugin, "--demo", "--tail", "0", "--out", "/dev/null" },
                                                  0);
        EXPECT_TRUE (run.output.contains ("plugin: Taliq 2.5.0 by Pendrake (" + here.getFullPathName() + c.shown + ")"))
            << run.output;
        EXPECT_EQ (filesIn (scratch), juce::StringArray());
    }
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

// A file written into itself, which it must be (it has a second name), is given room for the whole
// of the new audio before its first byte is overwritten: on a disk with too little room, the render
// fails and the file stays as it was, where the copy would have stopped part way and cut it.
TEST_F (RenderTool, AFileWrittenIntoItselfHasRoomFirst)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may mount a small file system";

    // The demo's audio is about 1.4 MB: the nameless file takes it, the old file's growth would
    // take nearly as much again.
    const auto small = folder().getChildFile ("small");
    ASSERT_TRUE (small.createDirectory());

    if (std::system (("mount -t tmpfs -o size=2200k none '" + small.getFullPathName() + "' 2>/dev/null").toRawUTF8()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";

    // Unmounted however the test ends, so that the scratch HOME can go.
    const std::unique_ptr<const juce::File, void (*) (const juce::File*)> mounted (
        &small, [] (const juce::File* where) { (void) std::system (("umount '" + where->getFullPathName() + "'").toRawUTF8()); });

    const auto out = small.getChildFile ("take.wav");
    const juce::String mine ("the user's own take");
    ASSERT_TRUE (out.replaceWithText (mine));
    ASSERT_EQ (::link (out.getFullPathName().toRawUTF8(), small.getChildFile ("second.wav").getFullPathName().toRawUTF8()), 0);

    const auto output = runRenderTool ({ "--demo", "--tail", "0", "--out", out.getFullPathName() }, 4).output;
    EXPECT_TRUE (output.contains ("writing " + out.getFullPathName() + " failed: No space left on device (it is written into the "
                                  "file itself, which has no room for it; the file is as it was)"))
        << output;
    EXPECT_EQ (out.loadFileAsString(), mine);
    EXPECT_EQ (filesIn (small), juce::StringArray ({ "second.wav", "take.wav" }));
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
