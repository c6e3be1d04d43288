#include "ChordTestSupport.h"

#include <gtest/gtest.h>

namespace
{
using namespace taliq::test;

class ChordStrumTest : public ChordModeTest
{
protected:
    struct Onset { int string, block; };

    // Strikes the strum key in one block and runs blocks of the given sizes (cycled) until the
    // strum has ended; returns the block of the strum (1 = the first block after the key) in
    // which each main voice started.
    std::vector<Onset> strum (int key, int velocity, int modWheel, std::vector<int> blockSizes)
    {
        block ({ cc (1, modWheel) }, blockSizes[0]);
        log.clear();
        block ({ on (key, velocity) }, blockSizes[0]);
        EXPECT_TRUE (log.startsOnLayer (0).empty());

        std::vector<Onset> onsets;

        for (int i = 1; i <= 400 && p().strumStep != 0; ++i)
        {
            const auto before = log.startsOnLayer (0).size();
            block ({}, blockSizes[(size_t) (i - 1) % blockSizes.size()]);
            const auto after = log.startsOnLayer (0);

            for (size_t k = before; k < after.size(); ++k)
                onsets.push_back ({ after[k].slot, i });
        }

        EXPECT_EQ (p().strumStep, 0) << "the strum ended";
        block ({ off (key) }, blockSizes[0]);
        return onsets;
    }
};

struct TimingCase
{
    const char* name;
    int modWheel;
    std::vector<int> blockSizes;
    std::vector<int> blocks;   // block of strings 6 to 1
};

TEST_F (ChordStrumTest, StringsStartWhereTheWheelAndBlockSizePutThem)
{
    const TimingCase cases[] = {
        { "CC 1 at 0, 512 samples: a block apart", 0, { 512 }, { 1, 2, 3, 4, 5, 6 } },
        { "CC 1 at 64, 512 samples: six blocks apart", 64, { 512 }, { 6, 12, 18, 24, 30, 36 } },
        { "CC 1 at 127: all at once", 127, { 512 }, { 1, 1, 1, 1, 1, 1 } },
        { "CC 1 at 0, 64 samples: seven blocks apart", 0, { 64 }, { 7, 14, 21, 28, 35, 42 } },
        { "CC 1 at 64, 64 samples: 49 blocks apart", 64, { 64 }, { 49, 98, 147, 196, 245, 294 } },
        { "CC 1 at 127, 64 samples", 127, { 64 }, { 1, 1, 1, 1, 1, 1 } },
    };

    holdOpenG();

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto onsets = strum (65, 100, c.modWheel, c.blockSizes);

        ASSERT_EQ (onsets.size(), 6u);

        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (onsets[(size_t) i].string, 6 - i);
            EXPECT_EQ (onsets[(size_t) i].block, c.blocks[(size_t) i]) << "string " << 6 - i;
        }
    }
}

TEST_F (ChordStrumTest, BlocksThatChangeSizeStillPlayTheWholeStrum)
{
    holdOpenG();

    for (const auto& sizes : { std::vector<int> { 100, 300, 64, 512 }, std::vector<int> { 511, 513 },
                               std::vector<int> { 1, 1000, 37 } })
    {
        const auto onsets = strum (66, 100, 0, sizes);
        ASSERT_EQ (onsets.size(), 6u);

        for (int i = 0; i < 6; ++i)
        {
            EXPECT_EQ (onsets[(size_t) i].string, i + 1);

            if (i > 0)
            {
                EXPECT_GT (onsets[(size_t) i].block, onsets[(size_t) i - 1].block);
            }
        }
    }
}

TEST_F (ChordStrumTest, EmptyBlocksLeaveTheStrumWhereItWas)
{
    holdOpenG();
    block ({ cc (1, 0) });
    block ({ on (65, 100) });
    log.clear();

    for (int i = 0; i < 3; ++i)
    {
        block ({}, 0);
        block ({}, 512);
    }

    EXPECT_EQ (pluckedStrings(), (std::vector<int> { 6, 5, 4 }));
}

TEST_F (ChordStrumTest, AStrumStartsOneStepLateWhenItsFirstStringIsLeftOut)
{
    holdDShape();
    auto onsets = strum (72, 100, 0, { 512 });
    ASSERT_EQ (onsets.size(), 4u);

    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (onsets[(size_t) i].block, i + 2) << "string " << onsets[(size_t) i].string;

    // The lowest-note strum takes its one string at step 7 - string.
    holdOpenC();
    onsets = strum (74, 100, 0, { 512 });
    ASSERT_EQ (onsets.size(), 1u);
    EXPECT_EQ (onsets[0].string, 5);
    EXPECT_EQ (onsets[0].block, 2);
}

