#include "PerformanceTestSupport.h"
#include "RecordingInstrument.h"

#include "presets/FactoryPresets.h"

#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

namespace
{
using namespace taliq::test;

class KeySwitchTest : public PerformanceTest
{
protected:
    void SetUp() override
    {
        PerformanceTest::SetUp();
        prepare();
    }

    // The string of the layer-0 voice started for each played key since the log was cleared.
    std::vector<int> stringsOfPlayedNotes() const
    {
        std::vector<int> strings;

        for (const auto& s : log.startsOnLayer (0))
            strings.push_back (s.string);

        return strings;
    }
};

//==============================================================================
struct ModeKeyCase
{
    bool soLock;
    int guitarType, startMode, key;
    int mode;
    bool legatoHold;
};

TEST_F (KeySwitchTest, ModeKeysLockAndGuitarTypes)
{
    const ModeKeyCase cases[] = {
        { false, 2, 36, 37, 37, false }, { false, 2, 37, 36, 36, true },  { false, 2, 36, 38, 38, true },
        { false, 2, 36, 39, 39, false }, { false, 2, 36, 40, 40, false }, { false, 2, 36, 41, 41, true },
        { false, 2, 36, 42, 42, false }, { false, 2, 36, 43, 43, true },  { false, 2, 36, 44, 44, false },
        // "SoLock": only "Noise", "Solo" and "Solo M" are taken
        { true, 2, 44, 36, 44, false },  { true, 2, 44, 37, 44, false },  { true, 2, 44, 39, 44, false },
        { true, 2, 44, 41, 44, false },  { true, 2, 44, 42, 44, false },  { true, 2, 44, 40, 40, false },
        { true, 2, 44, 43, 43, true },   { true, 2, 40, 44, 44, false },
        // the acoustic and classical guitars play single lines only
        { false, 4, 43, 37, 44, false }, { false, 3, 44, 36, 43, true },  { false, 5, 44, 40, 43, false },
        { false, 3, 44, 42, 44, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << (c.soLock ? "locked " : "") << "type " << c.guitarType << " key " << c.key);
        *p().isSoLock = c.soLock;
        p().guitarType = c.guitarType;
        p().playMode = c.startMode;
        p().isLegatoHold = false;

        block ({ on (c.key) });
        EXPECT_EQ (p().playMode, c.mode);
        EXPECT_EQ (p().isLegatoHold, c.legatoHold);

        block ({ off (c.key) });
        EXPECT_FALSE (p().isLegatoHold);
    }
}

TEST_F (KeySwitchTest, ReleasingAModeKeyKeepsTheLegatoHoldOfThePedalAndOtherModeKeys)
{
    block ({ on (36), on (43) });
    block ({ off (36) });
    EXPECT_TRUE (p().isLegatoHold);
    block ({ off (43) });
    EXPECT_FALSE (p().isLegatoHold);

    block ({ cc (64, 127), on (38), off (38) });
    EXPECT_TRUE (p().isLegatoHold);
}

//==============================================================================
TEST_F (KeySwitchTest, AStringKeyAppliesToTheNextNoteOnly)
{
    p().playMode = 43;
    block ({ on (31), off (31) });
    EXPECT_EQ (p().stringKey, 31);

    play ({ on (60), off (60), on (66), off (66) });

    // 60 on string 5 ("S 5") at fret 3; 66 chosen by the hand there: string 4.
    EXPECT_EQ (stringsOfPlayedNotes(), (std::vector<int> { 5, 4 }));
    EXPECT_EQ (p().stringKey, 0);
}

TEST_F (KeySwitchTest, SForceKeepsTheStringForEveryNote)
{
    p().playMode = 43;
    play ({ on (23), on (35), off (35), on (50), off (50), off (23), on (52), off (52), on (55), off (55) });

    EXPECT_EQ (stringsOfPlayedNotes(), (std::vector<int> { 7, 7, 7 }));
    EXPECT_TRUE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 35);

    // S Force pressed alone ends it.
    play ({ on (23), off (23) });
    EXPECT_FALSE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 0);
}

TEST_F (KeySwitchTest, SForcePressedWhileAStringKeyIsHeldForcesIt)
{
    p().playMode = 43;
    play ({ on (33), on (23), off (23), off (33) });
    EXPECT_TRUE (p().isStringForced);
    EXPECT_EQ (p().stringKey, 33);
}

