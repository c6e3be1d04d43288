#include "PerformanceTestSupport.h"
#include "SeededInstrumentTest.h"
#include "SignalAnalysis.h"

#include <cmath>

namespace
{
using namespace taliq::test;

class SlideBendTest : public PerformanceTest
{
protected:
    void startBend (int interval)
    {
        p().isUnisonBendActive = true;
        p().unisonBendInterval = interval;
        p().unisonBendSampleCount = 0;
        p().settingsVoice.unisonBendRatio = 1.0;
    }

    // A slide already started by a played note: the engine takes it from its first block.
    void startSlide (int mode, int fromString, int fromNote, int toNote, float velocity)
    {
        p().playMode = mode;
        p().isSlideKeyHeld = true;
        p().isSlideActive = true;
        p().slideSampleCount = 0;
        p().previousString = fromString;
        p().previousNote = fromNote;
        p().lastNote = toNote;
        p().isNoteHeld[toNote] = true;
        p().heldNoteCount = 1;
        p().lastVelocity = velocity;
        p().slideVelocity = velocity;
        p().slideStartOffset = 0.0f;
    }

    // Plays "Slide", then the first note, then the target, each in a block of its own.
    void slideByKeys (int fromNote, int toNote, int velocity, int blockSize)
    {
        p().playMode = 43;
        p().currentFret = 0;
        p().positionShift = 0;
        play ({ on (22), on (fromNote, velocity), on (toNote, velocity) }, 100, blockSize);
    }

