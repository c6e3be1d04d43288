// The render tool as a user runs it: its options change the instrument as it plays after its
// start-up preset, what it prints is what it plays, and its inputs are read as the system reads them.

#include "MidiFileBytes.h"
#include "RenderMidiChunks.h"
#include "RenderToolSupport.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>
#include <juce_core/juce_core.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
using namespace taliq::test::render;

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
// rendered silence, with exit 0. Two renders of one phrase differ by their own random draws: over
// 30 renders of --solo-strum on one channel the loudest came 2.2 dB above the quietest, so a bound
// of 2 dB failed now and then; silence lies 40 dB and more below.
TEST_F (RenderTool, ThePhrasesPlayOnTheInstrumentsChannel)
{
    for (const auto* phrase : { "--demo", "--chord-demo", "--solo-strum" })
    {
        SCOPED_TRACE (phrase);
        const auto onChannel1 = printedRms (runRenderTool ({ phrase, "--tail", "0" }).output);
        const auto onChannel16 = printedRms (runRenderTool ({ phrase, "--tail", "0", "--setting", "myChannelNum=16" }).output);
        ASSERT_GT (onChannel1, 0.0);
        ASSERT_GT (onChannel16, 0.0);
        EXPECT_NEAR (20.0 * std::log10 (onChannel16 / onChannel1), 0.0, 4.0) << "rms " << onChannel16 << " against " << onChannel1;
    }
}

