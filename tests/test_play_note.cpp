/*
 * Checks what one call to playGuitarNote starts on the voice grid. Each test sets the player state
 * (play mode, string, stroke, legato direction, guitar type, mod wheel, offsets), plays a key
 * through playOn and then reads the log of starts layer by layer: the tests call layer 0 tones,
 * layer 2 partners or noise, and layer 3 chop. SetUp zeroes the humanize offset, so each start
 * delay is the note's humanizeJitter plus any strum step, and tests read that jitter back from the
 * processor to build exact expectations. The first-strum test renders audio from a seeded
 * instrument and looks at when the strum actually sounds.
 */
#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <set>

namespace
{
using namespace taliq::test;

// Fixture for the grid-level tests; each test starts from a prepared processor with a down-stroke
// and no legato, and changes only what it checks.
class PlayNoteTest : public PerformanceTest
{
protected:
    void SetUp() override
    {
        PerformanceTest::SetUp();
        // Preparation runs before the defaults below, so nothing it sets can overwrite them.
        prepare();
        *p().humanizerOffSet = 0.0f;   // no humanize offset unless a test asks for one
        p().legatoDirection = 0;
        p().isDownStroke = true;
    }

    // The log is cleared before the note, so startsOnLayer sees only this note's starts. A test
    // that calls playGuitarNote directly keeps whatever the log already held.
    void playOn (int mode, int string, int note, float velocity)
    {
        p().playMode = mode;
        p().currentString = string;
        log.clear();
        p().playGuitarNote (note, velocity, false);
    }