TEST_F (ChordStrumTest, AnotherKeyDuringAStrumTurnsTheRestIntoADownStroke)
{
    p().guitarType = 3;
    *p().strummingNoiseVol = 1.0f;
    holdOpenG();
    block ({ cc (1, 0) });
    log.clear();
    block ({ on (65, 20) });   // strings 6 and 5
    block();
    block ({ on (71, 100) });  // no strum key: the strum goes on over all six strings

    for (int i = 0; i < 6; ++i)
        block();

    EXPECT_EQ (pluckedStrings(), (std::vector<int> { 6, 5, 4, 3, 2, 1 }));
    EXPECT_EQ (p().strumStep, 0);
    ASSERT_NE (startOn (1, 4), nullptr);   // key 71 lies among the keys with a noise voice
    EXPECT_FLOAT_EQ (startOn (1, 1)->velocity, 0.0f);
    EXPECT_EQ (startOn (2, 4)->articulation, 1);
}

//==============================================================================
struct BandCase
{
    int key, velocity;
    std::vector<int> strings;
};

TEST_F (ChordStrumTest, TheKeyAndItsVelocityChooseTheStrings)
{
    const BandCase sixStrings[] = {
        { 65, 100, { 6, 5, 4, 3, 2, 1 } }, { 65, 49, { 6, 5, 4, 3, 2 } }, { 65, 30, { 6, 5, 4, 3 } },
        { 65, 25, { 6, 5, 4 } },           { 65, 20, { 6, 5 } },          { 65, 19, { 6 } },
        { 66, 40, { 2, 3, 4, 5, 6 } },     { 66, 10, { 6 } },
        { 67, 100, { 3, 2, 1 } },          { 67, 35, { 3, 2 } },          { 67, 20, { 3 } },
        { 68, 50, { 1, 2, 3 } },           { 68, 34, { 3 } },
        { 69, 100, { 6, 5, 4, 3, 2, 1 } }, { 69, 40, { 5, 4, 3, 2 } },    { 69, 30, { 4, 3 } },
        { 70, 127, { 1, 2, 3, 4, 5, 6 } }, { 70, 36, { 2, 3, 4, 5 } },    { 70, 1, { 3, 4 } },
        { 72, 5, { 6, 5, 4, 3, 2, 1 } },   { 73, 5, { 1, 2, 3, 4, 5, 6 } },
        { 74, 100, { 6 } },                { 75, 100, { 6 } },
        { 77, 100, { 6, 5, 4, 3, 2, 1 } }, { 78, 40, { 2, 3, 4, 5, 6 } }, { 79, 100, { 3, 2, 1 } },
        { 80, 40, { 2, 3 } },              { 81, 30, { 4, 3 } },          { 82, 40, { 2, 3, 4, 5 } },
    };

    holdOpenG();

    for (const auto& c : sixStrings)
    {
        SCOPED_TRACE (juce::String (c.key) + " at " + juce::String (c.velocity));
        strum (c.key, c.velocity, 127, { 512 });
        EXPECT_EQ (pluckedStrings(), c.strings);
    }

    // Strings 6 and 5 left out: a range holding no string of the voicing takes the lowest alone.
    const BandCase dShape[] = {
        { 65, 10, { 4 } }, { 65, 22, { 4 } }, { 66, 10, { 4 } }, { 65, 100, { 4, 3, 2, 1 } },
    };

    holdDShape();

    for (const auto& c : dShape)
    {
        SCOPED_TRACE (juce::String (c.key) + " at " + juce::String (c.velocity));
        strum (c.key, c.velocity, 127, { 512 });
        EXPECT_EQ (pluckedStrings(), c.strings);
    }
}

TEST_F (ChordStrumTest, VoicesOfAPluckedString)
{
    holdOpenG();
    *p().sustainOffSet = 0.01f;
    *p().muteOffSet = 0.02f;
    *p().soloMuteSampleRelease = 0.4f;

    // Acoustic pick guitar: full velocity, strumming noise on every string but the last.
    p().guitarType = 4;
    *p().strummingNoiseVol = 1.0f;
    strum (65, 127, 127, { 512 });

    for (int s = 1; s <= 6; ++s)
    {
        SCOPED_TRACE (s);
        const auto* tone = startOn (0, s);
        const auto* noise = startOn (1, s);
        const auto* partner = startOn (2, s);
        ASSERT_TRUE (tone != nullptr && noise != nullptr && partner != nullptr);

        EXPECT_FLOAT_EQ (tone->velocity, 1.0f);
        EXPECT_FLOAT_EQ (noise->velocity, s == 1 ? 0.0f : 0.153f);
        EXPECT_EQ (tone->articulation, 0);
        EXPECT_EQ (noise->articulation, 6);
        EXPECT_EQ (partner->articulation, 1);
        EXPECT_EQ (tone->noteShape, 6);
        EXPECT_FLOAT_EQ (tone->timeOffset, 0.01f);
        EXPECT_FLOAT_EQ (partner->releaseTime, -1.0f);
        EXPECT_EQ (tone->sounding(), TaliqAudioProcessor::openNoteOfString (s) + p().chordVoicing.frets[s]);
        EXPECT_EQ (p().stringNoteTable[s][tone->note], tone->note);
    }

    // Electric: quieter chords, no strumming noise; the muted strum keys hit harder.
    p().guitarType = 2;
    strum (66, 127, 127, { 512 });
    EXPECT_FLOAT_EQ (startOn (0, 3)->velocity, 0.7f);
    EXPECT_FLOAT_EQ (startOn (1, 3)->velocity, 0.0f);
    EXPECT_EQ (startOn (0, 3)->articulation, 10);

    strum (77, 127, 127, { 512 });
    EXPECT_NEAR (startOn (0, 6)->velocity, 0.98f, 1.0e-6f);
    EXPECT_NEAR (startOn (2, 6)->velocity, 0.98f, 1.0e-6f);
    EXPECT_EQ (startOn (2, 6)->articulation, 4);
    EXPECT_FLOAT_EQ (startOn (0, 6)->timeOffset, 0.02f);

    // The lowest note muted: a mute partner with the solo mute release, no noise voice.
    holdOpenC();
    strum (74, 100, 127, { 512 });
    ASSERT_NE (startOn (2, 5), nullptr);
    EXPECT_EQ (startOn (2, 5)->articulation, 2);
    EXPECT_FLOAT_EQ (startOn (2, 5)->releaseTime, 0.2f);
    EXPECT_EQ (startOn (1, 5), nullptr);
}