// A file that renders silence on the instrument's channel still renders (it may be meant to be
// silent), but the tool says why and which channels play notes the instrument sounds: a file with no
// note there, and one whose notes there all sound nothing in the play mode they are struck in (it
// rendered silence with exit 0 and no word). Keys below 45 switch how notes play; 45 and 46 sound
// only in the "PC 4" modes, which keys 41 and 42 choose and which the acoustic guitars and SoLock
// do not take; keys above 100 sound only where "PC M" strums or "Solo" picks on them. A channel of
// such keys alone is not named: the advice once sent the user to one of 45 and 46, which rendered
// silence again with no word, as did a file of 45 and 46 alone or of keys above 100 alone. Each mode
// is judged by the keys it sounds: the power-chord modes nothing above 69 (but a soft note that
// Auto Release Plus plays alone), "Noise" nothing from 64 up, chord mode nothing from the left hand
// alone; songs of such keys rendered half an hour of silence with no word. A file warned of so
// renders no note: at most a note-off's release noise or the hand's chord-change noise, far below
// one. Where some notes sound and others fall on keys the mode in force leaves silent, one warning
// tells how many, in which modes, and what plays single notes: a melody from "PC" lost its notes
// above 69 without a word. The keys of one tick are read as the instrument takes them, key 19
// first and in chord mode the left hand before the right: a strum written before the key 19 that
// starts chord mode at its tick sounds, and a 72 written before the key 19 that ends it is played
// in "PC", and is silent.
TEST_F (RenderTool, WarnsOfAFileWithNoPlayedNoteOnTheInstrumentsChannel)
{
    const juce::String listened = " on MIDI channel 1, the one the instrument listens to (myChannelNum), and may render silence";
    const juce::String soundNothing = " has no note the instrument sounds" + listened
                                      + ": its keys there sound nothing in the play modes they are struck in (the keys below 45 switch "
                                        "how notes play; \"Solo\" and \"Solo M\" sound 47 to 100, \"Noise\" 47 to 63, the power-chord "
                                        "modes 47 to 69, and 45 and 46 only in \"PC 4\" and \"PC 4 M\", keys 41 and 42; keys above 100 "
                                        "only in \"PC M\" and \"Solo\"; in chord mode the keys below 63 hold a chord, and only the strum, "
                                        "string and stop keys sound); ";
    const juce::String noSoundingNote = "the file plays no note the instrument sounds\n";
    const auto silentNotes = [&listened] (int count, const juce::String& modes)
    {
        return " has " + juce::String (count) + " notes" + listened.upToLastOccurrenceOf (", and may", false, false)
               + ", that sound nothing in the mode they are struck in: " + modes + "; key 43, \"Solo\", plays single notes from 47 to 100\n";
    };
    const juce::String soundsInPC = "\"PC\" (which sounds keys 47 to 69)";
    // RMS, -50 dBFS: each note rendered here is above -45 dBFS, a release or chord-change noise alone
    // below -55 dBFS.
    constexpr double noteHeard = 0.003;
    const juce::StringArray autoReleasePlus { "--param", "isAutoRelease=true", "--param", "isAutoReleaseP=true",
                                              "--param", "autoReleasePVelo=127" };

    struct Case
    {
        const char* what;
        std::initializer_list<Note> notes;
        const char* channel; // the instrument's
        juce::String warning; // after the file's name; none where empty
        juce::StringArray options {};
        bool someNotesSound = false; // where it is warned of
    };

    const Case cases[] = {
        { "notes on other channels", { { 2, 52, 0.0, 0.5 }, { 5, 55, 0.5, 1.0 } }, "1",
          " has no note" + listened + "; its notes the instrument sounds are on channels 2, 5 (--setting myChannelNum=2 plays channel 2)\n" },
        { "a switch key on one other channel, a note on another", { { 2, 43, 0.0, 0.5 }, { 3, 60, 0.5, 1.0 } }, "1",
          " has no note" + listened + "; its notes the instrument sounds are on channel 3 (--setting myChannelNum=3 plays channel 3)\n" },
        { "switch keys alone, on another channel", { { 2, 43, 0.0, 0.5 } }, "1", " has no note" + listened + "; " + noSoundingNote },
        { "notes on the instrument's channel", { { 2, 52, 0.0, 0.5 }, { 5, 55, 0.5, 1.0 } }, "2", {} },
        { "switch keys, and notes on another channel", { { 1, 43, 0.0, 0.1 }, { 1, 44, 0.1, 0.2 }, { 3, 52, 0.2, 0.7 } }, "1",
          soundNothing + "its notes the instrument sounds are on channel 3 (--setting myChannelNum=3 plays channel 3)\n" },
        { "switch keys alone", { { 1, 43, 0.0, 0.1 }, { 1, 36, 0.2, 0.7 } }, "1", soundNothing + noSoundingNote },
        { "45 and 46 after \"PC 4\"", { { 1, 41, 0.0, 0.1 }, { 1, 45, 0.2, 0.7 }, { 1, 46, 0.8, 1.3 } }, "1", {} },
        { "45 and 46 on another channel without \"PC 4\"",
          { { 1, 43, 0.0, 0.5 }, { 2, 45, 0.0, 0.5 }, { 2, 46, 0.5, 1.0 }, { 3, 57, 0.0, 0.5 }, { 3, 60, 0.5, 1.0 } }, "1",
          soundNothing + "its notes the instrument sounds are on channel 3 (--setting myChannelNum=3 plays channel 3)\n" },
        { "45 and 46 on other channels, after \"PC 4\" on one",
          { { 1, 43, 0.0, 0.5 }, { 2, 45, 0.0, 0.5 }, { 3, 42, 0.0, 0.1 }, { 3, 45, 0.2, 0.7 }, { 3, 46, 0.8, 1.3 } }, "1",
          soundNothing + "its notes the instrument sounds are on channel 3 (--setting myChannelNum=3 plays channel 3)\n" },
        { "45 and 46 alone", { { 1, 45, 0.0, 0.5 }, { 1, 46, 0.5, 1.0 } }, "1", soundNothing + noSoundingNote },
        { "45 after \"PC 4\" and then \"Solo\"", { { 1, 41, 0.0, 0.1 }, { 1, 43, 0.1, 0.2 }, { 1, 45, 0.2, 0.7 } }, "1",
          soundNothing + noSoundingNote },
        { "45 after \"PC 4\" with SoLock on", { { 1, 41, 0.0, 0.1 }, { 1, 45, 0.2, 0.7 } }, "1", soundNothing + noSoundingNote,
          { "--param", "isSoLock=true" } },
        { "45 after \"PC 4\" on an acoustic guitar", { { 1, 41, 0.0, 0.1 }, { 1, 45, 0.2, 0.7 } }, "1", soundNothing + noSoundingNote,
          { "--setting", "guitarType=3" } },
        { "keys above 100 alone",
          { { 1, 101, 0.0, 0.2 }, { 1, 102, 0.2, 0.4 }, { 1, 103, 0.4, 0.6 }, { 1, 104, 0.6, 0.8 }, { 1, 105, 0.8, 1.0 },
            { 1, 106, 1.0, 1.2 }, { 1, 107, 1.2, 1.4 }, { 1, 108, 1.4, 1.6 } },
          "1", soundNothing + noSoundingNote },
        { "keys above 100 in \"Solo\"", { { 1, 43, 0.0, 0.1 }, { 1, 101, 0.2, 0.7 }, { 1, 108, 0.8, 1.3 } }, "1", {} },
        { "keys above 69 in \"PC\"", { { 1, 72, 0.0, 0.5 }, { 1, 76, 0.5, 1.0 }, { 1, 93, 1.0, 1.5 } }, "1", soundNothing + noSoundingNote },
        { "keys above 69 in \"PC 4 M\", and 69 on another channel", { { 1, 42, 0.0, 0.1 }, { 1, 70, 0.2, 0.7 }, { 2, 69, 0.2, 0.7 } }, "1",
          soundNothing + "its notes the instrument sounds are on channel 2 (--setting myChannelNum=2 plays channel 2)\n" },
        { "69 in \"PC\"", { { 1, 69, 0.0, 0.5 } }, "1", {} },
        { "keys to 88 played alone by Auto Release Plus in \"PC\"", { { 1, 72, 0.0, 0.5 }, { 1, 88, 0.5, 1.0 } }, "1", {}, autoReleasePlus },
        { "89 in \"PC\", played alone by Auto Release Plus", { { 1, 89, 0.0, 0.5 } }, "1", soundNothing + noSoundingNote, autoReleasePlus },
        { "\"Noise\" then 64 to 76",
          { { 1, 40, 0.0, 0.1 }, { 1, 64, 0.2, 0.4 }, { 1, 66, 0.4, 0.6 }, { 1, 69, 0.6, 0.8 }, { 1, 72, 0.8, 1.0 }, { 1, 76, 1.0, 1.2 } },
          "1", soundNothing + noSoundingNote },
        { "\"Noise\" then 63", { { 1, 40, 0.0, 0.1 }, { 1, 63, 0.2, 0.7 } }, "1", {} },
        { "chord mode's left hand alone", { { 1, 48, 0.0, 2.0 }, { 1, 52, 0.0, 2.0 }, { 1, 55, 0.0, 2.0 } }, "1", soundNothing + noSoundingNote,
          { "--setting", "isChordMode=1" } },
        { "keys of no right-hand part in chord mode", { { 1, 63, 0.0, 0.5 }, { 1, 71, 0.5, 1.0 }, { 1, 85, 1.0, 1.5 }, { 1, 94, 1.5, 2.0 } }, "1",
          soundNothing + noSoundingNote, { "--setting", "isChordMode=1" } },
        { "a chord strummed in chord mode", { { 1, 48, 0.0, 1.0 }, { 1, 52, 0.0, 1.0 }, { 1, 55, 0.0, 1.0 }, { 1, 72, 0.2, 0.7 } }, "1", {},
          { "--setting", "isChordMode=1" } },
        { "a melody from \"PC\" with notes above 69",
          { { 1, 60, 0.0, 0.2 }, { 1, 64, 0.25, 0.45 }, { 1, 67, 0.5, 0.7 }, { 1, 72, 0.75, 0.95 }, { 1, 76, 1.0, 1.2 },
            { 1, 79, 1.25, 1.45 }, { 1, 72, 1.5, 1.7 }, { 1, 67, 1.75, 1.95 } },
          "1", silentNotes (4, "4 in " + soundsInPC), {}, true },
        { "\"Noise\" then notes from 64 up",
          { { 1, 40, 0.0, 0.1 }, { 1, 52, 0.2, 0.4 }, { 1, 58, 0.4, 0.6 }, { 1, 64, 0.6, 0.8 }, { 1, 70, 0.8, 1.0 } }, "1",
          silentNotes (2, "2 in \"Noise\" (which sounds keys 47 to 63)"), {}, true },
        { "notes silent in three modes",
          { { 1, 72, 0.0, 0.2 }, { 1, 60, 0.25, 0.45 }, { 1, 37, 0.5, 0.55 }, { 1, 110, 0.6, 0.8 }, { 1, 44, 0.85, 0.9 },
            { 1, 101, 0.95, 1.15 }, { 1, 45, 1.2, 1.4 }, { 1, 64, 1.45, 1.65 } },
          "1",
          silentNotes (4, "1 in " + soundsInPC + ", 1 in \"PC M\" (which sounds keys 47 to 69 and 101 to 106), 2 in \"Solo M\" "
                          "(which sounds keys 47 to 100)"),
          {}, true },
        { "right-hand keys of no part, and a left-hand key, among strums in chord mode",
          { { 1, 48, 0.0, 1.5 }, { 1, 52, 0.0, 1.5 }, { 1, 55, 0.0, 1.5 }, { 1, 72, 0.1, 0.4 }, { 1, 71, 0.5, 0.7 }, { 1, 60, 0.8, 0.9 },
            { 1, 85, 1.0, 1.2 }, { 1, 73, 1.2, 1.4 } },
          "1",
          silentNotes (2, "2 in chord mode (where only the strum, string and stop keys sound; key 19 struck hard ends it)"),
          { "--setting", "isChordMode=1" }, true },
        { "chord mode ended by a key 19 written after a 72 at its tick",
          { { 1, 48, 0.0, 1.0 }, { 1, 52, 0.0, 1.0 }, { 1, 55, 0.0, 1.0 }, { 1, 72, 0.1, 0.4 }, { 1, 72, 0.5, 0.8 }, { 1, 19, 0.5, 0.6 } },
          "1",
          " has 1 note" + listened.upToLastOccurrenceOf (", and may", false, false) + ", that sounds nothing in the mode it is struck in: 1 in "
              + soundsInPC + "; key 43, \"Solo\", plays single notes from 47 to 100\n",
          { "--setting", "isChordMode=1" }, true },
        { "a chord and its strum written before the soft key 19 that starts chord mode at their tick",
          { { 1, 72, 0.0, 0.5 }, { 1, 36, 0.0, 1.0 }, { 1, 40, 0.0, 1.0 }, { 1, 43, 0.0, 1.0 }, { 1, 19, 0.0, 0.1, 30 } }, "1", {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto midi = writeMidiFile (folder().getChildFile ("song.mid"), c.notes);
        juce::StringArray arguments { "--midi", midi.getFullPathName(), "--tail", "0", "--setting", "myChannelNum=" + juce::String (c.channel) };
        arguments.addArray (c.options);
        const auto output = runRenderTool (arguments).output;

        if (c.warning.isEmpty())
        {
            EXPECT_FALSE (output.contains ("taliq-render: warning")) << output;
            EXPECT_GT (printedRms (output), noteHeard) << output;
        }
        else
        {
            EXPECT_TRUE (output.contains ("taliq-render: warning: " + midi.getFullPathName() + c.warning)) << output;
            EXPECT_EQ (output.indexOf ("taliq-render: warning"), output.lastIndexOf ("taliq-render: warning")) << output;
            const auto rms = printedRms (output);

            if (c.someNotesSound)
            {
                EXPECT_GT (rms, noteHeard) << output;
            }
            else
            {
                EXPECT_TRUE (rms >= 0.0 && rms < noteHeard) << output;
            }
        }
    }
}

// A MIDI file of one track that holds one note of 480 ticks, with this division and count of tracks
// in its header (of format 0, a single track, where that count is 1, else of format 1), and a header
// chunk of this length: a longer one ends in bytes of a later version's, a shorter one is cut, and
// one said to be longer than 255 bytes holds its six fields only, its length running past the
// file's end.
juce::File writeOneNoteWithDivision (const juce::File& file, int division, juce::uint32 headerLength = 6, unsigned char tracks = 1)
{
    const unsigned char format = tracks == 1 ? 0 : 1;
    const unsigned char fields[] = { 0, format, 0, tracks, (unsigned char) (division >> 8), (unsigned char) (division & 0xff) };
    const unsigned char track[] = { 'M', 'T', 'r', 'k', 0, 0, 0, 13, 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x2f, 0 };
    const unsigned char length[] = { (unsigned char) (headerLength >> 24), (unsigned char) (headerLength >> 16),
                                     (unsigned char) (headerLength >> 8), (unsigned char) headerLength };
    juce::MemoryBlock bytes ("MThd", 4);
    bytes.append (length, sizeof (length));
    bytes.append (fields, std::min<size_t> (headerLength, sizeof (fields)));

    for (size_t extra = sizeof (fields); extra < headerLength && headerLength <= 255; ++extra)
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
// refused), one shorter than its 6 bytes is refused (it played, its division lent from the
// track after it), and one said to be longer than the file is refused as cut off: what followed its
// fields was dropped as extra header bytes, and a file of 0 tracks played silence with exit 0.
TEST_F (RenderTool, PlaysTheMidiFileItsNameNames)
{
    const auto here = folder();
    writeOneNoteWithDivision (here.getChildFile ("quarters.mid"), 480); // 0.5 s at 120 bpm
    writeOneNoteWithDivision (here.getChildFile ("frames.mid"), 0xe728); // 25 frames of 40 ticks: 0.48 s
    writeOneNoteWithDivision (here.getChildFile ("none.mid"), 0);
    writeOneNoteWithDivision (here.getChildFile ("no frames.mid"), 0xe700);
    writeOneNoteWithDivision (here.getChildFile ("long header.mid"), 480, 10);
    writeOneNoteWithDivision (here.getChildFile ("short header.mid"), 480, 2);
    writeOneNoteWithDivision (here.getChildFile ("endless header.mid"), 480, 0xffffffff, 0);
    writeOneNoteWithDivision (here.getChildFile ("endless header, 1 track.mid"), 480, 0xffffffff);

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
        { "a header of 4 GB and 0 tracks", "", "endless header.mid", 3,
          "not a standard MIDI file: FOLDER/endless header.mid (its header says it is 4294967295 bytes long, which runs past the "
          "file's end)" },
        { "a header of 4 GB and 1 track", "", "endless header, 1 track.mid", 3,
          "not a standard MIDI file: FOLDER/endless header, 1 track.mid (its header says it is 4294967295 bytes long, which runs "
          "past the file's end)" },
        { "a header of 4 GB in a RIFF wrapper",
          "printf 'RIFF\\000\\000\\000\\000RMIDdata\\000\\000\\000\\000' > riff.mid; cat 'endless header, 1 track.mid' >> riff.mid",
          "riff.mid", 3,
          "not a standard MIDI file: FOLDER/riff.mid (its header says it is 4294967295 bytes long, which runs past the file's end)" },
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

using Bytes = std::vector<unsigned char>;

// The pieces of a track's bytes, one after another.
Bytes joined (std::initializer_list<Bytes> pieces)
{
    Bytes all;

    for (const auto& piece : pieces)
        all.insert (all.end(), piece.begin(), piece.end());

    return all;
}

// A MIDI file of 480 ticks a quarter note with these tracks of events, each event after its delta
// time, and each track's end (a track cut off has none): of format 0 with one track, else 1.
juce::File writeTracksOfEvents (const juce::File& file, std::vector<Bytes> tracks, bool ended = true)
{
    const auto count = (unsigned char) tracks.size();
    const unsigned char header[] = { 'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, (unsigned char) (count > 1 ? 1 : 0), 0, count, 1, 0xe0 };
    juce::MemoryBlock bytes (header, sizeof (header));

    for (auto& events : tracks)
    {
        for (const unsigned char end : { 0, 0xff, 0x2f, 0 })
            if (ended)
                events.push_back (end);

        const unsigned char track[] = { 'M', 'T', 'r', 'k', 0, 0, (unsigned char) (events.size() >> 8), (unsigned char) events.size() };
        bytes.append (track, sizeof (track));
        bytes.append (events.data(), events.size());
    }

    EXPECT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize())) << file.getFullPathName();
    return file;
}

juce::File writeTrackOfEvents (const juce::File& file, Bytes events, bool ended = true)
{
    return writeTracksOfEvents (file, { std::move (events) }, ended);
}

// Renders `midi` into take.wav in `folder`, which holds an earlier take. Where `reason` is not empty,
// the file is refused with exit 3 before anything plays, with that reason in brackets after its
// name, the take kept and nothing left beside it. Else it plays. What the tool printed.
juce::String renderOrRefuse (const juce::File& folder, const juce::File& midi, const juce::String& reason)
{
    const auto out = folder.getChildFile ("take.wav");
    const juce::String take = "an earlier take";
    EXPECT_TRUE (out.replaceWithText (take));
    const auto refused = reason.isNotEmpty();
    const auto output =
        runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--out", out.getFullPathName() }, refused ? 3 : 0).output;

    if (refused)
    {
        EXPECT_TRUE (output.contains ("taliq-render: not a standard MIDI file: " + midi.getFullPathName() + " (" + reason + ")\n"))
            << output;
        EXPECT_EQ (out.loadFileAsString(), take);
        EXPECT_EQ (RenderTool::filesIn (folder), juce::StringArray (midi.getFileName(), "take.wav"));
    }

    return output;
}

// A tempo event holds three bytes; one of any other length holds no tempo and is skipped, the notes
// playing at the tempo before it, with one warning for the file. JUCE took three bytes from past
// such an event's end: a file that opened with "FF 51 00" rendered 0 s of silence, and another
// played at 14 bpm, for another length at the next run.
TEST_F (RenderTool, SkipsATempoEventThatHoldsNoTempo)
{
    const Bytes tempo60 { 0xff, 0x51, 3, 0x0f, 0x42, 0x40 }, ofNoBytes { 0xff, 0x51, 0 }, ofOne { 0xff, 0x51, 1, 0x0f },
        ofTwo { 0xff, 0x51, 2, 0x0f, 0x42 }, ofFour { 0xff, 0x51, 4, 0x0f, 0x42, 0x40, 0 };
    const Bytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 };
    const Bytes now { 0 }, quarter { 0x83, 0x60 }, eighth { 0x81, 0x70 }; // delta times, in ticks of 480 a quarter note

    struct Case
    {
        const char* what;
        Bytes events;
        const char* seconds;
        const char* bpm;
        const char* warning; // after the file's name
    };

    const Case cases[] = {
        { "0 bytes", joined ({ now, ofNoBytes, now, press, quarter, release }), "0.500", "120",
          " has a tempo event of 0 bytes at track 1, tick 0, which holds no tempo (a tempo takes 3 bytes); it is skipped\n" },
        { "1 byte", joined ({ now, ofOne, now, press, quarter, release }), "0.500", "120",
          " has a tempo event of 1 byte at track 1, tick 0, which holds no tempo (a tempo takes 3 bytes); it is skipped\n" },
        { "2 bytes", joined ({ now, ofTwo, now, press, quarter, release }), "0.500", "120",
          " has a tempo event of 2 bytes at track 1, tick 0, which holds no tempo (a tempo takes 3 bytes); it is skipped\n" },
        { "4 bytes", joined ({ now, ofFour, now, press, quarter, release }), "0.500", "120",
          " has a tempo event of 4 bytes at track 1, tick 0, which holds no tempo (a tempo takes 3 bytes); it is skipped\n" },
        // The half of the note after it plays at the tempo before it.
        { "0 bytes after a tempo", joined ({ now, tempo60, now, press, eighth, ofNoBytes, eighth, release }), "1.000", "60",
          " has a tempo event of 0 bytes at track 1, tick 240, which holds no tempo (a tempo takes 3 bytes); it is skipped\n" },
        { "two of them", joined ({ now, ofNoBytes, now, press, quarter, release, now, ofFour }), "0.500", "120",
          " has a tempo event of 0 bytes at track 1, tick 0, which holds no tempo (a tempo takes 3 bytes); it and 1 more like it "
          "are skipped\n" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto midi = writeTrackOfEvents (folder().getChildFile ("tempo.mid"), c.events);
        const auto output = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0" }).output;
        EXPECT_TRUE (output.contains ("rendered: " + juce::String (c.seconds) + " s ")) << output;
        EXPECT_TRUE (output.contains (", " + juce::String (c.bpm) + " bpm, ")) << output;
        EXPECT_TRUE (output.contains ("taliq-render: warning: " + midi.getFullPathName() + c.warning)) << output;
        EXPECT_EQ (output.indexOf ("warning:"), output.lastIndexOf ("warning:")) << output;

        // What was read past an event's end differed from run to run.
        const auto again = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0" }).output;
        EXPECT_TRUE (again.contains ("rendered: " + juce::String (c.seconds) + " s ")) << again;
    }
}

// A meta or system-exclusive event that says it is longer than what is left of its track, or whose
// length is itself cut off, tells of a track cut off, and the file is refused as a cut-off file is.
// JUCE's reader cut a meta event to what was left: a tempo event said to be 127 bytes long was read
// as a shorter one, skipped with a warning, and the file played, as it did past any other meta event
// cut off. It took a system-exclusive event to end at the first byte of a status, its length unread,
// and played a file cut off in one.
TEST_F (RenderTool, RefusesATrackCutOffInAMetaOrSystemExclusiveEvent)
{
    struct Case
    {
        const char* what;
        Bytes events;
        bool ended; // the track's end follows the events
        const char* reason;
    };

    // One note of a quarter note (480 ticks), then the event; what is left after it is the track's
    // end (4 bytes), where it has one.
    const Case cases[] = {
        { "a tempo event", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x51, 0x7f, 0x0f, 0x42 }, true,
          "a meta event at track 1, tick 480 says it holds 127 bytes, where its track has 6 left" },
        { "a text event", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x01, 0x40, 'a' }, true,
          "a meta event at track 1, tick 480 says it holds 64 bytes, where its track has 5 left" },
        { "its length cut off", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x01, 0x83 }, false,
          "a meta event at track 1, tick 480 is cut off in its length" },
        { "no length", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xff, 0x51 }, false,
          "a meta event at track 1, tick 480 is cut off in its length" },
        { "a system-exclusive event", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf0, 0x7f, 0x43, 0x12 }, false,
          "a system-exclusive event at track 1, tick 480 says it holds 127 bytes, where its track has 2 left" },
        { "the later packet of a divided one",
          { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf0, 0x01, 0x43, 0, 0xf7, 0x40, 0x12, 0xf7 }, true,
          "a system-exclusive event at track 1, tick 480 says it holds 64 bytes, where its track has 6 left" },
        { "an escape", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf7, 0x40, 0xf8 }, true,
          "a system-exclusive event at track 1, tick 480 says it holds 64 bytes, where its track has 5 left" },
        { "a system-exclusive event's length cut off", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf0, 0x83 }, false,
          "a system-exclusive event at track 1, tick 480 is cut off in its length" },
        { "an escape with no length", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf7 }, false,
          "a system-exclusive event at track 1, tick 480 is cut off in its length" },
        // A length in 5 bytes is there, only longer than the standard's form: it was said to be cut off.
        { "a system-exclusive event's length in 5 bytes",
          { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xf0, 0x80, 0x80, 0x80, 0x80, 0x01, 0xf7 }, true,
          "a system-exclusive event at track 1, tick 480 has its length written in 5 bytes or more, longer than the 4 bytes the "
          "standard allows" },
        // A channel event cut by its track's end, its data bytes as many as its status takes (2 for
        // 8x, 9x, Ax, Bx and Ex, 1 for Cx and Dx), under running status too: it played, with exit 0.
        { "a note-off cut in its velocity", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52 }, false,
          "a channel event at track 1, tick 480 takes 2 data bytes, where its track has 1 left" },
        { "a controller with no data", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xb0 }, false,
          "a channel event at track 1, tick 480 takes 2 data bytes, where its track has 0 left" },
        { "a note-off under running status cut", { 0, 0x90, 52, 100, 0x83, 0x60, 52, 0, 0, 55 }, false,
          "a channel event at track 1, tick 480 takes 2 data bytes, where its track has 1 left" },
        { "a program change with no data", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xc0 }, false,
          "a channel event at track 1, tick 480 takes 1 data byte, where its track has 0 left" },
        { "a pitch bend cut", { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0, 0, 0xe0, 0 }, false,
          "a channel event at track 1, tick 480 takes 2 data bytes, where its track has 1 left" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        renderOrRefuse (folder(), writeTrackOfEvents (folder().getChildFile ("cut.mid"), c.events, c.ended), c.reason);
    }
}