TEST_F (KeySwitchTest, AutoPickKeyForcesTheStrokeUntilReleased)
{
    p().playMode = 43;

    auto articulations = [this]
    {
        std::vector<int> result;

        for (const auto& s : log.startsOnLayer (0))
            result.push_back (s.articulation);

        return result;
    };

    // Notes 10 ms apart would alternate; a hard press of "Auto P" makes them all down-strokes.
    play ({ on (34, 100) });
    play ({ on (60), off (60), on (62), off (62), on (64), off (64) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 0, 0, 0 }));

    log.clear();
    play ({ off (34), on (34, 63) });
    play ({ on (60), off (60), on (62), off (62) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 10, 10 }));

    // Released: alternate picking again, a fresh down-stroke after a pause, then up.
    log.clear();
    play ({ off (34) });
    nowMs += 1000;
    play ({ on (60), off (60), on (62), off (62) }, 10);
    EXPECT_EQ (articulations(), (std::vector<int> { 0, 10 }));
}

TEST_F (KeySwitchTest, NoiseOffAndSlideKeysFollowTheirKeys)
{
    block ({ on (25), on (22, 90) });
    EXPECT_TRUE (p().isNoiseOffHeld);
    EXPECT_TRUE (p().isSlideKeyHeld);

    block ({ off (25), off (22) });
    EXPECT_FALSE (p().isNoiseOffHeld);
    EXPECT_FALSE (p().isSlideKeyHeld);
    EXPECT_FALSE (p().isSlideActive);
}

//==============================================================================
// With key 43 held, a second note joins the first as a hammer-on, and letting it go pulls off
// to the note still held.
TEST_F (KeySwitchTest, LegatoHoldHammersOnAndPullsOff)
{
    p().playMode = 43;
    p().currentFret = 1;   // 60 and 62 both on string 5
    *p().humanizerOffSet = 0.0f;
    *p().isAutoUnisonBend = false;

    play ({ on (43), on (60, 100) });
    ASSERT_EQ (log.startsOnLayer (0).size(), 1u);
    EXPECT_EQ (p().legatoDirection, 0);

    log.clear();
    play ({ on (62, 100) });
    EXPECT_EQ (p().legatoDirection, 1);

    const auto hammer = log.startsOnLayer (2);
    ASSERT_EQ (hammer.size(), 1u);
    EXPECT_EQ (hammer[0].note, 62);
    EXPECT_EQ (hammer[0].string, 5);
    EXPECT_FLOAT_EQ (hammer[0].velocity, 100.0f / 127.0f * 0.6f);
    EXPECT_FLOAT_EQ (hammer[0].attackTime, 0.007f);
    EXPECT_FLOAT_EQ (hammer[0].releaseTime, 0.006f);
    EXPECT_FLOAT_EQ (hammer[0].startOffset, p().legatoSampleOffSetH->get());
    EXPECT_EQ (log.startsOnLayer (0)[0].articulation, 0);
    EXPECT_TRUE (p().isHammerOnSounding);

    log.clear();
    play ({ off (62) });
    EXPECT_EQ (p().legatoDirection, -1);

    const auto pull = log.startsOnLayer (2);
    ASSERT_EQ (pull.size(), 1u);
    EXPECT_EQ (pull[0].note, 60);
    EXPECT_FLOAT_EQ (pull[0].velocity, 100.0f / 127.0f * 0.8f);
    EXPECT_FLOAT_EQ (pull[0].startOffset, p().legatoSampleOffSetP->get());
    EXPECT_TRUE (p().isPullOffSounding);
    EXPECT_FALSE (log.stopsOf (62).empty());
}