    // Projects one member of every start on a layer, in log order, through a pointer to member.
    // For example, field (0, &GridStart::startDelay) gives the delays of the tones.
    template <typename Field>
    std::vector<Field> field (int layer, Field GridStart::* member) const
    {
        std::vector<Field> values;

        for (const auto& s : log.startsOnLayer (layer))
            values.push_back (s.*member);

        return values;
    }
};

//==============================================================================
struct ChordCase
{
    // One row per played key. The strings and offsets vectors run in parallel, one entry per
    // expected voice in log order, and both are empty when the key must stay silent. The last
    // three fields hold what every partner start must carry.
    const char* name;
    int mode, string, note;
    float velocity;
    bool down;
    std::vector<int> strings, offsets;
    int partnerArticulation, shape;
    float partnerRelease;
};

TEST_F (PlayNoteTest, VoicesOfEachModeInStrokeOrder)
{
    // Example: "PC down" on string 6 at key 55 gives strings 6, 5, 4 with offsets 0, 7, 12, and
    // "PC up" lists the same voices in reverse. At velocity 50, modes 36 and 41 drop to one note,
    // while mode 37 still plays all three.
    const ChordCase cases[] = {
        { "PC down", 36, 6, 55, 100, true, { 6, 5, 4 }, { 0, 7, 12 }, 1, 8, 0.02f },
        { "PC up", 36, 6, 55, 100, false, { 4, 5, 6 }, { 12, 7, 0 }, 1, 8, 0.02f },
        { "PC M", 37, 6, 55, 100, true, { 6, 5, 4 }, { 0, 7, 12 }, 2, 8, 0.4f * 0.5f },
        { "PC 5", 38, 6, 55, 100, true, { 6, 5 }, { 0, 7 }, 1, 5, 0.02f },
        { "PC 5 M up", 39, 6, 55, 100, false, { 5, 6 }, { 7, 0 }, 2, 5, 0.4f * 0.5f },
        { "PC 4", 41, 7, 50, 100, true, { 6, 5 }, { 7, 12 }, 1, 4, 0.02f },
        { "PC 4 M up", 42, 7, 50, 100, false, { 5, 6 }, { 12, 7 }, 2, 4, 0.4f * 0.5f },
        { "Solo", 43, 3, 70, 100, true, { 3 }, { 0 }, 1, 1, 0.02f },
        { "Solo M", 44, 3, 70, 100, true, { 3 }, { 0 }, 2, 1, 0.4f * 0.5f },
        { "Solo M has no fret limit", 44, 7, 70, 100, true, { 7 }, { 0 }, 2, 1, 0.4f * 0.5f },
        { "soft PC plays one note", 36, 6, 55, 50, true, { 6 }, { 0 }, 1, 1, 0.02f },
        { "soft PC 4 plays the root", 41, 7, 50, 63, true, { 7 }, { 0 }, 1, 1, 0.02f },
        { "soft PC 4 below the open string is silent", 41, 7, 45, 50, true, {}, {}, 1, 1, 0.02f },
        { "soft PC M is still a chord", 37, 6, 55, 50, true, { 6, 5, 4 }, { 0, 7, 12 }, 2, 8, 0.2f },
        { "PC above fret 12 is silent", 36, 6, 65, 100, true, {}, {}, 1, 8, 0.02f },
        { "PC on string 4 is silent", 36, 4, 62, 100, true, {}, {}, 1, 8, 0.02f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().isDownStroke = c.down;
        playOn (c.mode, c.string, c.note, c.velocity);

        // The counts are checked before indexing, so tones[k] and partners[k] stay in range, and a
        // silent row checks nothing past this point.
        const auto tones = log.startsOnLayer (0);
        const auto partners = log.startsOnLayer (2);
        ASSERT_EQ (tones.size(), c.strings.size());
        ASSERT_EQ (partners.size(), c.strings.size());

        // The jitter is read after the note, so it is the value this note drew; it must lie
        // between 0 and 7 ms.
        const float jitter = p().humanizeJitter;
        EXPECT_GE (jitter, 0.0f);
        EXPECT_LE (jitter, 0.007f);

        for (size_t k = 0; k < c.strings.size(); ++k)
        {
            SCOPED_TRACE (k);

            // A tone and its partner share string, slot, key, offset, shape and timing; only
            // articulation and envelope times differ.
            for (const auto& s : { tones[k], partners[k] })
            {
                EXPECT_EQ (s.string, c.strings[k]);
                EXPECT_EQ (s.slot, c.strings[k]);
                EXPECT_EQ (s.note, c.note);
                EXPECT_EQ (s.noteOffset, c.offsets[k]);
                EXPECT_EQ (s.noteShape, c.shape);
                // Voices with shape 1 start at the jitter. Other shapes step 5 ms per voice, so
                // "PC down" k = 2 starts at jitter + 0.010 s.
                EXPECT_FLOAT_EQ (s.startDelay, jitter + (c.shape == 1 ? 0.0f : (float) k * 0.005f));
                EXPECT_FLOAT_EQ (s.timeOffset, 0.0f);
                EXPECT_FLOAT_EQ (s.decayTime, -1.0f);
                EXPECT_FLOAT_EQ (s.decayLevel, -1.0f);
                EXPECT_FLOAT_EQ (s.autoStopTime, -1.0f);
                EXPECT_EQ (s.audioP, &p().settingsVoice);
                EXPECT_FALSE (s.unisonBent);
            }

            // The stroke picks the tone articulation (0 down, 10 up), while the partner
            // articulation comes from the mode.
            EXPECT_EQ (tones[k].articulation, c.down ? 0 : 10);
            EXPECT_FLOAT_EQ (tones[k].attackTime, -1.0f);
            EXPECT_FLOAT_EQ (tones[k].releaseTime, -1.0f);
            EXPECT_EQ (partners[k].articulation, c.partnerArticulation);
            EXPECT_FLOAT_EQ (partners[k].attackTime, -1.0f);
            EXPECT_FLOAT_EQ (partners[k].releaseTime, c.partnerRelease);
            // The neck table records the sounding note for each string and key. For "PC down",
            // string 5 at key 55 holds 62.
            EXPECT_EQ (p().stringNoteTable[c.strings[k]][c.note], c.note + c.offsets[k]);
        }
    }
}

// The delays are compared as differences from the first voice, so the jitter cancels. With mod
// wheel 45 the step is 50 ms per string.
TEST_F (PlayNoteTest, StrumStepFollowsTheModWheel)
{
    p().modWheelValue = 45;
    playOn (36, 7, 50, 100);
    const auto delays = field (0, &GridStart::startDelay);
    ASSERT_EQ (delays.size(), 3u);
    EXPECT_FLOAT_EQ (delays[1] - delays[0], 0.05f);
    EXPECT_FLOAT_EQ (delays[2] - delays[0], 0.1f);
}

TEST_F (PlayNoteTest, FourthModeLevels)
{
    // Mode 41 plays two voices at velocity 127. The whole vector is compared with exact float
    // equality, in log order, which the up-stroke reverses.
    playOn (41, 7, 50, 127);
    EXPECT_EQ (field (0, &GridStart::velocity), (std::vector<float> { 1.0f, 1.2f }));
    EXPECT_EQ (field (2, &GridStart::velocity), (std::vector<float> { 0.5f, 1.2f }));

    // The fifth keeps its levels on an up-stroke too.
    p().isDownStroke = false;
    playOn (41, 7, 50, 127);
    EXPECT_EQ (field (0, &GridStart::velocity), (std::vector<float> { 1.2f, 1.0f }));
    EXPECT_EQ (field (2, &GridStart::velocity), (std::vector<float> { 1.2f, 0.5f }));
}

TEST_F (PlayNoteTest, NoiseModeStartsTwoNoiseVoices)
{
    // Mode 40 starts nothing on layer 0 and two noise starts on layer 2. They sit on strings 7 and
    // 6 although the current string is 3, and the second comes 50 ms later with offset 5.
    playOn (40, 3, 60, 127);
    const auto noise = log.startsOnLayer (2);
    ASSERT_EQ (noise.size(), 2u);
    EXPECT_TRUE (log.startsOnLayer (0).empty());

    const float jitter = p().humanizeJitter;
    EXPECT_EQ (noise[0].string, 7);
    EXPECT_EQ (noise[0].noteOffset, 0);
    EXPECT_FLOAT_EQ (noise[0].startDelay, jitter);
    EXPECT_EQ (noise[1].string, 6);
    EXPECT_EQ (noise[1].noteOffset, 5);
    EXPECT_FLOAT_EQ (noise[1].startDelay, jitter + 0.05f);

    for (const auto& n : noise)
    {
        EXPECT_EQ (n.note, 60);
        EXPECT_EQ (n.articulation, 7);
        EXPECT_FLOAT_EQ (n.attackTime, 0.001f);
        EXPECT_FLOAT_EQ (n.releaseTime, -1.0f);
        EXPECT_FLOAT_EQ (n.velocity, 1.0f);
    }
}

TEST_F (PlayNoteTest, HammerOnAndPullOff)
{
    // A hammer-on played on an up-stroke still uses articulation 0 and turns the stroke back to
    // down. The tone's velocity is 100/127 * 0.6 ≈ 0.472, and the H offset sets both its time and
    // start offsets.
    p().isDownStroke = false;
    p().legatoDirection = 1;
    playOn (43, 2, 75, 100);

    const auto tone = log.startsOnLayer (0).at (0);
    const auto partner = log.startsOnLayer (2).at (0);
    const float hammerOffset = p().legatoSampleOffSetH->get();
    EXPECT_EQ (tone.articulation, 0);
    EXPECT_FLOAT_EQ (tone.velocity, 100.0f / 127.0f * 0.6f);
    EXPECT_FLOAT_EQ (tone.timeOffset, hammerOffset);
    EXPECT_FLOAT_EQ (tone.startOffset, hammerOffset);
    EXPECT_FLOAT_EQ (partner.attackTime, 0.007f);
    EXPECT_FLOAT_EQ (partner.releaseTime, 0.006f);
    EXPECT_TRUE (p().isDownStroke);
    EXPECT_TRUE (p().isHammerOnSounding);
    EXPECT_FALSE (p().isSustainSounding);

    *p().legatoSampleOffSetP = 0.25f;
    // A pull-off takes the P offset as the partner's start offset. The partner's velocity is
    // 100/127 * 0.8 ≈ 0.630, and the hammer-on flag is cleared.
    p().legatoDirection = -1;
    playOn (43, 2, 73, 100);
    EXPECT_FLOAT_EQ (log.startsOnLayer (2).at (0).velocity, 100.0f / 127.0f * 0.8f);
    EXPECT_FLOAT_EQ (log.startsOnLayer (2).at (0).startOffset, 0.25f);
    EXPECT_TRUE (p().isPullOffSounding);
    EXPECT_FALSE (p().isHammerOnSounding);
}

TEST_F (PlayNoteTest, IndicatorsAndOffsetsOfTheModes)
{
    *p().sustainOffSet = 0.03f;
    *p().muteOffSet = 0.04f;

    // Mode 37 raises both mute flags and shifts the partner by muteOffSet.
    playOn (37, 6, 55, 100);
    EXPECT_TRUE (p().isMuteSounding);
    EXPECT_TRUE (p().isChordMuteSounding);
    EXPECT_FLOAT_EQ (log.startsOnLayer (2).at (0).timeOffset, p().muteOffSet->get());

    *p().isAutoRelease = false;
    // With auto release off, mode 36 sounds as sustain and shifts the tone by sustainOffSet.
    playOn (36, 6, 55, 100);
    EXPECT_TRUE (p().isSustainSounding);
    EXPECT_FALSE (p().isMuteSounding);
    EXPECT_FLOAT_EQ (log.startsOnLayer (0).at (0).timeOffset, p().sustainOffSet->get());

    *p().isAutoRelease = true;
    playOn (43, 3, 70, 100);
    EXPECT_TRUE (p().isSoloMuteSounding);
    EXPECT_FALSE (p().isChordMuteSounding);
}

//==============================================================================
TEST_F (PlayNoteTest, HumanizeOffsetAndJitterDraws)
{
    *p().humanizerOffSet = 0.01f;
    std::set<float> offsets;

    // 400 draws with a 10 ms setting must all fall within ±9.5 ms and land on whole milliseconds;
    // the set then counts the distinct values.
    for (int i = 0; i < 400; ++i)
    {
        const float k = p().drawHumanizeOffset();
        EXPECT_GE (k, -0.0095f);
        EXPECT_LE (k, 0.0095f);
        EXPECT_NEAR (k * 1000.0f, std::round (k * 1000.0f), 1.0e-3f);
        offsets.insert (std::round (k * 1000.0f));
    }

    EXPECT_EQ (offsets.size(), 19u);   // -9 .. +9 ms

    // Two draws per played note with an offset, one without.
    for (float setting : { 0.01f, 0.0f })
    {
        *p().humanizerOffSet = setting;
        // Both generators start from seed 99, so the replica repeats the note's draws. With an
        // offset one draw is skipped first, then the jitter is nextInt (8) / 1000 (0 to 7 ms). The
        // next draw must match, which proves no extra draw was made.
        p().humanizeRandom.setSeed (99);
        juce::Random replica (99);

        playOn (43, 3, 70, 100);

        if (setting > 0.0f)
            replica.nextInt();

        EXPECT_FLOAT_EQ (p().humanizeJitter, (float) replica.nextInt (8) / 1000.0f);
        EXPECT_EQ (p().humanizeRandom.nextInt(), replica.nextInt());
    }
}

//==============================================================================
TEST_F (PlayNoteTest, AutoChopAddsLowerStringsBeforeTheNote)
{
    // Guitar type 2 at velocity 105 on fret 9 of string 2 adds strings 5, 4 and 3 at the same
    // fret. They step 20 ms apart, and the main note comes after them at jitter + 0.06 s.
    p().guitarType = 2;
    playOn (43, 2, 80, 105);   // fret 9 on string 2

    const float jitter = p().humanizeJitter;
    const auto tones = log.startsOnLayer (0);
    ASSERT_EQ (tones.size(), 4u);

    // The main note first in the log, sounding last.
    EXPECT_EQ (tones[0].string, 2);
    EXPECT_FLOAT_EQ (tones[0].startDelay, jitter + 0.06f);

    const int addedStrings[] = { 5, 4, 3 };

    for (int k = 0; k < 3; ++k)
    {
        const auto& t = tones[(size_t) k + 1];
        EXPECT_EQ (t.string, addedStrings[k]);
        // Each added string sounds at its open note plus 9, the fret of the played key.
        EXPECT_EQ (t.sounding(), TaliqAudioProcessor::openNoteOfString (addedStrings[k]) + 9);
        EXPECT_FLOAT_EQ (t.startDelay, jitter + 0.02f * (float) k);
        EXPECT_FLOAT_EQ (t.velocity, 105.0f / 127.0f);
        EXPECT_EQ (t.articulation, 0);
    }

    const auto partners = log.startsOnLayer (2);
    ASSERT_EQ (partners.size(), 4u);
    EXPECT_EQ (partners[0].articulation, 1);

    // The added strings' partners use articulation 4, against 1 for the main note.
    for (size_t k = 1; k < 4; ++k)
        EXPECT_EQ (partners[k].articulation, 4);

    // The added strings are not marked on the neck.
    EXPECT_EQ (p().stringNoteTable[2][80], 80);
    EXPECT_EQ (p().stringNoteTable[5][80], -1);
}

// One row per key: the guitar type, string, key and velocity to play, the Auto Chop setting, the
// expected tone count, and whether layer 3 gets exactly one chop start.
struct ChopCase
{
    int guitarType, string, note;
    float velocity;
    bool autoChop;
    int tones;
    bool chopVoice;
};

TEST_F (PlayNoteTest, ChopVoicesByGuitarVelocityAndFret)
{
    // Read from the rows: at velocity 100 nothing is added, but at 101 to 110 strings are added.
    // At 120 on type 2 and 111 on type 1, key 81 gets a chop voice, while key 91 and type 3 get
    // none.
    const ChopCase cases[] = {
        { 2, 2, 80, 105, true, 4, false },   // Auto Chop chord
        { 2, 2, 80, 105, false, 1, false },
        { 2, 2, 80, 100, true, 1, false },
        { 2, 5, 64, 110, true, 3, false },   // string 5: two added strings
        { 2, 6, 59, 101, true, 2, false },
        { 2, 7, 54, 105, true, 1, false },   // nothing below string 7
        { 2, 2, 77, 105, true, 1, false },   // below fret 7
        { 2, 2, 81, 120, false, 1, true },   // a hard pick: chop voice whatever Auto Chop says
        { 1, 2, 81, 111, true, 1, true },
        { 2, 2, 91, 120, true, 1, false },   // above fret 19
        { 3, 2, 81, 120, false, 1, false },  // acoustic: none
        { 3, 2, 80, 105, false, 1, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "type " << c.guitarType << " string " << c.string << " note " << c.note << " velocity " << c.velocity);
        p().guitarType = c.guitarType;
        *p().isAutoChop = c.autoChop;
        playOn (43, c.string, c.note, c.velocity);

        EXPECT_EQ (log.startsOnLayer (0).size(), (size_t) c.tones);
        const auto chop = log.startsOnLayer (3);
        ASSERT_EQ (chop.size(), c.chopVoice ? 1u : 0u);

        if (c.chopVoice)
        {
            EXPECT_EQ (chop[0].articulation, 3);
            EXPECT_EQ (chop[0].string, c.string);
            EXPECT_FLOAT_EQ (chop[0].startDelay, p().humanizeJitter);
            EXPECT_FLOAT_EQ (chop[0].releaseTime, 0.02f);
        }
    }
}

TEST_F (PlayNoteTest, SoloClearsItsStringAndMarksTheBentPartnerASemitoneLow)
{
    // Passing true clears the string's earlier table entry (key 60 here). With a bend interval of
    // 1, the played key is recorded one semitone low and both starts are marked bent; an interval
    // of 3 records it as played.
    p().unisonBendInterval = 1;
    p().stringNoteTable[3][60] = 60;
    p().playMode = 43;
    p().currentString = 3;
    p().playGuitarNote (70, 100, true);

    EXPECT_EQ (p().stringNoteTable[3][60], -1);
    EXPECT_EQ (p().stringNoteTable[3][70], 69);
    EXPECT_TRUE (log.startsOnLayer (0).at (0).unisonBent);
    EXPECT_TRUE (log.startsOnLayer (2).at (0).unisonBent);

    p().unisonBendInterval = 3;
    p().playGuitarNote (70, 100, true);
    EXPECT_EQ (p().stringNoteTable[3][70], 70);
}

//==============================================================================
TEST_F (PlayNoteTest, SevenStringStrums)
{
    p().modWheelValue = 10;
    // The seven-string strum uses the jitter left by the previous note (see the first-strum
    // comment), so setting it here makes the delays exact: 3 ms plus 15 ms per string at mod wheel
    // 10.
    p().humanizeJitter = 0.003f;
    playOn (37, 4, 103, 127);

    const auto tones = log.startsOnLayer (0);
    const auto partners = log.startsOnLayer (2);
    ASSERT_EQ (tones.size(), 7u);
    ASSERT_EQ (partners.size(), 7u);

    const int sounding[] = { 54, 59, 64, 69, 74, 78, 83 };

    for (int k = 0; k < 7; ++k)
    {
        SCOPED_TRACE (k);
        EXPECT_EQ (tones[(size_t) k].string, 7 - k);
        EXPECT_EQ (tones[(size_t) k].note, 103);
        EXPECT_EQ (tones[(size_t) k].sounding(), sounding[k]);
        EXPECT_EQ (tones[(size_t) k].articulation, 0);
        EXPECT_FLOAT_EQ (tones[(size_t) k].startDelay, 0.003f + (float) k * 0.015f);
        EXPECT_EQ (partners[(size_t) k].articulation, 4);
        EXPECT_FLOAT_EQ (partners[(size_t) k].attackTime, 0.001f);
    }

    // Key 102 strums the other way: it starts on string 1 with articulation 10, and its last voice
    // sounds 47.
    playOn (37, 4, 102, 127);
    ASSERT_EQ (log.startsOnLayer (0).size(), 7u);
    EXPECT_EQ (log.startsOnLayer (0)[0].string, 1);
    EXPECT_EQ (log.startsOnLayer (0)[0].articulation, 10);
    EXPECT_EQ (log.startsOnLayer (0)[6].sounding(), 47);

    // Key 107 in mode 37 and key 101 in mode 36 start nothing at all.
    for (int key : { 107, 101 })
    {
        playOn (key == 107 ? 37 : 36, 4, key, 127);
        EXPECT_TRUE (log.starts.empty()) << key;
    }
}

// Adds no members; the test uses SeededInstrumentTest's seededInstrument, playSong, on and off
// helpers.
class FirstStrumTest : public SeededInstrumentTest
{
};

// "PC M" and key 101 as the first note after the instrument loads: the seven-string strum takes the
// onset jitter of the note played last, and with none played yet it took a second of silence.
TEST_F (FirstStrumTest, TheFirstSevenStringStrumSoundsOnItsKey)
{
    constexpr double rate = 44100.0;
    constexpr int strikeAt = 4096;   // a block start at every size
    // The jitter of a note (up to 7 ms) and the voice's own attack.
    constexpr int latest = strikeAt + (int) (0.012 * rate);

    // 4096 is a multiple of each size, so the strike always falls on the first sample of a block.
    for (const int size : { 64, 512, 2048 })
    {
        SCOPED_TRACE ("blocks of " + std::to_string (size));
        auto p = seededInstrument (size);
        // Key 37 is held for 64 samples, then key 101 is held for 8192 samples, and 16384 samples
        // past the strike are rendered.
        const auto out = playSong (*p, { { 0, on (37) }, { 64, off (37) }, { strikeAt, on (101) }, { strikeAt + 8192, off (101) } },
                                   strikeAt + 16384, size);

        // The first sample louder than 0.001 counts as the onset, so anything key 37 sounds would
        // fail the lower bound.
        const auto first = std::find_if (out.begin(), out.end(), [] (float x) { return std::abs (x) > 0.001f; });
        ASSERT_NE (first, out.end()) << "the strum never sounded";
        const auto onset = (int) (first - out.begin());
        EXPECT_GE (onset, strikeAt);
        EXPECT_LE (onset, latest) << "the strum sounded " << (onset - strikeAt) / rate << " s after its key";
    }
}

TEST_F (PlayNoteTest, ThreeStringShapes)
{
    p().guitarType = 2;
    // Guitar type 2 with mode 43 at key 101 moves the current string to 3. It plays note 74 on
    // strings 6, 5 and 4 (sounding 59, 64, 69), stepping 20 ms apart.
    playOn (43, 7, 101, 105);
    EXPECT_EQ (p().currentString, 3);

    const auto tones = log.startsOnLayer (0);
    ASSERT_EQ (tones.size(), 3u);
    const int strings[] = { 6, 5, 4 };
    const int sounding[] = { 59, 64, 69 };

    for (int k = 0; k < 3; ++k)
    {
        EXPECT_EQ (tones[(size_t) k].string, strings[k]);
        EXPECT_EQ (tones[(size_t) k].note, 74);
        EXPECT_EQ (tones[(size_t) k].sounding(), sounding[k]);
        EXPECT_FLOAT_EQ (tones[(size_t) k].startDelay, p().humanizeJitter + (float) k * 0.02f);
        EXPECT_FLOAT_EQ (tones[(size_t) k].timeOffset, 0.0f);
    }

    EXPECT_EQ (log.startsOnLayer (2).at (0).articulation, 4);

    p().guitarType = 3;
    // Type 3 at key 112 moves to string 1 and plays note 91. The voices step 4 ms apart, and the
    // partner uses articulation 2 instead of 4.
    playOn (43, 7, 112, 90);
    EXPECT_EQ (p().currentString, 1);
    EXPECT_EQ (log.startsOnLayer (0).at (0).note, 91);
    EXPECT_EQ (log.startsOnLayer (0).at (2).sounding(), 86);
    EXPECT_FLOAT_EQ (log.startsOnLayer (0).at (1).startDelay - log.startsOnLayer (0).at (0).startDelay, 0.004f);
    EXPECT_EQ (log.startsOnLayer (2).at (0).articulation, 2);

    // Keys 107 and 113 in this mode leave the log empty on every layer.
    for (int key : { 107, 113 })
    {
        playOn (43, 7, key, 90);
        EXPECT_TRUE (log.starts.empty()) << key;
    }
}
} // namespace