// A channel event's data bytes lie between 0 and 127; a byte with its top bit set is a status, never
// data. The file is refused as a broken one is, before anything plays, naming the track, the tick and
// the byte. JUCE's reader took such a byte as data, and its VST3 host looks a controller's number up
// in a table of 130 entries: controller 135 read past its end, and the render exited 0.
TEST_F (RenderTool, RefusesAChannelEventWithADataByteOutsideTheStandard)
{
    struct Case
    {
        Bytes event; // at tick 0, before a note
        const char* byte;
    };

    const Case cases[] = {
        { { 0xb0, 0x87, 0x40 }, "0x87" }, // a controller numbered 135
        { { 0xb0, 0x07, 0xc0 }, "0xC0" }, // a controller's value
        { { 0x90, 0xc8, 0x64 }, "0xC8" }, // a key
        { { 0xe0, 0x00, 0x90 }, "0x90" }, // a pitch bend's high byte
        { { 0xc0, 0x85 }, "0x85" },       // a program
        { { 0xd0, 0xff }, "0xFF" },       // a channel pressure
        // Under running status the event starts at its first data byte; the second is a status.
        { { 0x90, 0x34, 0x64, 0, 0x37, 0x90 }, "0x90" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String::toHexString (c.event.data(), (int) c.event.size()).toStdString());
        const auto midi = writeTrackOfEvents (folder().getChildFile ("broken.mid"),
                                              joined ({ { 0 }, c.event, { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0 } }));
        renderOrRefuse (folder(), midi,
                        "a channel event at track 1, tick 0 has the data byte " + juce::String (c.byte)
                            + ", where the standard allows 0x00 to 0x7F");
    }
}

