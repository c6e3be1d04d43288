#include "ChordTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::test;
using taliq::chords::codeText;

class ChordKeysTest : public ChordModeTest
{
protected:
    // Lets go of every key and waits for the strings to end.
    void letGoOfEveryKey()
    {
        for (int key = 0; key < 128; ++key)
            if (p().isPassChannelKeyHeld[key])
                block ({ off (key) });

        for (int b = 0; b < 40; ++b)
            block();
    }

    // Lets go of every key, holds `heldBefore`, plays `events` at one sample and lets the strum
    // play out: the strings plucked, as (slot, note) in start order.
    std::vector<std::pair<int, int>> pluckedAtOneSample (const std::vector<int>& heldBefore,
                                                       const std::vector<juce::MidiMessage>& events)
    {
        letGoOfEveryKey();

        hold (heldBefore);
        log.clear();

        juce::AudioBuffer<float> audio (2, 512);
        juce::MidiBuffer midi;

        for (const auto& e : events)
            midi.addEvent (e, 100);

        p().processBlock (audio, midi);

        for (int b = 0; b < 40; ++b)
            block();

        std::vector<std::pair<int, int>> plucked;

        for (const auto& s : log.startsOnLayer (0))
            plucked.push_back ({ s.slot, s.note });

        return plucked;
    }
};

//==============================================================================
struct ModeKeyCase
{
    const char* name;
    bool startInChordMode;
    int velocity;
    bool forcedString;
    bool noteSounding;
    bool chordModeAfter;
};

TEST_F (ChordKeysTest, Key19SwitchesChordModeOnBelow64AndOffFrom64)
{
    const ModeKeyCase cases[] = {
        { "on at 63",                         false, 63, false, false, true },
        { "on at 63 with a forced string",    false, 63, true,  false, true },
        { "on at 63 with a note sounding",    false, 63, false, true,  true },
        { "off at 64",                        true,  64, false, false, false },
        { "off at 64 with a forced string",   true,  64, true,  false, false },
        { "off at 64 with a strum sounding",  true,  64, false, true,  false },
        { "on again while on",                true,  10, false, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().currentFret = 0;
        block ({ on (19, c.startInChordMode ? 1 : 127), off (19) });
        ASSERT_EQ ((bool) p().isChordMode, c.startInChordMode);

        int soundingNote = 0;

        if (c.noteSounding && ! c.startInChordMode)
        {
            block ({ on (43, 127), on (60, 100) });   // "Solo": note 60 on a string
            soundingNote = 60;
        }
        else if (c.noteSounding)
        {
            holdOpenG();
            block ({ cc (1, 127), on (72, 100) });
            block();
            soundingNote = 67;   // string 3, open
            ASSERT_EQ (p().stringNoteTable[3][67], 67);
            p().chordHelpKeyHeld[8] = true;
        }

        p().isChordPositionLatched = true;
        p().chordPositionKey = 18;

        if (c.forcedString)
        {
            p().isStringForced = true;
            p().stringKey = 29;
        }

        p().currentFret = 15;
        log.clear();
        block ({ on (19, c.velocity) });

        EXPECT_EQ ((bool) p().isChordMode, c.chordModeAfter);
        EXPECT_FALSE (p().isChordPositionLatched);
        EXPECT_EQ (p().chordPositionKey, -1);
        EXPECT_FALSE (p().isStringForced);
        EXPECT_EQ (p().stringKey, 0);

        if (soundingNote != 0)
        {
            EXPECT_FALSE (log.stopsOf (soundingNote).empty());
        }

        for (int note = 45; note <= 100; ++note)
            for (int row = 1; row < 7; ++row)
                ASSERT_EQ (p().stringNoteTable[row][note], -1);

        if (c.chordModeAfter)
        {
            EXPECT_EQ (p().chordPosition, 11);   // the hand at 15, held to the chord positions
            EXPECT_TRUE (p().indicatorsChanged);
        }
        else
        {
            for (auto& flag : p().chordHelpKeyHeld)
                EXPECT_FALSE (flag);
        }

        block ({ off (19) });

        if (c.noteSounding && ! c.startInChordMode)
            block ({ off (60), off (43) });
    }
}

TEST_F (ChordKeysTest, ChordModeKeysDoNotPlayNotes)
{
    log.clear();
    const auto midi = block ({ on (60, 100), on (30, 100), on (63, 100), on (71, 100), on (85, 100), on (94, 100) });
    EXPECT_TRUE (log.starts.empty());
    EXPECT_EQ (p().lastNote, 94);

    // Chord-mode keys reach the synthesisers with their own numbers.
    int forwarded = 0;

    for (const auto event : midi)
        forwarded += event.getMessage().getNoteNumber() != 0 ? 1 : 0;

    EXPECT_EQ (forwarded, 6);

    block ({ cc (1, 100) });
    EXPECT_EQ (p().modWheelValue, 100);
    EXPECT_EQ (p().modWheelVibrato, 0);
}

//==============================================================================
TEST_F (ChordKeysTest, AChordChangesWhenItsRootChanges)
{
    p().currentFret = 5;
    log.clear();
    hold ({ 36, 40 });
    EXPECT_EQ (codeText (p().chordName), "No");
    EXPECT_TRUE (log.starts.empty());

    block ({ on (43, 90) });
    EXPECT_EQ (codeText (p().chordName), "CN");

    // The change noise: the three middle strings at the hand position, on the noise layer.
    const auto noise = log.startsOnLayer (4);
    ASSERT_EQ (noise.size(), 3u);
    const int slots[] = { 4, 5, 6 }, notes[] = { 67, 62, 57 };

    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ (noise[i].slot, slots[i]);
        EXPECT_EQ (noise[i].note, notes[i]);
        EXPECT_NEAR (noise[i].velocity, 90.0f / 127.0f, 1.0e-6f);
        EXPECT_FLOAT_EQ (noise[i].attackTime, 0.001f);
        EXPECT_EQ (noise[i].articulation, 53);
        EXPECT_EQ (noise[i].noteShape, 1);
        EXPECT_FLOAT_EQ (noise[i].timeOffset, 0.0f);
        EXPECT_FLOAT_EQ (noise[i].startDelay, p().humanizeJitter);
    }

    // A minor: another root; C minor after C: the same root, nothing happens.
    block ({ on (72, 100) });
    block();
    log.clear();
    block ({ off (36), off (40), off (43), on (45, 80), on (48, 80), on (52, 80) });
    EXPECT_EQ (codeText (p().chordName), "ANm");
    EXPECT_EQ (log.startsOnLayer (4).size(), 3u);
    EXPECT_FALSE (log.stops.empty());
    EXPECT_EQ (p().strumStep, 0);
}