TEST_F (KeySwitchTest, WithoutALegatoHoldEveryNoteIsPicked)
{
    p().playMode = 43;
    *p().isAutoUnisonBend = false;
    play ({ on (60), on (62) });
    EXPECT_EQ (p().legatoDirection, 0);
    EXPECT_FLOAT_EQ (log.startsOnLayer (2).back().velocity, 100.0f / 127.0f);
}
//==============================================================================
// SoLock belongs to the instrument: however it is turned on, a power-chord mode in force gives way
// to "Solo" at the next block, with no window open. Only the window's refresh once applied it, so
// a render, an offline export or a host with the window closed stayed in "PC", which sounds
// nothing above key 69.
TEST_F (KeySwitchTest, SoLockTurnedOnWithNoWindowPlaysAPowerChordModeAsSolo)
{
    struct Case
    {
        const char* how;
        int mode;
        std::function<void (TaliqAudioProcessor&)> turnOn;
    };

    const Case cases[] = {
        { "the host's automation, from PC", 36, [] (TaliqAudioProcessor& p) { p.isSoLock->setValueNotifyingHost (1.0f); } },
        { "the host's automation, from PC M", 37, [] (TaliqAudioProcessor& p) { p.isSoLock->setValueNotifyingHost (1.0f); } },
        { "a restored project, from PC 4", 41,
          [] (TaliqAudioProcessor& p)
          {
              TaliqAudioProcessor locked;
              *locked.isSoLock = true;
              juce::MemoryBlock state;
              locked.getStateInformation (state);
              p.setStateInformation (state.getData(), (int) state.getSize());
          } },
        { "a main preset that stores it, from PC 5", 38,
          [] (TaliqAudioProcessor& p) { ASSERT_TRUE (taliq::presets::applyFactoryMainPreset (p, "PD_Crying Guitar.taliq")); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.how);
        *p().isSoLock = false;
        p().playMode = c.mode;
        block();
        ASSERT_EQ (p().playMode, c.mode) << "the mode stands while SoLock is off";

        c.turnOn (p());
        ASSERT_TRUE (p().isSoLock->get());

        // A restore or a preset may set another voice count, whose new voices record nothing.
        recordGridInto (p(), log);
        log.clear();
        play ({ on (72), off (72), on (76), off (76) });

        EXPECT_EQ (p().playMode, 43);
        EXPECT_EQ (log.startsOnLayer (0).size(), 2u) << "72 and 76 sound as single notes";
    }
}

// Turned on, SoLock lets "Noise", "Solo" and "Solo M" stand; with the lock off nothing changes.
TEST_F (KeySwitchTest, SoLockLeavesTheModesItTakes)
{
    for (const int mode : { 40, 43, 44 })
    {
        *p().isSoLock = true;
        p().playMode = mode;
        block();
        EXPECT_EQ (p().playMode, mode);
    }

    *p().isSoLock = false;
    p().playMode = 37;
    block();
    EXPECT_EQ (p().playMode, 37);
}

//==============================================================================
// What a switch key or the pedal holds while down, named where it is still set.
std::string latchesLeftSet (const TaliqAudioProcessor& p)
{
    std::string set;
    const auto name = [&set] (bool isSet, const char* what) { if (isSet) set += std::string (set.empty() ? "" : ", ") + what; };

    name (p.isSlideKeyHeld, "Slide");
    name (p.isStringForceKeyHeld, "S Force");
    name (p.isStringKeyHeld, "a string key");
    name (p.isNoiseOffHeld, "NS Off");
    name (p.pickDirectionKey != 0, "Auto P");
    name (p.isLegatoHold, "the legato hold");
    name (p.isChordForceKeyHeld, "chord mode's S Force");
    name (p.isChordPositionKeyHeld, "a chord position key");
    name (p.isUnisonBendActive, "a unison bend");
    name (p.isSlideActive, "a slide");
    return set;
}

// A switch key or the pedal pressed in normal mode and let go while chord mode is on: once chord
// mode ends, the notes play as they do where it was let go before chord mode came, and nothing it
// held is left set. Releases in chord mode went to the chord keys' handler, which knows none of
// normal mode's latches, and leaving chord mode cleared none: every later note slid from the one
// before, no release noise played again, and the legato hold silenced the note under the next.
class ChordModeLatches : public ::testing::Test
{
protected:
    ScopedTempHome home;
};

TEST_F (ChordModeLatches, AKeyLetGoInChordModeLeavesNothingItHeld)
{
    using namespace taliq::test;
    constexpr double rate = 44100.0;
    constexpr int songEnd = (int) (2.4 * rate), compareFrom = (int) (0.9 * rate);

    struct Case
    {
        const char* what;
        juce::MidiMessage press, release;
    };

    const Case cases[] = {
        { "Slide (22)", on (22), off (22) },
        { "S Force (23)", on (23), off (23) },
        { "S 7 (35)", on (35), off (35) },
        { "S 5 (31)", on (31), off (31) },
        { "NS Off (25)", on (25), off (25) },
        { "Auto P (34), soft", on (34, 40), off (34) },
        { "PC (36), a legato mode key", on (36), off (36) },
        { "Solo (43), a legato mode key", on (43), off (43) },
        { "the pedal", cc (64, 127), cc (64, 0) },
    };

    // Chord mode on at 0.2 s and off at 0.4 s; then two notes that overlap (a slide or a hammer-on
    // where a latch holds), a release (its noise), a string key and S Force tapped, and a high note.
    const auto song = [] (const Case& c, double releasedAt)
    {
        return songAtSamples ({ { 0.1, c.press }, { 0.2, on (19, 40) }, { 0.25, off (19) }, { releasedAt, c.release },
                                { 0.4, on (19, 100) }, { 0.45, off (19) }, { 1.0, on (60) }, { 1.3, on (67) }, { 1.5, off (67) },
                                { 1.7, off (60) }, { 1.8, on (35) }, { 1.82, off (35) }, { 1.84, on (23) }, { 1.86, off (23) },
                                { 1.9, on (80) }, { 2.1, off (80) } });
    };

    for (const int size : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));
            RecordingInstrument inChordMode (size), beforeIt (size);

            // Every key and the pedal are up by then, and nothing they held may be left set. From
            // there both draw the same humanizing: a release noise played or not before it draws
            // numbers of its own.
            const auto fromCompare = [size] (RecordingInstrument& instrument)
            {
                return [&instrument, size] (int start)
                {
                    if (isFirstBlockFrom (start, compareFrom, size))
                    {
                        EXPECT_EQ (latchesLeftSet (instrument.p), "") << "once chord mode has ended";
                        instrument.log.clear();
                        instrument.p.humanizeRandom.setSeed (99);
                    }
                };
            };

            playSong (inChordMode.p, song (c, 0.3), songEnd, size, {}, fromCompare (inChordMode));
            playSong (beforeIt.p, song (c, 0.15), songEnd, size, {}, fromCompare (beforeIt));

            EXPECT_EQ (latchesLeftSet (inChordMode.p), "");
            expectSameVoices (inChordMode.log, beforeIt.log, "after chord mode");
        }
}