// Where the reader cannot go on reading a track before its end, the track is broken and the file is
// refused, before anything plays, naming the track, the tick and what is wrong: a data byte where no
// running status applies, a delta time longer than the standard's four bytes, and a track that ends
// inside a delta time or just after one. JUCE's reader stopped reading the track there and played
// what it had read with exit 0: a track after a system-exclusive event, or all of it, was dropped
// without a word. Files close to these, which the reader reads to their end, still play. A track ends
// at its end event: what its chunk holds after it is passed over with a warning. JUCE's reader read
// on, and played padding under running status (zeros after a pitch-bend lane bent the song to the
// bottom of the range) or refused the file for a stray byte there.
TEST_F (RenderTool, RefusesATrackItCannotReadOn)
{
    const Bytes note { 0, 0x90, 52, 100, 0x83, 0x60, 0x80, 52, 0 }; // a quarter note from tick 0
    const Bytes laterNote { 0, 0x90, 55, 100, 0x83, 0x60, 0x80, 55, 0 };
    const Bytes tempo60 { 0, 0xff, 0x51, 3, 0x0f, 0x42, 0x40 };
    const Bytes bendLane { 0, 0xe0, 0, 0x40, 0x83, 0x60, 0, 0x48, 0x83, 0x60, 0, 0x40 }; // under running status
    const Bytes end { 0, 0xff, 0x2f, 0 };

    struct Case
    {
        const char* what;
        std::vector<Bytes> tracks;
        bool ended;
        const char* reason; // "" where it plays
        int midiEvents;
        const char* warning = ""; // after the file's name
    };

    const Case cases[] = {
        { "data bytes after a system-exclusive event that opens the track",
          { note, { 0, 0xf0, 5, 0x7e, 0x7f, 9, 1, 0xf7, 0x60, 0x3c, 0x40, 0x83, 0x60, 0x80, 0x3c, 0 } },
          true,
          "an event at track 2, tick 96 starts with the data byte 0x3C where its status belongs, and no channel event before "
          "it in its track gives a running status",
          0 },
        { "a data byte first", { note, joined ({ { 0, 0x3c, 0x40 }, laterNote }) }, true,
          "an event at track 2, tick 0 starts with the data byte 0x3C where its status belongs, and no channel event before it "
          "in its track gives a running status",
          0 },
        { "a data byte after meta events only", { joined ({ tempo60, { 0, 0xff, 0x01, 1, 'a', 0x10, 0x3c, 0x40 }, note }) }, true,
          "an event at track 1, tick 16 starts with the data byte 0x3C where its status belongs, and no channel event before "
          "it in its track gives a running status",
          0 },
        { "a delta time in five bytes", { joined ({ note, { 0x80, 0x80, 0x80, 0x80, 0, 0x90, 55, 100 } }) }, true,
          "a delta time at track 1 after tick 480 is written in 5 bytes or more, longer than the 4 bytes the standard allows", 0 },
        { "a delta time cut off", { joined ({ note, { 0x83 } }) }, false,
          "a delta time at track 1 after tick 480 is cut off by its track's end", 0 },
        { "a delta time with no event after it", { joined ({ note, { 0x10 } }) }, false,
          "a delta time at track 1 after tick 480 ends its track, with no event after it", 0 },
        // Close files that read to their end.
        { "running status kept across a system-exclusive and a meta event",
          { { 0, 0x90, 52, 100, 0, 0xf0, 2, 0x43, 0xf7, 0, 0xff, 0x01, 1, 'a', 0x83, 0x60, 52, 0 } }, true, "", 2 },
        { "a delta time in the standard's four bytes", { joined ({ note, { 0x80, 0x80, 0x80, 0, 0x90, 55, 100, 0x10, 0x80, 55, 0 } }) },
          true, "", 4 },
        { "zeros after a track's end", { note, joined ({ tempo60, end, { 0, 0, 0, 0 } }) }, false, "", 2,
          " has 4 bytes after the end event of track 2; they are passed over" },
        { "zeros after the end of a pitch-bend lane", { note, joined ({ bendLane, end, Bytes (16, 0) }) }, false, "", 5,
          " has 16 bytes after the end event of track 2; they are passed over" },
        { "stray bytes after a track's end", { joined ({ note, end, { 0x9e, 0xc8, 0x7f, 0xff, 0x01, 0x7f, 0x55, 0xf0 } }), laterNote },
          false, "", 4, " has 8 bytes after the end event of track 1; they are passed over" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto midi = writeTracksOfEvents (folder().getChildFile ("song.mid"), c.tracks, c.ended);
        const auto output = renderOrRefuse (folder(), midi, c.reason);

        if (juce::String (c.reason).isEmpty())
        {
            EXPECT_TRUE (output.contains (", " + juce::String (c.midiEvents) + " MIDI events\n")) << output;
        }

        if (juce::String (c.warning).isNotEmpty())
        {
            EXPECT_TRUE (output.contains ("taliq-render: warning: " + midi.getFullPathName() + c.warning + "\n")) << output;
        }
    }
}

// A file whose chunks cannot be read is refused, before anything plays, saying why: JUCE's reader
// refused each of these with "not a standard MIDI file" and no reason. A header that counts more
// tracks than the file holds is refused whatever its count (one of 32768 or more, taken as a
// negative number, played as an empty file). Where a counted track should stand, only a chunk's tag
// makes a chunk: a damaged tag, or padding, was read as a chunk of another kind, so that the track
// was dropped without a word (a format-0 file played silence), or the refusal named a chunk that
// was none.
TEST_F (RenderTool, RefusesAFileWhoseChunksCannotBeRead)
{
    using taliq::render::chunk, taliq::render::headerChunk, taliq::render::trackBody;
    const auto track = chunk ("MTrk", trackBody ({ { 0, { 0x90, 52, 100 } }, { 480, { 0x80, 52, 0 } } }));
    const auto unknown = chunk ("XYZW", Bytes (100, 1));
    const auto cut = [] (const Bytes& bytes, size_t by) { return Bytes (bytes.begin(), bytes.end() - (std::ptrdiff_t) by); };

    const auto xf = chunk ("XFIH", { 0, 1 });

    // The start of an RMID file up to the body of its "data" chunk, of this length.
    const auto riffDataHead = [] (size_t length)
    { return Bytes { 'R', 'I', 'F', 'F', 0, 0, 0, 0, 'R', 'M', 'I', 'D', 'd', 'a', 't', 'a', (unsigned char) length, 0, 0, 0 }; };

    struct Case
    {
        juce::String what;
        Bytes file;
        juce::String reason;
    };

    std::vector<Case> cases {
        { "an empty file", {}, "it is empty" },
        { "a text file", { 'n', 'o', 't', 'e', 's', '\n' }, "it does not start with a MIDI header chunk (\"MThd\")" },
        { "a RIFF file of another kind", joined ({ { 'R', 'I', 'F', 'F', 4, 0, 0, 0, 'W', 'A', 'V', 'E' } }),
          "it is a RIFF file with no MIDI header chunk (\"MThd\") where an RMID file holds one" },
        { "a file that ends inside its header's tag", { 'M', 'T', 'h' }, "its header chunk is cut off by the file's end, after 3 bytes of its 14" },
        { "a file that ends inside its header's length", cut (headerChunk (1, 1, 480), 8),
          "its header chunk is cut off by the file's end, after 6 bytes of its 14" },
        { "a file that ends inside its header's fields", cut (headerChunk (1, 1, 480), 4),
          "its header chunk is cut off by the file's end, after 10 bytes of its 14" },
        { "format 3", joined ({ headerChunk (3, 1, 480), track }), "its header gives format 3, where the standard has formats 0, 1 and 2" },
        { "format 0 with two tracks", joined ({ headerChunk (0, 2, 480), track, track }),
          "its header gives format 0, which holds a single track, and counts 2 tracks" },
        { "a header with nothing after it", headerChunk (0, 1, 480), "its header counts 1 track and the file holds none" },
        { "fewer tracks than the header counts", joined ({ headerChunk (1, 3, 480), track, track }),
          "its header counts 3 tracks and the file holds 2" },
        // A header may count its other chunks among its tracks, where the file holds that many chunks.
        { "fewer tracks than counted, and more chunks", joined ({ headerChunk (1, 1, 480), unknown, unknown }),
          "its header counts 1 track and the file holds none" },
        { "a header that counts 32768 tracks", headerChunk (1, 32768, 480), "its header counts 32768 tracks and the file holds none" },
        { "a track cut off", joined ({ headerChunk (1, 2, 480), track, cut (track, 5) }),
          "track 2's chunk says it holds 13 bytes, where the file has 8 left" },
        { "a chunk of another kind cut off", joined ({ headerChunk (1, 2, 480), track, cut (unknown, 80) }),
          "a chunk \"XYZW\" after track 1 says it holds 100 bytes, where the file has 20 left" },
        { "a file that ends inside a chunk's tag", joined ({ headerChunk (1, 2, 480), track, { 'M', 'T', 'r' } }),
          "the file ends inside the tag and length of the chunk after track 1, 3 bytes of their 8 there" },
        // An RMID file's MIDI data ends with its RIFF "data" chunk, whatever follows.
        { "an RMID file whose data chunk ends inside its track",
          joined ({ riffDataHead (27), headerChunk (0, 1, 480), track }),
          "track 1's chunk says it holds 13 bytes, where its RIFF \"data\" chunk has 5 left" },
        { "an RMID file whose data chunk ends before its second track, which follows it",
          joined ({ riffDataHead (14 + track.size()), headerChunk (1, 2, 480), track, { 0 }, track }),
          "its header counts 2 tracks and its RIFF \"data\" chunk holds 1" },
        { "an RMID file whose data chunk holds an XF chunk in its one track's place, the track after it",
          joined ({ riffDataHead (14 + xf.size()), headerChunk (0, 1, 480), xf, track }),
          "its header counts 1 track and its RIFF \"data\" chunk holds none, only a chunk \"XFIH\"" },
        { "a header that counts no track", joined ({ headerChunk (1, 0, 480), track }), "its header counts no track" },
        { "a format-0 file whose one chunk's tag was damaged", joined ({ headerChunk (0, 1, 480), chunk ("MTrj", Bytes (20, 0)) }),
          "its header counts 1 track and the file holds none, only a chunk \"MTrj\"" },
        { "a format-0 file whose one chunk's tag is no text", joined ({ headerChunk (0, 1, 480), chunk ("\0\0\0\0", Bytes (20, 0)) }),
          "its header counts 1 track and the file holds none, then 28 bytes that are no chunk" },
        { "a track whose tag is no text", joined ({ headerChunk (1, 3, 480), track, chunk ("\x01\x02\x03\x04", Bytes (20, 0)), track }),
          "its header counts 3 tracks and the file holds 1, then " + juce::String (28 + track.size()) + " bytes that are no chunk" },
    };

    // Padding where a counted track is missing, after an XF chunk: whatever its length and bytes, the
    // file holds too few tracks.
    for (const auto pad : { 0x00, 0x1a })
        for (const size_t length : std::initializer_list<size_t> { 1, 10, 16, 17 })
        {
            const auto bytes = juce::String (length) + (length == 1 ? " byte" : " bytes");
            cases.push_back ({ "a missing track, then " + bytes + " of " + juce::String::toHexString (pad),
                               joined ({ headerChunk (1, 2, 480), track, xf, Bytes (length, (juce::uint8) pad) }),
                               "its header counts 2 tracks and the file holds 1, then " + bytes
                                   + (length == 1 ? " that is no chunk" : " that are no chunk") });
        }

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        // JUCE's replaceWithData removes a file it is to write empty.
        const auto midi = folder().getChildFile ("song.mid");
        ASSERT_TRUE (midi.replaceWithText ("x"));
        ASSERT_EQ (::truncate (midi.getFullPathName().toRawUTF8(), 0), 0);
        ASSERT_TRUE (midi.appendData (c.file.data(), c.file.size()));
        renderOrRefuse (folder(), midi, c.reason);
    }

    // More than the reader takes of a file, without the disk room for it: a file with a hole.
    const auto large = folder().getChildFile ("song.mid");
    ASSERT_TRUE (large.replaceWithData (track.data(), track.size()));
    ASSERT_EQ (::truncate (large.getFullPathName().toRawUTF8(), (off_t) taliq::render::mostMidiFileBytes + 1), 0);
    renderOrRefuse (folder(), large, "it is larger than 200 MB, the most the tool reads of a MIDI file");
}