TEST_F (ChordKeysTest, ThePedalLetsTheOldChordRingIntoTheNew)
{
    holdOpenC();
    block ({ cc (1, 127), on (72, 100) });
    block();
    block ({ cc (64, 127) });
    log.clear();

    block ({ off (36), off (40), off (43), on (45, 80), on (48, 80), on (52, 80) });
    EXPECT_EQ (log.startsOnLayer (4).size(), 3u);
    EXPECT_TRUE (log.stops.empty());
}

// Each key counts as of its own moment: a key let go after its chord in the same block leaves the
// chord named as struck, as it does when let go in the next block.
TEST_F (ChordKeysTest, AKeyLetGoAfterItsChordInOneBlockActsAsInTheNextBlock)
{
    block ({ on (36), on (40), on (43), off (36) });
    EXPECT_EQ (p().heldChordKeyCount, 2);
    EXPECT_EQ (codeText (p().chordName), "CN");

    // Let go before the chord's last key, it is no longer part of the chord.
    block ({ off (40), off (43) });
    block ({ on (36), on (40), off (36), on (43) });
    EXPECT_EQ (p().heldChordKeyCount, 2);
    EXPECT_EQ (codeText (p().chordName), "No");
}

TEST_F (ChordKeysTest, APositionKeyCountsAsAChange)
{
    holdOpenC();
    log.clear();
    block ({ on (26, 100), off (26) });
    EXPECT_EQ (p().currentFret, 5);
    EXPECT_EQ (p().chordPositionKey, 15);
    EXPECT_FALSE (p().isChordPositionLatched);

    block ({ off (43), on (43, 100) });   // the same C again
    EXPECT_EQ (log.startsOnLayer (4).size(), 3u);
    EXPECT_EQ (log.startsOnLayer (4)[0].note, 67);
}

TEST_F (ChordKeysTest, Key23LatchesAPositionKey)
{
    block ({ on (23), on (26), off (26), off (23) });
    EXPECT_TRUE (p().isChordPositionLatched);
    EXPECT_EQ (p().chordPositionKey, 15);

    // Key 26 pressed before key 23 latches too; key 23 alone drops the latch.
    block ({ on (23), off (23) });
    EXPECT_FALSE (p().isChordPositionLatched);
    EXPECT_EQ (p().chordPositionKey, -1);

    block ({ on (26), on (23), off (23), off (26) });
    EXPECT_TRUE (p().isChordPositionLatched);
    EXPECT_EQ (p().chordPositionKey, 15);

    // Key 23 pressed and let go in normal mode leaves no latch behind for chord mode.
    block ({ on (19, 100), on (23), off (23), on (19, 10) });
    block ({ on (27), off (27) });
    EXPECT_FALSE (p().isChordPositionLatched);
}

