#pragma once

// Running the built render tool as a user runs it, and reading what it leaves, for the tests of
// its options, its inputs and its output.

#include "ChildRun.h"
#include "TestSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <initializer_list>
#include <memory>

#include <sys/stat.h>

namespace taliq::test::render
{
// The sanitizer build checks every access the tool and the instrument make, several times slower
// than a release build runs, and its runtime takes options of its own where a test meets it in a
// way of its own making.
#ifdef TALIQ_SANITIZED
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

// A bound on a run of `seconds` at a release build's pace, made long enough for this build's: the
// longest a test waits for a render, or lets it run before it kills it, so that one that hangs
// fails its case instead of holding the suite.
constexpr int boundAtThisPace (int seconds)
{
    return seconds * (sanitizedBuild ? 6 : 1);
}

// "timeout N ", the command that ends the command after it at such a bound, with SIGTERM.
inline juce::String endAfter (int seconds)
{
    return "timeout " + juce::String (boundAtThisPace (seconds)) + " ";
}

// "timeout -s KILL N ", the same with SIGKILL, which no handler of the tool's can hold back.
inline juce::String killAfter (int seconds)
{
    return "timeout -s KILL " + juce::String (boundAtThisPace (seconds)) + " ";
}

// What a command that starts the tool begins with so that the tool starts with these signals, the
// ones its test stops it with, at their defaults, whatever the tests themselves were started with.
// The tool keeps a signal it was started to ignore, as it should, and a caller may ignore any:
// nohup starts the tests with SIGHUP ignored, a shell starts a job it puts in the background with
// "&" ignoring SIGINT and SIGQUIT, a wrapper may ignore more; a stop the tool ignored left it
// rendering to the end, over the user's file. SIGKILL is left out: it cannot be ignored, nor set.
// (timeout puts SIGHUP, SIGINT, SIGQUIT and SIGTERM back for what it runs, but a test that stops
// the tool does not rely on that.)
inline juce::String withDefaultSignals (std::initializer_list<int> signals)
{
    juce::StringArray numbers;

    for (const auto signal : signals)
        if (signal != SIGKILL)
            numbers.addIfNotAlreadyThere (juce::String (signal));

    return numbers.isEmpty() ? juce::String() : "env --default-signal=" + numbers.joinIntoString (",") + " ";
}

// What a command that starts the tool begins with to give the sanitizers these options (a:b=1),
// after any the tests were run with: nothing outside the sanitizer build.
inline juce::String sanitizerOptions (const char* options)
{
    if (! sanitizedBuild)
        return {};

    juce::String assignments;

    for (const auto* variable : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS" })
        assignments << variable << "=\"$" << variable << ":" << options << "\" ";

    return assignments;
}

// The options a render needs under strace: the leak check at its end stops the tool's threads by
// tracing them, which a traced program cannot be, and it would fail the render.
inline juce::String forARenderUnderStrace()
{
    return sanitizerOptions ("detect_leaks=0");
}

// The options a render needs with a stand-in (FailInCall) preloaded, which comes before the
// sanitizers' runtime, and where it ends in a fault, so that the tool's own handler meets it, as
// in any other build.
inline juce::String forARenderWithAStandIn()
{
    return sanitizerOptions ("verify_asan_link_order=0:handle_segv=0");
}

struct ToolRun
{
    juce::String output; // standard output and error together
    juce::uint32 exitCode = 0;
};

// Runs a command that starts the built render tool and expects it to exit with `expectedExit`. A
// program a signal ended exits, as a shell reports it, with 128 and the signal's number; one that
// runs past the bound is killed and fails its case.
inline ToolRun runCommand (const juce::StringArray& command, juce::uint32 expectedExit)
{
    const auto ran = taliq::bench::runToTheEnd (command, 1000 * boundAtThisPace (60));
    ToolRun run { ran.output, ran.started ? (juce::uint32) ran.shellStatus() : 255u };
    EXPECT_TRUE (ran.started && ! ran.timedOut) << command.joinIntoString (" ") << " " << ran.howItEnded();
    EXPECT_EQ (run.exitCode, expectedExit) << command.joinIntoString (" ") << " " << ran.howItEnded() << "\n" << run.output;
    return run;
}

// Runs the built render tool with these arguments, in this test's scratch HOME (it installs the
// factory presets there, and its start-up preset is the factory one).
inline ToolRun runRenderTool (const juce::StringArray& arguments, juce::uint32 expectedExit = 0)
{
    juce::StringArray command { TALIQ_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command, expectedExit);
}

// Runs a shell script with the built render tool as "$0" and these arguments as "$@".
inline ToolRun runScriptWithRenderTool (const juce::String& script, const juce::StringArray& arguments, juce::uint32 expectedExit)
{
    juce::StringArray command { "/bin/sh", "-c", script, TALIQ_RENDER_TOOL };
    command.addArray (arguments);
    return runCommand (command, expectedExit);
}

// The same under a limit on the size of any file it writes, which a write past it meets as it
// meets a full disk, without root. The signal the limit sends is left as a user's shell leaves it:
// by default it would end the tool without a word.
inline ToolRun runRenderToolWithFileLimit (int kilobytes, const juce::StringArray& arguments, juce::uint32 expectedExit)
{
    // ulimit -f counts blocks of 512 bytes in dash and of 1024 in bash; 512 keeps the limit below.
    return runScriptWithRenderTool ("ulimit -f " + juce::String (2 * kilobytes) + " || exit 99; exec \"$0\" \"$@\"", arguments,
                                    expectedExit);
}

// A standard MIDI file of notes (channel, key, start and end in seconds at 120 bpm, velocity), in
// one track; the notes at one tick in the order given.
struct Note
{
    int channel, key;
    double start, end;
    int velocity = 100;
};

inline juce::File writeMidiFile (const juce::File& file, std::initializer_list<Note> notes)
{
    constexpr int ticksPerQuarter = 960;
    constexpr double ticksPerSecond = 2.0 * ticksPerQuarter;
    juce::MidiMessageSequence track;

    for (const auto& note : notes)
    {
        track.addEvent (juce::MidiMessage::noteOn (note.channel, note.key, (juce::uint8) note.velocity), note.start * ticksPerSecond);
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
inline double printedRms (const juce::String& output)
{
    const auto line = output.fromFirstOccurrenceOf ("\nrms: ", false, false);
    return line.isEmpty() ? -1.0 : line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
}

// The value --list-params printed for the parameter of this display name; empty when it printed none.
inline juce::String listedValue (const juce::String& output, const juce::String& name)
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

// What a file holds, through any link, as the --out table tells it: "WAV" for a whole stereo WAV
// file, else its text ("" where there is no file).
inline juce::String heldIn (const juce::File& file)
{
    if (! file.existsAsFile())
        return {};

    juce::WavAudioFormat wav;

    if (std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));
        reader != nullptr && reader->numChannels == 2 && reader->lengthInSamples > 0)
        return "WAV";

    return file.loadFileAsString();
}

// A stereo WAV file the tool wrote: its samples and their rate.
struct StereoWav
{
    juce::AudioBuffer<float> samples;
    double sampleRate = 0.0;

    // The level (RMS) from one second to another, the two channels together.
    double levelBetween (double fromSeconds, double toSeconds) const
    {
        const auto start = (int) std::lround (fromSeconds * sampleRate);
        const auto end = std::min (samples.getNumSamples(), (int) std::lround (toSeconds * sampleRate));

        if (end <= start)
            return 0.0;

        double sumOfSquares = 0.0;

        for (int channel = 0; channel < samples.getNumChannels(); ++channel)
            for (int i = start; i < end; ++i)
                sumOfSquares += (double) samples.getSample (channel, i) * samples.getSample (channel, i);

        return std::sqrt (sumOfSquares / (samples.getNumChannels() * (double) (end - start)));
    }
};

// The file's samples; none, with a failure, where it is not a stereo WAV file.
inline StereoWav readStereoWav (const juce::File& file)
{
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatReader> reader (wav.createReaderFor (file.createInputStream().release(), true));

    if (reader == nullptr || reader->numChannels != 2)
    {
        ADD_FAILURE() << "not a stereo WAV file: " << file.getFullPathName();
        return {};
    }

    StereoWav read { juce::AudioBuffer<float> (2, (int) reader->lengthInSamples), reader->sampleRate };
    reader->read (&read.samples, 0, read.samples.getNumSamples(), 0, true, true);
    return read;
}

// Whether strace can trace the tool here and slow its system calls: it is installed, and this
// machine lets one process trace another.
inline bool straceCanSlowCalls()
{
    return std::system ("strace -f -qq -o /dev/null -e inject=getpid:delay_enter=1 true >/dev/null 2>&1") == 0;
}

// How many blocks of 512 bytes a file takes on its disk, as du counts them.
inline blkcnt_t blocksOf (const juce::File& file)
{
    struct stat status {};
    return ::stat (file.getFullPathName().toRawUTF8(), &status) == 0 ? status.st_blocks : -1;
}

// Bytes of a user's take, as many as asked for, in a pattern unlike any audio the tool writes.
inline juce::MemoryBlock aTakeOf (size_t bytes)
{
    juce::MemoryBlock take (bytes);

    for (size_t i = 0; i < bytes; ++i)
        take[i] = (char) ((i * 7 + i / 251) & 0xff);

    return take;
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
inline juce::String loopMount (const juce::String& makeFileSystem, const juce::File& folder, int megabytes)
{
    const auto image = "'" + folder.getFullPathName() + ".img'";
    return "truncate -s " + juce::String (megabytes) + "M " + image + " && " + makeFileSystem + " " + image + " && mount -o loop " + image
           + " '" + folder.getFullPathName() + "'";
}
} // namespace taliq::test::render