TEST_F (ChordStrumTest, ANoiseVoiceLeftOutOfTheVoicingOrAnEmptyRange)
{
    p().guitarType = 3;
    *p().strummingNoiseVol = 1.0f;
    holdDShape();

    // Key 65 at 100 ends its range on string 1, which sounds: string 1's noise is silent.
    strum (65, 127, 127, { 512 });
    EXPECT_FLOAT_EQ (startOn (1, 1)->velocity, 0.0f);
    EXPECT_FLOAT_EQ (startOn (1, 4)->velocity, 0.083f);

    // Key 66 at 10 asks for string 6 alone, which is left out: string 4 with its noise; key 65
    // at 22 (strings 6 and 5) takes string 4 without.
    strum (66, 10, 127, { 512 });
    EXPECT_FLOAT_EQ (startOn (1, 4)->velocity, 10.0f / 127.0f * 0.083f);
    strum (65, 22, 127, { 512 });
    EXPECT_FLOAT_EQ (startOn (1, 4)->velocity, 0.0f);
}

//==============================================================================
TEST_F (ChordStrumTest, SingleStringKeysPluckOneStringOfTheVoicing)
{
    holdDShape();
    log.clear();
    block ({ on (91, 100) });   // string 2
    ASSERT_EQ (pluckedStrings(), std::vector<int> { 2 });
    EXPECT_EQ (startOn (2, 2)->articulation, 1);
    EXPECT_EQ (startOn (1, 2), nullptr);
    EXPECT_TRUE (p().chordHelpKeyHeld[24]);

    log.clear();
    block ({ on (84, 100) });   // string 6 is left out
    EXPECT_TRUE (pluckedStrings().empty());

    // The lowest-note key finds string 4; the wheel up turns the partner into a mute.
    block ({ cc (1, 100) });
    log.clear();
    block ({ on (83, 100) });
    ASSERT_EQ (pluckedStrings(), std::vector<int> { 4 });
    EXPECT_EQ (startOn (2, 4)->articulation, 2);
    EXPECT_EQ (p().chordVoicing.lowestString, 4);
    EXPECT_EQ (p().stringNoteTable[4][62], 62);

    // Released, the string rings on and leaves the fretboard.
    log.clear();
    block ({ off (83) });
    EXPECT_TRUE (log.stops.empty());
    EXPECT_EQ (p().stringNoteTable[4][62], -1);
    EXPECT_FALSE (p().chordHelpKeyHeld[19]);

    // Dim at the eighth fret has string 2 muted: its key plays nothing.
    block ({ on (27, 100), off (27) });
    holdChord ({ 36, 39, 42 });
    log.clear();
    block ({ on (91, 100) });
    EXPECT_TRUE (pluckedStrings().empty());
    EXPECT_EQ (p().chordVoicing.keyStrings[2], -2);
}

TEST_F (ChordStrumTest, TheSameRootStopsOnlyTheStringsThatChange)
{
    holdChord ({ 36, 40, 43 });    // C at the nut: x 3 2 0 1 0
    strum (72, 100, 127, { 512 });
    log.clear();

    holdChord ({ 36, 39, 43 });    // C minor keeps the root: nothing stops, no change noise
    EXPECT_TRUE (log.stops.empty());
    EXPECT_TRUE (log.startsOnLayer (4).empty());

    // The next strum stops the strings whose note changed: C minor at the nut is x 3 1 0 1 x.
    block ({ on (72, 100) });
    EXPECT_TRUE (stopsSlot (4));
    EXPECT_TRUE (stopsSlot (1));
    EXPECT_FALSE (stopsSlot (5));
    EXPECT_FALSE (stopsSlot (3));
}
} // namespace