// Keys and the pedal pressed and let go at random, chord mode switched on and off among them, then
// every key and the pedal let go: no latch is left set, whatever mode each came and went in.
TEST_F (ChordModeLatches, RandomKeysThroughChordModeLeaveNoLatchOnceAllAreUp)
{
    using namespace taliq::test;
    // 71 with 72, and 74 with 77, struck together in "Solo" start a unison bend.
    static constexpr int keys[] = { 22, 23, 24, 25, 26, 27, 28, 29, 31, 33, 34, 35, 36, 38, 41, 43, 60, 64, 71, 72, 74, 77 };
    int runsWithABend = 0;

    for (int run = 0; run < 100; ++run)
    {
        SCOPED_TRACE ("run " + std::to_string (run));
        TaliqAudioProcessor p;
        p.startupPresetPending = false;
        p.prepareToPlay (44100.0, 64);
        juce::Random random (run);
        juce::AudioBuffer<float> audio (2, 64);
        bool held[128] = {}, pedal = false;

        bool bent = false;

        const auto playBlock = [&] (const juce::MidiBuffer& midi)
        {
            auto copy = midi;
            p.processBlock (audio, copy);
            bent = bent || p.isUnisonBendActive;
        };

        for (int b = 0; b < 40; ++b)
        {
            juce::MidiBuffer midi;

            for (int e = 0, events = random.nextInt (4); e < events; ++e)
            {
                const int pick = random.nextInt ((int) std::size (keys) + 2);

                if (pick == (int) std::size (keys))
                {
                    pedal = ! pedal;
                    midi.addEvent (cc (64, pedal ? 127 : 0), e);
                }
                else if (pick > (int) std::size (keys))
                {
                    midi.addEvent (on (19, random.nextBool() ? 40 : 100), e);
                    midi.addEvent (off (19), e);
                }
                else
                {
                    const int key = keys[pick];
                    midi.addEvent (held[key] ? off (key) : on (key, 20 + random.nextInt (100)), e);
                    held[key] = ! held[key];
                }
            }

            playBlock (midi);
        }

        juce::MidiBuffer letGo;

        for (int key = 0; key < 128; ++key)
            if (held[key])
                letGo.addEvent (off (key), 0);

        letGo.addEvent (cc (64, 0), 0);
        playBlock (letGo);

        EXPECT_EQ (latchesLeftSet (p), "");
        runsWithABend += bent ? 1 : 0;
    }

    EXPECT_GT (runsWithABend, 0) << "no run started a unison bend";
}