// System-exclusive events are read as the standard stores them, each after its length, whole, in
// packets (an F0 packet whose bytes do not end in F7, then F7 packets until one does) or as an
// escape (an F7 event with no divided one under way), and none is played: the instrument reads none,
// so the tool leaves them out of what it hands it and of the events it counts. None moves, adds or
// takes away a note or a second. JUCE's reader took a system-exclusive event to end at its first
// byte of a status and an F7 event to be that byte alone, and read what followed as delta times and
// notes: a divided one before a note left a file that played no note (1 s of silence), and an escape
// before it rendered 17.5 s. More events at one sample than JUCE's VST3 host hands a plug-in at once
// (2,048) reach it in parts: past that count it dropped the rest without a word, the note among them.
TEST_F (RenderTool, PlaysTheNotesAroundSystemExclusiveEvents)
{
    // Its length, 15232 bytes, is stored as F7 00, which JUCE's reader took for its end.
    Bytes long15232 { 0xf0, 0xf7, 0x00 };
    long15232.insert (long15232.end(), 15232, 0x01);
    long15232.back() = 0xf7;

    const Bytes press { 0x90, 52, 100 }, release { 0x80, 52, 0 }, escape { 0xf7, 2, 0xf8, 0xf8 };
    const Bytes now { 0 }, quarter { 0x83, 0x60 }, eighth { 0x81, 0x70 }; // delta times, in ticks of 480 a quarter note

    // This many events, each after a delta time of 0, from the start.
    const auto atTheStart = [] (const Bytes& event, int count)
    {
        Bytes all;

        for (int i = 0; i < count; ++i)
        {
            all.push_back (0);
            all.insert (all.end(), event.begin(), event.end());
        }

        return all;
    };

    struct Case
    {
        const char* what;
        Bytes events;
        int midiEvents; // those the instrument is handed: the note's two and any channel events
    };

    const Case cases[] = {
        { "one in two packets before the note",
          joined ({ now, { 0xf0, 3, 0x43, 0x12, 0 }, now, { 0xf7, 4, 0x43, 0x12, 0, 0xf7 }, now, press, quarter, release }), 2 },
        { "an escape before the note", joined ({ now, escape, now, press, quarter, release }), 2 },
        { "an escape while the note is held", joined ({ now, press, eighth, escape, eighth, release }), 2 },
        { "one in three packets, the last as the note ends",
          joined ({ now, { 0xf0, 2, 0x43, 0x12 }, now, press, eighth, { 0xf7, 2, 0, 1 }, eighth, { 0xf7, 2, 2, 0xf7 }, now, release }),
          2 },
        { "a whole one holding a status byte", joined ({ now, { 0xf0, 4, 0x43, 0x90, 52, 0xf7 }, now, press, quarter, release }), 2 },
        { "a whole one whose length is stored with an F7", joined ({ now, long15232, now, press, quarter, release }), 2 },
        { "2,100 short ones before the note", joined ({ atTheStart ({ 0xf0, 1, 0xf7 }, 2100), now, press, quarter, release }), 2 },
        { "2,100 controller events before the note", joined ({ atTheStart ({ 0xb0, 1, 0 }, 2100), now, press, quarter, release }),
          2102 },
    };

    const auto plain = printedRms (
        runRenderTool ({ "--midi", writeTrackOfEvents (folder().getChildFile ("plain.mid"), joined ({ now, press, quarter, release }))
                                       .getFullPathName(),
                         "--tail", "1", "--out", "/dev/null" })
            .output);
    ASSERT_GT (plain, 0.0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        const auto midi = writeTrackOfEvents (folder().getChildFile ("sysex.mid"), c.events);
        const auto output = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "1", "--out", "/dev/null" }).output;
        EXPECT_TRUE (output.contains ("rendered: 1.500 s ")) << output;
        EXPECT_TRUE (output.contains (", " + juce::String (c.midiEvents) + " MIDI events\n")) << output;
        EXPECT_FALSE (output.contains ("taliq-render: warning")) << output;

        // The note sounds. Its level varies from run to run by a few dB (the pick's noise is its
        // own each time), so it is held only to well within a quarter of the plain file's.
        const auto level = printedRms (output);
        EXPECT_GT (level, plain / 4) << "rms " << level << " against " << plain;
    }
}