//==============================================================================
TEST_F (ChordKeysTest, StopKeysDampTheStringsWithANoise)
{
    holdOpenG();
    block ({ cc (1, 0), on (65, 100) });
    block();
    ASSERT_NE (p().strumStep, 0);
    log.clear();

    block ({ on (64, 127) });
    EXPECT_EQ (p().strumStep, 0);
    EXPECT_TRUE (stopsSlot (6));
    EXPECT_TRUE (p().chordHelpKeyHeld[0]);

    const auto noise = log.startsOnLayer (4);
    ASSERT_EQ (noise.size(), 1u);
    EXPECT_EQ (noise[0].slot, 1);
    EXPECT_EQ (noise[0].note, 76);
    EXPECT_FLOAT_EQ (noise[0].velocity, 1.0f);
    EXPECT_EQ (noise[0].articulation, 52);

    log.clear();
    block();
    EXPECT_TRUE (log.startsOnLayer (0).empty());   // the strum does not go on
    block ({ off (64) });
    EXPECT_FALSE (p().chordHelpKeyHeld[0]);
}

// Leaving chord mode stops the strings; a strum still stepping through them must not pluck the
// rest in normal mode, where nothing would ever stop them.
TEST_F (ChordKeysTest, LeavingChordModeEndsAStrumUnderWay)
{
    for (const bool byButton : { false, true })
    {
        SCOPED_TRACE (byButton ? "the window's button" : "key 19");
        block ({ on (19, 40), off (19) });
        holdOpenG();
        log.clear();
        block ({ cc (1, 0), on (72, 100), off (72) });
        block();
        ASSERT_NE (p().strumStep, 0);
        ASSERT_EQ (pluckedStrings(), std::vector<int> { 6 });   // the first of six strings

        if (byButton)
        {
            p().toggleChordMode();
            block();
        }
        else
        {
            block ({ on (19, 100), off (19) });
        }

        ASSERT_FALSE ((bool) p().isChordMode);
        EXPECT_EQ (p().strumStep, 0);
        log.clear();

        for (int i = 0; i < 10; ++i)
            block();

        EXPECT_TRUE (log.starts.empty()) << log.starts.size() << " voices started after chord mode was left";
        block ({ off (43), off (47), off (50) });
    }
}

TEST_F (ChordKeysTest, AMutedStrumIsDampedWithTheLastStrumKey)
{
    holdOpenG();
    block ({ cc (1, 127), on (77, 100) });
    block();
    log.clear();
    block ({ off (77) });
    EXPECT_TRUE (stopsSlot (6));
    EXPECT_FALSE (p().chordHelpKeyHeld[13]);

    block ({ on (65, 100), on (77, 100) });
    block();
    log.clear();
    block ({ off (77) });
    EXPECT_TRUE (log.stops.empty());   // key 65 still held
    EXPECT_TRUE (p().chordHelpKeyHeld[1]);
    block ({ off (65) });
    EXPECT_FALSE (p().chordHelpKeyHeld[1]);
}

// The held chord and strum keys are the keys held: a note-off of a key not held (its note-on sent
// before playback started, or a second track's) and a key struck twice move neither count.
TEST_F (ChordKeysTest, AStrayOffOrAKeyStruckTwiceLeavesTheHeldKeysAsTheyAre)
{
    // A stray off beside a held chord key: the triad completed after it is still a chord.
    hold ({ 36 });
    block ({ off (38) });
    hold ({ 40, 43 });
    EXPECT_EQ (p().heldChordKeyCount, 3);
    EXPECT_EQ (codeText (p().chordName), "CN");

    // A chord key struck twice and let go once is let go: the two keys left are no chord.
    holdOpenG();
    block ({ on (50, 90) });
    block ({ off (50) });
    EXPECT_EQ (p().heldChordKeyCount, 2);

    // A muted strum rings on past another strum key's stray off while its own key is held...
    holdOpenG();
    block ({ cc (1, 127), on (77, 100) });
    block();
    log.clear();
    block ({ off (78) });
    EXPECT_TRUE (log.stops.empty());
    EXPECT_EQ (p().heldStrumKeyCount, 1);

    // ...and is damped with it, though it was struck twice.
    block ({ on (77, 100) });
    block();
    log.clear();
    block ({ off (77) });
    EXPECT_EQ (p().heldStrumKeyCount, 0);
    EXPECT_TRUE (stopsSlot (6));
}