    static double bendRatio (double semitones) { return std::pow (2.0, semitones / 12.0); }
};

//==============================================================================
struct BendTiming
{
    double rate;
    int blockSize, blocksPerStep;
};

TEST_F (SlideBendTest, UnisonBendStepsEveryFewBlocks)
{
    const BendTiming cases[] = {
        { 48000.0, 480, 2 },    // 100 x 0.03 (single precision) lies just below 3
        { 44100.0, 512, 2 },    // 2.58
        { 44100.0, 64, 20 },
        { 48000.0, 4096, 1 },
        { 96000.0, 1024, 2 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.blockSize << " samples");
        prepare (c.rate, c.blockSize);
        startBend (1);

        for (int b = 1; b <= 12 * c.blocksPerStep; ++b)
        {
            block ({}, c.blockSize);

            const int steps = juce::jmin (10, b / c.blocksPerStep);
            ASSERT_EQ (p().unisonBendStep, steps) << "block " << b;

            const double expected = steps == 0 ? 1.0 : bendRatio (0.2 * (steps - 1) - 1.0);
            ASSERT_NEAR (p().settingsVoice.unisonBendRatio, expected, 1.0e-12) << "block " << b;
        }

        EXPECT_TRUE (p().isUnisonBendActive);   // only a note-off ends it
    }
}

TEST_F (SlideBendTest, UnisonBendCurvesByInterval)
{
    struct Curve { int interval; double first, last; };
    const Curve curves[] = { { 1, -1.0, 0.8 }, { 3, -2.0, -0.2 }, { 4, -1.0, -0.1 } };

    prepare (48000.0, 4096);

    for (const auto& c : curves)
    {
        SCOPED_TRACE (c.interval);
        startBend (c.interval);
        block ({}, 4096);
        EXPECT_NEAR (p().settingsVoice.unisonBendRatio, bendRatio (c.first), 1.0e-12);

        for (int b = 0; b < 15; ++b)
            block ({}, 4096);

        EXPECT_NEAR (p().settingsVoice.unisonBendRatio, bendRatio (c.last), 1.0e-12);
    }
}

TEST_F (SlideBendTest, UnisonBendKeepsSteppingWhenBlockSizesChange)
{
    prepare (48000.0, 512);
    startBend (1);
    const int sizes[] = { 512, 480, 333, 1024, 480 };

    for (int b = 0; b < 40; ++b)
    {
        const int before = p().unisonBendStep;
        block ({}, sizes[b % 5]);
        ASSERT_LE (p().unisonBendStep - before, 1);
    }

    EXPECT_EQ (p().unisonBendStep, 10);
}

TEST_F (SlideBendTest, EmptyAndSilencedBlocksSkipTheEngines)
{
    prepare (48000.0, 480);
    startBend (1);
    startSlide (43, 5, 60, 64, 110.0f);

    block ({}, 0);
    EXPECT_EQ (p().unisonBendSampleCount, 0);
    EXPECT_EQ (p().slideSampleCount, 0);
    EXPECT_TRUE (log.starts.empty());

    // A silenced block steps no engine, yet takes its keys: a key struck in it once went
    // uncounted, as the block ended at the engines before its events.
    p().voicesRebuilding = true;
    block ({ on (70) }, 480);
    EXPECT_TRUE (p().isNoteHeld[70]);
    EXPECT_EQ (p().slideSampleCount, 0);
    p().voicesRebuilding = false;
}

//==============================================================================
TEST_F (SlideBendTest, TwoKeysStruckTogetherInSoloStartAUnisonBend)
{
    prepare();
    p().playMode = 43;

    const auto midi = block ({ on (71, 90), on (72, 90), cc (11, 40) });

    EXPECT_TRUE (p().isUnisonBendActive);
    EXPECT_EQ (p().unisonBendInterval, 1);
    EXPECT_EQ (p().unisonLowNote, 71);
    EXPECT_EQ (p().unisonHighNote, 72);

    // The events after the one that started the bend act, and the block renders the new notes.
    EXPECT_EQ (p().expressionValue, 40);
    EXPECT_EQ (midi.getNumEvents(), 3);
    EXPECT_GT (log.activeRenders, 0);

    const auto tones = log.startsOnLayer (0);
    ASSERT_EQ (tones.size(), 3u);
    EXPECT_EQ (tones[0].note, 71);   // played on its own before the second key came
    EXPECT_EQ (tones[1].note, 72);
    EXPECT_EQ (tones[1].string, 2);
    EXPECT_FLOAT_EQ (tones[1].velocity, 100.0f / 127.0f);
    EXPECT_FALSE (tones[1].unisonBent);
    EXPECT_EQ (tones[2].note, 71);
    EXPECT_EQ (tones[2].string, 3);
    EXPECT_FLOAT_EQ (tones[2].velocity, 90.0f / 127.0f);
    EXPECT_TRUE (tones[2].unisonBent);
    EXPECT_EQ (p().stringNoteTable[3][71], 70);

    // The first 71 is cut on its own string, without a tail.
    bool cut = false;

    for (const auto& s : log.stopsOf (71))
        if (s.slot == 2 && s.layer == 0)
            cut = ! s.allowTailOff;

    EXPECT_TRUE (cut);

    // The next note-off of a played key ends the bend.
    block();
    block();
    EXPECT_GT (p().unisonBendStep, 0);
    nowMs += 500;
    block ({ off (72) });
    EXPECT_FALSE (p().isUnisonBendActive);
}

TEST_F (SlideBendTest, NoBendForOtherIntervalsLateKeysOrOtherModes)
{
    prepare();

    struct Case { const char* name; int mode; int first, second; uint64_t msApart; };
    const Case cases[] = {
        { "a whole tone", 43, 69, 71, 0 },
        { "30 ms apart", 43, 71, 72, 30 },
        { "Solo M", 44, 71, 72, 0 },
        { "too low on the neck", 43, 60, 61, 0 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().playMode = c.mode;
        p().currentFret = 0;
        log.clear();

        block ({ on (c.first) });
        nowMs += c.msApart;
        block ({ on (c.second) });

        EXPECT_FALSE (p().isUnisonBendActive);
        EXPECT_EQ (log.startsOnLayer (0).size(), 2u);

        nowMs += 1000;
        block ({ on (21), off (21) });
    }
}

// The stamps are 32-bit millisecond counts: two keys struck just either side of the counter's
// wrap are as close together as anywhere else.
TEST_F (SlideBendTest, KeysStruckTogetherAcrossTheCounterWrapStartAUnisonBend)
{
    prepare();

    struct Case { const char* name; uint64_t firstAt, msApart; bool bends; };
    const Case cases[] = {
        { "19 ms apart", 1000000, 19, true },
        { "20 ms apart", 1000000, 20, false },
        { "19 ms apart across the wrap", 0x100000000ull - 10, 19, true },
        { "20 ms apart across the wrap", 0x100000000ull - 10, 20, false },
        { "first stamped at the last count", 0x1ffffffffull, 1, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        p().playMode = 43;
        p().currentFret = 0;
        p().isUnisonBendActive = false;

        nowMs = c.firstAt;
        block ({ on (71) });
        nowMs += c.msApart;
        block ({ on (72) });
        EXPECT_EQ (p().isUnisonBendActive, c.bends);

        nowMs += 1000;
        block ({ off (71), off (72) });
        block ({ on (21), off (21) });
    }
}

//==============================================================================
struct SlideTiming
{
    double rate;
    int blockSize, velocity, blocksPerStep;
};

TEST_F (SlideBendTest, SlideStepsBySpeedAndBlockSize)
{
    const SlideTiming cases[] = {
        { 48000.0, 480, 110, 1 },
        { 48000.0, 480, 1, 10 },
        { 44100.0, 512, 110, 1 },   // 0.86 is raised to one block
        { 44100.0, 512, 1, 9 },     // 8.54
        { 44100.0, 512, 55, 5 },    // 0.055 s: 4.74
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << c.rate << " Hz, " << c.blockSize << " samples, velocity " << c.velocity);
        prepare (c.rate, c.blockSize);
        slideByKeys (60, 64, c.velocity, c.blockSize);
        ASSERT_TRUE (p().isSlideActive);
        ASSERT_TRUE (log.startsOnLayer (0).size() == 1u);   // the target is not picked

        log.clear();
        std::vector<int> stepBlocks;

        for (int b = 1; b <= 5 * c.blocksPerStep; ++b)
        {
            const auto startsBefore = log.starts.size();
            block ({}, c.blockSize);

            if (log.starts.size() > startsBefore)
                stepBlocks.push_back (b);
        }

        const int k = c.blocksPerStep;
        EXPECT_EQ (stepBlocks, (std::vector<int> { k, 2 * k, 3 * k, 4 * k }));

        const auto steps = log.startsOnLayer (2);
        ASSERT_EQ (steps.size(), 4u);
        const float releases[] = { 0.006f, 0.006f, 0.006f, 0.02f };

        for (int i = 0; i < 4; ++i)
        {
            const auto& s = steps[(size_t) i];
            EXPECT_EQ (s.note, 61 + i);
            EXPECT_EQ (s.string, 5);
            EXPECT_FLOAT_EQ (s.releaseTime, releases[i]);
            EXPECT_FLOAT_EQ (s.startOffset, 0.5f * (float) (i + 1));
            EXPECT_FLOAT_EQ (s.attackTime, 0.007f);
            EXPECT_FLOAT_EQ (s.timeOffset, 0.1f);
            EXPECT_FLOAT_EQ (s.velocity, (float) juce::jmin (c.velocity, 110) / 127.0f);
            EXPECT_EQ (s.articulation, 1);
            EXPECT_EQ (s.noteShape, 1);
        }

        EXPECT_FALSE (p().isSlideActive);
        EXPECT_EQ (p().currentFret, 7);

        nowMs += 1000;
        block ({ on (21), off (21), off (22) }, c.blockSize);
    }
}

TEST_F (SlideBendTest, SlideReachesItsTargetWhenBlockSizesChange)
{
    prepare (48000.0, 480);
    slideByKeys (60, 64, 1, 480);
    log.clear();
    const int sizes[] = { 480, 512, 441, 64, 2048 };

    for (int b = 0; b < 80 && p().isSlideActive; ++b)
        block ({}, sizes[b % 5]);

    EXPECT_FALSE (p().isSlideActive);
    EXPECT_EQ (log.startsOnLayer (2).size(), 4u);
}

// The slide stops where it is as its target is let go, not at its next step, which a change of
// block size could put off for ever.
TEST_F (SlideBendTest, ReleasingTheTargetStopsTheSlideWhereItIs)
{
    prepare (48000.0, 480);
    slideByKeys (60, 64, 110, 480);
    log.clear();

    block ({}, 480);                 // 61
    block ({ off (64) }, 480);       // 62, then the key is let go
    EXPECT_FALSE (p().isSlideActive);
    EXPECT_FALSE (log.stopsOf (62).empty());
    block ({}, 480);

    std::vector<int> notes;
    for (const auto& s : log.startsOnLayer (2))
        notes.push_back (s.note);

    EXPECT_EQ (notes, (std::vector<int> { 61, 62 }));
}

TEST_F (SlideBendTest, ReleasingTheSlideKeyStopsTheSlideAtOnce)
{
    prepare (48000.0, 480);
    slideByKeys (60, 64, 1, 480);
    block ({ off (22) }, 480);
    EXPECT_FALSE (p().isSlideActive);
    EXPECT_FALSE (p().isSlideKeyHeld);
}

TEST_F (SlideBendTest, TheEventsAfterASlideStartAct)
{
    prepare (48000.0, 480);
    p().playMode = 43;
    play ({ on (22), on (60) }, 100, 480);
    nowMs += 100;
    const auto midi = block ({ on (64), cc (11, 30) }, 480);
    EXPECT_TRUE (p().isSlideActive);
    EXPECT_EQ (p().expressionValue, 30);
    EXPECT_EQ (midi.getNumEvents(), 2);
}

TEST_F (SlideBendTest, ASlideFromNoteZeroStartsAt47)
{
    prepare (48000.0, 480);
    startSlide (43, 7, 0, 50, 110.0f);
    block ({}, 480);
    ASSERT_EQ (log.startsOnLayer (2).size(), 1u);
    EXPECT_EQ (log.startsOnLayer (2)[0].note, 48);
    EXPECT_EQ (p().slideInterval, 3);
}

TEST_F (SlideBendTest, StepsOffTheStringAreSilentButCount)
{
    prepare (48000.0, 480);
    startSlide (43, 1, 60, 62, 110.0f);
    block ({}, 480);
    block ({}, 480);
    EXPECT_TRUE (log.startsOnLayer (2).empty());
    EXPECT_EQ (p().slideStepCount, 2);
    EXPECT_FALSE (p().isSlideActive);
}

struct SlideVoicing
{
    int mode, string;
    std::vector<int> strings, offsets;
    int articulation, shape;
};

TEST_F (SlideBendTest, SlideStepsSoundTheModesVoicing)
{
    const SlideVoicing cases[] = {
        { 36, 6, { 6, 5, 4 }, { 0, 7, 12 }, 1, 8 },
        { 37, 6, { 6, 5, 4 }, { 0, 7, 12 }, 2, 8 },
        { 38, 5, { 5, 4 }, { 0, 7 }, 1, 5 },
        { 39, 4, { 4 }, { 0 }, 2, 5 },       // partners only on strings 5 to 7
        { 41, 7, { 6, 5 }, { 7, 12 }, 1, 4 },
        { 42, 3, {}, {}, 2, 4 },
        { 44, 6, { 6 }, { 0 }, 2, 1 },
        { 40, 6, {}, {}, 0, 0 },
    };

    prepare (48000.0, 480);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (testing::Message() << "mode " << c.mode << " string " << c.string);
        const int from = TaliqAudioProcessor::openNoteOfString (c.string) + 3;
        startSlide (c.mode, c.string, from, from + 1, 110.0f);
        log.clear();
        block ({}, 480);

        const auto steps = log.startsOnLayer (2);
        ASSERT_EQ (steps.size(), c.strings.size());

        for (size_t i = 0; i < steps.size(); ++i)
        {
            EXPECT_EQ (steps[i].string, c.strings[i]);
            EXPECT_EQ (steps[i].note, from + 1);
            EXPECT_EQ (steps[i].noteOffset, c.offsets[i]);
            EXPECT_EQ (steps[i].articulation, c.articulation);
            EXPECT_EQ (steps[i].noteShape, c.shape);
            EXPECT_EQ (p().stringNoteTable[c.strings[i]][from + 1], from + 1 + c.offsets[i]);
        }

        EXPECT_FALSE (p().isSlideActive);
        p().isNoteHeld[from + 1] = false;
    }
}

//==============================================================================
struct PickingCase
{
    const char* name;
    float apTempo;
    int apNote;
    float hostTempo;
    std::vector<uint64_t> gapsMs;
    std::vector<bool> downStrokes;
};

TEST_F (SlideBendTest, AlternatePickingByTheGapBetweenNotes)
{
    const PickingCase cases[] = {
        { "1/16 at 121: 125 ms", 121.0f, 10, 120.0f,
          { 5000, 100, 100, 130, 100, 125, 126 }, { true, false, true, true, false, true, true } },
        { "the host's tempo", 0.0f, 10, 121.0f,
          { 5000, 100, 100, 130, 100, 125, 126 }, { true, false, true, true, false, true, true } },
        { "1/2 at 121: 1000 ms", 121.0f, 1, 120.0f, { 5000, 999, 1001 }, { true, false, true } },
        { "1/32 T: 24 per bar", 121.0f, 11, 120.0f, { 5000, 83, 84 }, { true, false, true } },
        { "a chosen tempo of 1 alternates every note", 1.0f, 10, 120.0f, { 5000, 126, 60000 }, { false, true, false } },
        { "a host tempo of 1 counts as 120", 0.0f, 10, 1.0f, { 5000, 126, 127 }, { true, false, true } },
        { "a host tempo below 1 counts as 120", 0.0f, 10, 0.5f, { 5000, 126, 127 }, { true, false, true } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        *p().apTempo = c.apTempo;
        *p().apNote = c.apNote;
        p().bpm = c.hostTempo;
        p().pickDirectionKey = 0;
        p().isDownStroke = true;

        for (size_t i = 0; i < c.gapsMs.size(); ++i)
        {
            p().eventTimeMs += (double) c.gapsMs[i];
            p().decideStrokeDirection();
            EXPECT_EQ (p().isDownStroke, c.downStrokes[i]) << "note " << i;
        }
    }
}

// The first picked note follows no note, however soon after the start of the audio it comes: a
// down-stroke, with the run alternating from there.
TEST_F (SlideBendTest, TheFirstNoteIsADownStrokeHoweverSoonItComes)
{
    *p().apTempo = 121.0f;
    *p().apNote = 10;   // 1/16: 125 ms
    p().pickDirectionKey = 0;
    p().isDownStroke = true;

    for (const auto& [gapMs, down] : { std::pair { 12.0, true }, std::pair { 100.0, false }, std::pair { 100.0, true } })
    {
        p().eventTimeMs += gapMs;
        p().decideStrokeDirection();
        EXPECT_EQ (p().isDownStroke, down) << "at " << p().eventTimeMs << " ms";
    }
}

TEST_F (SlideBendTest, AForcedStrokeLeavesTheTimeStampsAlone)
{
    p().lastNoteOnTimeMs = 7;
    p().pickDirectionKey = 2;
    p().decideStrokeDirection();
    EXPECT_FALSE (p().isDownStroke);
    EXPECT_EQ (p().lastNoteOnTimeMs, 7u);

    p().pickDirectionKey = 1;
    p().decideStrokeDirection();
    EXPECT_TRUE (p().isDownStroke);
    EXPECT_EQ (p().lastNoteOnTimeMs, 7u);
}

//==============================================================================
// Slides played as songs through real voices, each event at its own sample, at several block sizes.
class SlideEndTest : public SeededInstrumentTest
{
protected:
    static constexpr double rate = 44100.0;

    static int at (double seconds) { return (int) std::lround (seconds * rate); }

    // Layers 0 to 3 (the strings, not the release noise) hold no key above this note.
    static int highestHeldNote (TaliqAudioProcessor& p)
    {
        int highest = -1;

        for (int layer = 0; layer <= 3; ++layer)
            for (int slot = 1; slot < TaliqAudioProcessor::numStringSlots; ++slot)
            {
                auto& synth = p.stringSynths[layer][slot];

                for (int i = 0; i < synth.getNumVoices(); ++i)
                    if (auto* voice = synth.getVoice (i); voice != nullptr && voice->isVoiceActive() && voice->isKeyDown())
                        highest = std::max (highest, voice->getCurrentlyPlayingNote());
            }

        return highest;
    }
};

// "Solo", the Slide key held, 60, then 67 struck softly with 60's off at one tick: a slow slide.
// 200 ms on, 67 is let go at one tick, 5 ms or 40 ms before the Slide key. No key is held after
// that, so nothing may ring on: the slide's end sounded its target anew with its key up, and that
// note rang for half a minute.
TEST_F (SlideEndTest, NothingASlideSoundsOutlivesItsKey)
{
    constexpr double end = 4.0;

    for (const int guitarType : { 2, 3 })
        for (const double beforeSlideKey : { 0.0, 0.005, 0.04 })
            for (const int size : { 64, 512, 2048 })
            {
                SCOPED_TRACE ("guitar type " + std::to_string (guitarType) + ", the target let go "
                              + std::to_string (beforeSlideKey) + " s before the Slide key, blocks of " + std::to_string (size));
                const std::vector<AtSample> song {
                    { 0, on (43) }, { at (0.02), off (43) }, { at (0.05), on (22) }, { at (0.1), on (60) },
                    { at (0.5), on (67, 20) }, { at (0.5), off (60) },
                    { at (0.7), off (67) }, { at (0.7 + beforeSlideKey), off (22) },
                };

                auto p = seededInstrument (size);
                p->guitarType = guitarType;
                const auto out = playSong (*p, song, at (end), size);

                EXPECT_TRUE (soundingNotes (*p).empty());
                EXPECT_LT (rms (std::vector<float> (out.end() - at (0.5), out.end())), 1.0e-3);
            }
}

// The power-chord modes sound no key above 69, and neither do a slide's steps or its end. "PC",
// the Slide key held, 60 struck, then a softer key to slide to: up to 69, the slide's last step
// sounds it; past 69, nothing sounds above it, the Slide key held throughout or let go while the
// target is held.
TEST_F (SlideEndTest, PowerChordSlidesSoundNoKeyAbove69)
{
    struct Case
    {
        const char* name;
        int target;
        double slideKeyUp;   // 0: held to the end
        int heardAtTheEnd;   // -1: nothing
    };

    const Case cases[] = {
        { "a slide up to 69", 69, 0.0, 69 },
        { "a slide past 69, the Slide key held", 75, 0.0, -1 },
        { "a slide past 69, the Slide key let go 100 ms after the target", 75, 0.6, -1 },
    };

    constexpr double end = 2.5;

    for (const auto& c : cases)
        for (const int mode : { 36, 38, 41 })
            for (const int size : { 64, 2048 })
            {
                SCOPED_TRACE (std::string (c.name) + ", mode " + std::to_string (mode) + ", blocks of " + std::to_string (size));
                std::vector<AtSample> song { { 0, on (mode) }, { at (0.02), off (mode) }, { at (0.05), on (22) }, { at (0.1), on (60) },
                                             { at (0.5), on (c.target, 20) } };

                if (c.slideKeyUp > 0.0)
                    song.push_back ({ at (c.slideKeyUp), off (22) });

                auto p = seededInstrument (size);
                int highest = -1;
                playSong (*p, song, at (end), size, [&highest] (TaliqAudioProcessor& q) { highest = std::max (highest, highestHeldNote (q)); });

                EXPECT_LE (highest, 69);
                EXPECT_EQ (highestHeldNote (*p), c.heardAtTheEnd);
            }
}
} // namespace