// The level (RMS) of each whole quarter second of a stereo WAV file, its two channels together.
std::vector<double> quarterSecondLevels (const juce::File& file)
{
    const auto wav = readStereoWav (file);
    std::vector<double> levels;

    for (int quarter = 1; wav.sampleRate > 0 && quarter * wav.sampleRate / 4 <= wav.samples.getNumSamples(); ++quarter)
        levels.push_back (wav.levelBetween ((quarter - 1) / 4.0, quarter / 4.0));

    return levels;
}

// A dense stream of events, four pitch bends at every tick (3,840 a second), under two notes, in the
// largest blocks (65536 samples, 1.4 s, some 5,200 bends each): each note sounds, as in blocks of
// 512. JUCE's VST3 host hands a plug-in 2,048 events at once and dropped the rest without a word:
// both notes started past a block's first 2,048 and were never heard. The instrument plays a note's
// start and end from the start of the call it is handed them in, which here begins up to 2,048
// events (0.53 s) before them: each note is held to sounding through its quarter seconds but the
// last three.
TEST_F (RenderTool, PlaysTheNotesUnderADenseStreamOfEventsInTheLargestBlocks)
{
    constexpr int ticksPerQuarterSecond = 240, quarterSeconds = 20, bendsPerTick = 4;
    struct Played
    {
        int key, fromQuarter, toQuarter; // pressed at the start of one quarter second, let go at another's
    };

    const Played notes[] = { { 52, 3, 11 }, { 57, 14, 20 } };
    Bytes events;

    for (int tick = 0; tick < quarterSeconds * ticksPerQuarterSecond; ++tick)
    {
        events.push_back (tick == 0 ? 0 : 1);

        for (const auto& note : notes)
            if (tick == note.fromQuarter * ticksPerQuarterSecond)
                events.insert (events.end(), { 0x90, (unsigned char) note.key, 100, 0 });
            else if (tick == note.toQuarter * ticksPerQuarterSecond - 1)
                events.insert (events.end(), { 0x80, (unsigned char) note.key, 0, 0 });

        // The first under its status, the others under running status.
        events.insert (events.end(), { 0xe0, 0, 0x40 });

        for (int bend = 1; bend < bendsPerTick; ++bend)
            events.insert (events.end(), { 0, 0, 0x40 });
    }

    const auto midi = writeTrackOfEvents (folder().getChildFile ("dense.mid"), events);
    const auto plainOut = folder().getChildFile ("plain.wav"), largeOut = folder().getChildFile ("large.wav");
    runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--out", plainOut.getFullPathName() });
    const auto output = runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--block", "65536", "--out",
                                         largeOut.getFullPathName() })
                            .output;
    EXPECT_TRUE (output.contains (", " + juce::String (quarterSeconds * ticksPerQuarterSecond * bendsPerTick + 4) + " MIDI events\n"))
        << output;

    const auto plain = quarterSecondLevels (plainOut), large = quarterSecondLevels (largeOut);
    ASSERT_EQ (large.size(), plain.size()) << output;

    // A note's level varies from run to run by a few dB, so it is held only to well within a quarter
    // of its level in blocks of 512.
    for (const auto& note : notes)
    {
        for (auto quarter = (size_t) note.fromQuarter; quarter < (size_t) note.toQuarter - 3; ++quarter)
        {
            ASSERT_LT (quarter, plain.size()) << output;
            ASSERT_GT (plain[quarter], 0.0) << "quarter second " << quarter;
            EXPECT_GT (large[quarter], plain[quarter] / 4) << "quarter second " << quarter << ": rms " << large[quarter]
                                                          << " against " << plain[quarter];
        }
    }
}