// What a played key starts ends when its keys are let go, in whichever mode that comes: chord mode
// switched on and off again among the notes (no chord key struck there) leaves the notes after it
// playing as the same notes without it, and nothing of normal mode sounds while chord mode is on.
// A unison bend let go in chord mode once stayed in force: every later note went to the bent
// string, those below its open note were lost, until a played key was let go in normal mode. A
// slide under way as chord mode began stepped on there, stopping the chord's strings at each step.
TEST_F (ChordModeLatches, WhatAPlayedKeyStartedEndsWithItAcrossChordMode)
{
    using namespace taliq::test;
    constexpr double rate = 44100.0;
    constexpr int songEnd = (int) (2.0 * rate), compareFrom = (int) (0.9 * rate);

    struct Case
    {
        const char* what;
        std::vector<TimedEvent> notes, chordModeOnAndOff;
        bool startsABend;
    };

    const std::vector<TimedEvent> solo { { 0.0, on (43) }, { 0.02, off (43) } };

    // 74 and 77 struck together in "Solo" bend 74 up towards 77; after it 60, then 48, which lies
    // below the open note of the string the bend is on.
    const auto bend = with (solo, { { 0.1, on (74) }, { 0.1, on (77) }, { 0.5, off (74) }, { 0.5, off (77) }, { 1.0, on (60) },
                                    { 1.3, off (60) }, { 1.4, on (48) }, { 1.7, off (48) } });

    const Case cases[] = {
        { "a unison bend let go at the tick of key 19, written after its note-offs", bend,
          { { 0.5, on (19, 40) }, { 0.55, off (19) }, { 0.7, on (19, 100) }, { 0.75, off (19) } }, true },
        { "a unison bend let go after key 19", bend,
          { { 0.3, on (19, 40) }, { 0.35, off (19) }, { 0.7, on (19, 100) }, { 0.75, off (19) } }, true },
        { "a unison bend held through chord mode and let go after it", bend,
          { { 0.2, on (19, 40) }, { 0.25, off (19) }, { 0.3, on (19, 100) }, { 0.35, off (19) } }, true },
        { "a slow slide under way as chord mode begins, its target held: 72 after it slides from 67",
          with (solo, { { 0.05, on (22) }, { 0.1, on (60) }, { 0.2, on (67, 20) }, { 1.0, on (72) }, { 1.4, off (72) }, { 1.5, off (67) },
                        { 1.6, off (60) }, { 1.7, off (22) } }),
          { { 0.3, on (19, 40) }, { 0.35, off (19) }, { 0.4, on (19, 100) }, { 0.45, off (19) } }, false },
        { "a hammer-on held for legato, both keys let go in chord mode",
          { { 0.0, on (43) }, { 0.1, on (60) }, { 0.2, on (62) }, { 0.6, off (43) }, { 1.0, on (64) }, { 1.1, on (67) }, { 1.3, off (67) },
            { 1.5, off (64) } },
          { { 0.3, on (19, 40) }, { 0.35, off (19) }, { 0.4, off (62) }, { 0.45, off (60) }, { 0.5, on (19, 100) }, { 0.55, off (19) } },
          false },
    };

    for (const int size : { 64, 512, 2048 })
        for (const auto& c : cases)
        {
            SCOPED_TRACE (std::string (c.what) + ", blocks of " + std::to_string (size));

            // Without the round trip the legato pair is let go where chord mode would have been.
            auto withoutIt = c.notes;

            for (const auto& e : c.chordModeOnAndOff)
                if (e.message.getNoteNumber() != 19)
                    withoutIt.push_back (e);

            RecordingInstrument roundTrip (size), twin (size);
            bool bent = false;
            std::string latchesWithout;

            playSong (twin.p, songAtSamples (withoutIt, rate), songEnd, size,
                      [&bent] (TaliqAudioProcessor& p) { bent = bent || p.isUnisonBendActive; },
                      [&] (int start)
                      {
                          if (isFirstBlockFrom (start, compareFrom, size))
                          {
                              latchesWithout = latchesLeftSet (twin.p);
                              twin.log.clear();
                              twin.p.humanizeRandom.setSeed (99);
                          }
                      });

            ASSERT_EQ (bent, c.startsABend);

            auto song = c.notes;
            song.insert (song.end(), c.chordModeOnAndOff.begin(), c.chordModeOnAndOff.end());
            size_t startsBefore = 0;
            bool wasChordMode = false;
            int startsInChordMode = 0;

            playSong (roundTrip.p, songAtSamples (song, rate), songEnd, size,
                      [&] (TaliqAudioProcessor&)
                      {
                          // The engines step at a block's start: those of the block chord mode
                          // begins in step in normal mode.
                          if (wasChordMode)
                              startsInChordMode += (int) (roundTrip.log.starts.size() - startsBefore);
                      },
                      [&] (int start)
                      {
                          if (isFirstBlockFrom (start, compareFrom, size))
                          {
                              EXPECT_EQ (latchesLeftSet (roundTrip.p), latchesWithout) << "once chord mode has ended";
                              roundTrip.log.clear();
                              roundTrip.p.humanizeRandom.setSeed (99);
                          }

                          startsBefore = roundTrip.log.starts.size();
                          wasChordMode = roundTrip.p.isChordMode;
                      });

            expectSameVoices (roundTrip.log, twin.log, "after chord mode");
            EXPECT_EQ (startsInChordMode, 0) << "normal mode's notes sounded in chord mode";
        }
}
} // namespace