TEST (ChordHelpKeys, IndexOfEachKey)
{
    EXPECT_EQ (TaliqAudioProcessor::chordHelpKeyIndex (64), 0);
    EXPECT_EQ (TaliqAudioProcessor::chordHelpKeyIndex (84), 20);
    EXPECT_EQ (TaliqAudioProcessor::chordHelpKeyIndex (86), 21);
    EXPECT_EQ (TaliqAudioProcessor::chordHelpKeyIndex (93), 25);

    for (int key : { 19, 63, 85, 87, 90, 92, 94, 127 })
        EXPECT_EQ (TaliqAudioProcessor::chordHelpKeyIndex (key), -1) << key;
}

// At one sample the left hand's keys act before the right hand's: a chord and its strum written at
// one tick strum that chord whatever order the file or the host gives them, and a chord change
// with a strum strums the new chord. Put first or among the chord's keys, the strum found no chord
// and sounded nothing, or strummed the chord before.
TEST_F (ChordKeysTest, AChordAndItsStrumAtOneSampleStrumThatChord)
{
    struct Case
    {
        const char* name;
        std::vector<int> heldBefore;
        std::vector<juce::MidiMessage> atOneSample;
    };

    // The open C, strummed down over all strings.
    const std::vector<juce::MidiMessage> chordThenStrum { on (36), on (40), on (43), on (72) };

    const Case cases[] = {
        { "the chord, then the strum", {}, chordThenStrum },
        { "the strum, then the chord", {}, { on (72), on (36), on (40), on (43) } },
        { "the strum among the chord's keys", {}, { on (36), on (72), on (40), on (43) } },
        { "the strum, then a change from the open G", { 43, 47, 50 }, { on (72), off (43), off (47), off (50), on (36), on (40), on (43) } },
    };

    const auto expected = pluckedAtOneSample ({}, chordThenStrum);
    ASSERT_EQ (expected.size(), 5u);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (pluckedAtOneSample (c.heldBefore, c.atOneSample), expected);
        EXPECT_EQ (codeText (p().chordName), "CN");
    }
}

// At one sample key 19 acts first, whatever order the file or the host puts it in: switching chord
// mode on at the tick of a triad and its strum strums that triad, and switching it off at the tick
// of key 72 plays 72 as a note. Written after the strum, key 19 left it to play as a note, and
// written after a chord key, the chord to play as notes.
TEST_F (ChordKeysTest, Key19ActsFirstAtItsSample)
{
    const auto leaveChordMode = [this]
    {
        letGoOfEveryKey();
        block ({ on (19, 127), off (19) });
        ASSERT_FALSE ((bool) p().isChordMode);
    };

    std::vector<juce::MidiMessage> keys { on (19, 10), on (36), on (40), on (43), on (72) };
    leaveChordMode();
    const auto expected = pluckedAtOneSample ({}, keys);
    ASSERT_EQ (expected.size(), 5u);

    // Every order of the five keys.
    std::vector<size_t> order { 0, 1, 2, 3, 4 };

    while (std::next_permutation (order.begin(), order.end()))
    {
        std::vector<juce::MidiMessage> inOrder;

        for (const auto k : order)
            inOrder.push_back (keys[k]);

        SCOPED_TRACE (testing::Message() << "keys in the order " << order[0] << order[1] << order[2] << order[3] << order[4]);
        leaveChordMode();
        EXPECT_EQ (pluckedAtOneSample ({}, inOrder), expected);
        EXPECT_TRUE ((bool) p().isChordMode);
        EXPECT_EQ (codeText (p().chordName), "CN");
    }

    // Chord mode off at the tick of key 72: a note in "Solo", whichever comes first.
    for (const bool key19First : { true, false })
    {
        SCOPED_TRACE (key19First ? "key 19, then 72" : "72, then key 19");
        leaveChordMode();
        block ({ on (43), off (43) });
        block ({ on (19, 10), off (19) });
        ASSERT_TRUE ((bool) p().isChordMode);
        const auto leave = on (19, 127);
        const auto played = key19First ? pluckedAtOneSample ({}, { leave, on (72) }) : pluckedAtOneSample ({}, { on (72), leave });
        EXPECT_FALSE ((bool) p().isChordMode);
        ASSERT_FALSE (played.empty());

        for (const auto& [slot, note] : played)
            EXPECT_EQ (note, 72) << "string " << slot;
    }
}
} // namespace