// A chord written lowest key first from key 45, which the start-up mode does not play (45 and 46
// play only in modes of their own): the keys after it at the same tick, 52 and 57, sound as the same
// chord without key 45 does. A note-on of a key the mode does not play once ended the instrument's
// pass over its block, and every event after it there was dropped: the chord rendered silence.
TEST_F (RenderTool, AChordFromAKeyTheModeDoesNotPlaySoundsItsOtherKeys)
{
    // The chord's note-ons at the start in the order given, its offs a second later (960 ticks).
    const auto chordOf = [this] (const char* name, std::initializer_list<unsigned char> keys)
    {
        Bytes events;

        for (const auto key : keys)
            events.insert (events.end(), { 0, 0x90, key, 100 });

        for (const auto key : keys)
        {
            if (key == *keys.begin())
                events.insert (events.end(), { 0x87, 0x40 });
            else
                events.push_back (0);

            events.insert (events.end(), { 0x80, key, 0 });
        }

        return writeTrackOfEvents (folder().getChildFile (name), events);
    };

    // With no tail, the render is the held second.
    const auto levelOf = [] (const juce::File& midi)
    { return printedRms (runRenderTool ({ "--midi", midi.getFullPathName(), "--tail", "0", "--out", "/dev/null" }).output); };

    const auto without = levelOf (chordOf ("52 57.mid", { 52, 57 }));
    ASSERT_GT (without, 0.0) << "the chord without key 45 is silent";

    // Its level varies from run to run by a few dB, so it is held only to within 6 dB of the other's.
    const auto chord = levelOf (chordOf ("45 52 57.mid", { 45, 52, 57 }));
    ASSERT_GT (chord, 0.0) << "the chord from key 45 is silent, where without key 45 its rms is " << without;
    EXPECT_NEAR (20.0 * std::log10 (chord / without), 0.0, 6.0) << "rms " << chord << " against " << without;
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
