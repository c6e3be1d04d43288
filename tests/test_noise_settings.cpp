/*
 * Checks the envelope blocks that each noise set-up writes into a voice's component envelopes.
 * Each test readies an ArticulationVoice and calls one set-up method directly. It then compares
 * the resulting blocks with blockIs, and some tests also step an envelope forward with levelAfter
 * to check the levels it reaches in time. The noise lengths, the place, and the velocity and
 * offset must be set before the set-up call, because the set-up reads them. markUntouched and
 * isUntouched show which envelopes a set-up leaves alone.
 */
#include "ArticulationTestSupport.h"

using namespace taliq::test;

namespace
{
// The note's two random noise lengths, as note start draws them (0.65 to 1.099 s each).
void setNoiseLengths (SamplerVoice& voice, float first, float second)
{
    // The first length sets the chord-change fade and the stop-noise fade, as the tests below
    // trace.
    voice.humanizeFactor[2] = first;
    // The second length sets the chord-change sweep of envelope 10.
    voice.humanizeFactor[3] = second;
}
} // namespace

//==============================================================================
// Chord-change noise (and the electric release noise)

TEST (ChordChangeNoiseSettings, LengthsFollowTheNotesTwoNoiseLengths)
{
    // fade is 0.18 times the first length and sweep is 0.1 times the second. For example, 0.8
    // gives 0.144 and 1.0 gives 0.1.
    struct Case { float first; float second; float fade; float sweep; };
    const Case cases[]
    {
        { 0.65f,  0.65f,  0.117f,   0.065f },    // shortest draws
        { 1.099f, 1.099f, 0.19782f, 0.1099f },   // longest draws
        { 0.8f,   1.0f,   0.144f,   0.1f },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (4, 5);
        setNoiseLengths (*v.voice, c.first, c.second);
        // Called after the lengths are written, since it reads them when it builds the blocks.
        v.voice->setupArticulation53 (v.string(), v.note());

        const auto where = "lengths " + std::to_string (c.first) + ", " + std::to_string (c.second);
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.01f, 0, c.fade, 0, 0, 0, 0, 0, 0, 0, 0.02f })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[9], { 0, 0, 0.04f, 0, 0, 0, 0, 0, 0, 0, 0.04f })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[10], { 0.03f, 0, c.sweep, 0, 0, 0, 0, 0, 0, 0, 0.1f })) << where;
    }
}

TEST (ChordChangeNoiseSettings, FilterEnvelopeFallsFromFullInFortyMilliseconds)
{
    ArticulationVoice v;
    setNoiseLengths (*v.voice, 0.7f, 0.7f);
    v.voice->setupArticulation53 (1, 80);

    auto& filter = v.voice->componentEnvelopes[9];
    // The block has no attack, so the envelope starts in decay1 at full level.
    EXPECT_EQ (filter.state, MultiStageEnvelope::decay1State);
    EXPECT_EQ (filter.envelopeVal, 1.0f);
    // The decay runs over 0.04 s, so the level is halfway down after 0.02 s.
    EXPECT_NEAR (levelAfter (filter, 0.02), 0.5f, 1.0e-3f);
    // levelAfter continues from where the previous call stopped, so this check is made at 41 ms in
    // total, just past the 40 ms decay.
    EXPECT_NEAR (levelAfter (filter, 0.021), 0.0f, 1.0e-6f);
}

//==============================================================================
// Stop noise

TEST (StopNoiseSettings, ElectricStopIsShortAndReleasesInTwentyMilliseconds)
{
    ArticulationVoice v;
    setNoiseLengths (*v.voice, 0.65f, 1.0f);
    v.voice->setupArticulation52Type1And2();

    // Unlike the acoustic set-up, the electric stop does not depend on the noise length: its decay
    // is fixed at 0.052 s.
    EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, 0, 0.052f, 0, 0, 0, 0, 0, 0, 0, 0.02f }));
    EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0.01f, 0.01f, 0.01f, 0.3f, 0, 0.3f, 0, 0.3f, 0, 0.3f, 0.01f }));
    EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[9], { 0.01f, 0.01f, 0.01f, 0, 0, 0, 0, 0, 0, 0, 0.01f }));
}

TEST (StopNoiseSettings, AcousticAndClassicalStopDecaysAndReleasesOverThreeTenthsOfTheNoiseLength)
{
    for (const auto length : { 0.65f, 1.0f, 1.099f })
    {
        ArticulationVoice v;
        setNoiseLengths (*v.voice, length, 0.9f);
        // Marked first so the test can prove that this set-up never writes envelope 9.
        markUntouched (v.voice->componentEnvelopes[9]);
        v.voice->setupArticulation52Type3To5();

        // For example, a length of 1.0 gives a 0.3 s decay and a 0.3 s release.
        const auto fade = length * 0.3f;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, 0, fade, 0, 0, 0, 0, 0, 0, 0, fade })) << length;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0.01f, 0, 0.04f, 0.001f, 0, 0.001f, 0, 0.001f, 0, 0.001f, 0.01f })) << length;
        EXPECT_TRUE (isUntouched (v.voice->componentEnvelopes[9])) << length;
    }
}

//==============================================================================
// Release noise of the acoustic and classical types

TEST (ReleaseNoiseSettings, BodySineStartsAtTheStringAndFretLevel)
{
    enum Type { acoustic, classical };
    // level is the body sine's starting level. On acoustic string 1, frets 0 to 12 climb linearly
    // from 0.01 to 0.02, that is 0.01 plus fret times 0.01/12. Fret 13 jumps to 0.075.
    struct Case { Type type; int string; int fret; float level; };
    const Case cases[]
    {
        { acoustic,  1, 0,  0.01f },
        { acoustic,  1, 6,  0.015f },
        { acoustic,  1, 12, 0.02f },
        { acoustic,  1, 13, 0.075f },     // the upper half starts from its own level
        { acoustic,  5, 12, 0.07f },
        { acoustic,  5, 13, 0.0941667f },
        { acoustic,  3, 24, 0.003f },
        { acoustic,  7, 18, 0.02f },
        { classical, 1, 0,  0.003f },
        { classical, 2, 18, 0.049f },
        { classical, 4, 6,  0.102f },
        { classical, 4, 12, 0.2f },
        { classical, 4, 24, 0.004f },
        { classical, 6, 0,  0.03f },
        { classical, 6, 12, 0.01f },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (c.string, c.fret);
        setNoiseLengths (*v.voice, 0.8f, 1.0f);

        if (c.type == acoustic)
            v.voice->setupArticulation5Type3And4 (v.string(), v.note());
        else
            v.voice->setupArticulation5Type5 (v.string(), v.note());

        const auto where = std::string (c.type == acoustic ? "acoustic, " : "classical, ") + at (c.string, c.fret);
        auto& body = v.voice->componentEnvelopes[9];
        EXPECT_NEAR (body.parameters.level1, c.level, 1.0e-6f) << where;
        // Only decay2 is non-zero in the block, with a level taken from level1 and a time of 0.5
        // s.
        EXPECT_TRUE (blockIs (body, { 0, 0, 0, body.parameters.level1, 0.5f, 0, 0, 0, 0, 0, 1 })) << where;
        // The body sine starts directly in decay2 at its level, skipping attack and decay1.
        EXPECT_EQ (body.state, MultiStageEnvelope::decay2State) << where;
        EXPECT_EQ (body.envelopeVal, body.parameters.level1) << where;

        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.01f, 1, 0.4f, 0, 0, 0, 0, 0, 0, 0, 0.4f })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0.1f })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[10], { 0, 0, 0, 0.03f, 0.05f, 0.03f, 0.25f, 0, 0, 0, 1 })) << where;
    }
}

TEST (ReleaseNoiseSettings, NoiseStartsAtThreeHundredthsAndIsGoneInAQuarterSecond)
{
    ArticulationVoice v;
    v.place (2, 4);
    setNoiseLengths (*v.voice, 1.0f, 1.0f);
    v.voice->setupArticulation5Type5 (v.string(), v.note());

    auto& noise = v.voice->componentEnvelopes[10];
    // The noise starts in decay3 at 0.03, which is the level that envelope 10's block gives it.
    EXPECT_EQ (noise.state, MultiStageEnvelope::decay3State);
    EXPECT_FLOAT_EQ (noise.envelopeVal, 0.03f);
    // The decay3 time is 0.25 s, so halfway through, at 0.125 s, the level is 0.015.
    EXPECT_NEAR (levelAfter (noise, 0.125), 0.015f, 1.0e-5f);
    // The check is made 0.255 s in, past the 0.25 s decay, so the level has reached 0.
    EXPECT_NEAR (levelAfter (noise, 0.13), 0.0f, 1.0e-7f);
}

TEST (ReleaseNoiseSettings, NoteOffItsStringWritesNothing)
{
    ArticulationVoice v;
    markUntouched (v.voice->componentEnvelopes[2]);
    markUntouched (v.voice->componentEnvelopes[9]);

    // Both set-ups return for a note outside the string's range without writing envelopes 2 or 9.
    for (const auto note : { 46, 72 })   // string 7 spans 47 to 71
    {
        v.voice->setupArticulation5Type3And4 (7, note);
        v.voice->setupArticulation5Type5 (7, note);
    }

    EXPECT_TRUE (isUntouched (v.voice->componentEnvelopes[2]));
    EXPECT_TRUE (isUntouched (v.voice->componentEnvelopes[9]));
}

//==============================================================================
// Strum noise of a chord-mode pluck

TEST (StrumNoiseSettings, LaterPlucksOfTheStrumKeepLessNoise)
{
    // fadeSeconds is the pluck's offset within the strum. For the cases shown, hold is velocity
    // times (0.25 minus the offset), and a result below zero becomes 0. For example, velocity 0.5
    // with offset 0.02 gives 0.115.
    struct Case { float velocity; float fadeSeconds; float hold; float clickHold; };
    const Case cases[]
    {
        { 1.0f, 0.0f,   0.25f,  0.008f },
        { 1.0f, 0.005f, 0.245f, 0.003f },
        { 0.5f, 0.02f,  0.115f, -0.006f },   // the click's hold comes out negative and is skipped
        { 0.8f, 0.25f,  0.0f,   0.0f },
        { 1.0f, 0.3f,   0.0f,   0.0f },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (5, 3, c.velocity, c.fadeSeconds);
        v.voice->setupArticulation6 (v.string(), v.note());

        const auto where = "velocity " + std::to_string (c.velocity) + ", offset " + std::to_string (c.fadeSeconds);
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0, c.hold, 0.005f, 0, 0, 0, 0, 0, 0, 0, 0.005f })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0.008f, c.clickHold, 0.001f, 0.03f, 0.242f, 0, 0, 0, 0, 0, 0.005f })) << where;
        // With a positive hold the envelope sits in its hold stage. With a hold of 0 it goes
        // straight to decay1.
        EXPECT_EQ (v.voice->componentEnvelopes[2].state,
                   c.hold > 0.0f ? MultiStageEnvelope::holdState : MultiStageEnvelope::decay1State) << where;
    }
}

TEST (StrumNoiseSettings, ClickRisesDropsAndFades)
{
    ArticulationVoice v;
    // An offset of 0.008 at velocity 1 takes up the whole 0.008 click hold, leaving none.
    v.place (3, 0, 1.0f, 0.008f);   // no hold left
    // Zeroed so that the rise starts from silence and reaches 1 after the 0.008 s attack.
    v.voice->componentEnvelopes[5].envelopeVal = 0.0f;
    v.voice->setupArticulation6 (v.string(), v.note());

    auto& click = v.voice->componentEnvelopes[5];
    EXPECT_NEAR (levelAfter (click, 0.008), 1.0f, 1.0e-3f);
    // decay1 lasts 0.001 s and drops the level to 0.03.
    EXPECT_NEAR (levelAfter (click, 0.001), 0.03f, 1.0e-3f);
    // decay2 runs from 0.03 over 0.242 s, so it reaches the midpoint, 0.015, at 0.121 s.
    EXPECT_NEAR (levelAfter (click, 0.121), 0.015f, 1.0e-4f);
    // The total here is 0.246 s, past the 0.242 s decay, so the click has faded to 0.
    EXPECT_NEAR (levelAfter (click, 0.125), 0.0f, 1.0e-7f);
}

//==============================================================================
// Noise mode

TEST (NoiseModeSettings, NoiseIsHeldForTheModeDurationThenGoneInTwentyMilliseconds)
{
    for (const auto duration : { 0.5f, 4.0f })   // mod wheel full and at rest, at 120 beats per minute
    {
        ArticulationVoice v;
        v.voice->articulation7Duration = duration;
        // articulation7Duration becomes the hold of envelope 2. After the hold, a 0.02 s decay and
        // release end the note.
        v.voice->setupArticulation7();

        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, duration, 0.02f, 0, 0, 0, 0, 0, 0, 0, 0.02f })) << duration;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0.001f, 0.15f, 0.1f, 0.6f, 0, 0.6f, 0, 0.6f, 0, 0.6f, 0.02f })) << duration;
    }
}

// Noise mode plays on every guitar type, so every type runs its set-up: four beats of eighth
// notes at 120 beats per minute with the mod wheel at rest.
TEST (NoiseModeSettings, EveryGuitarTypeRunsTheNoiseModeSetUp)
{
    for (int type = 2; type <= 5; ++type)
    {
        ArticulationVoice v;
        v.settings->guitarType = type;
        v.settings->bpm = 120.0f;
        v.settings->modWheelVibrato = 0;
        v.voice->articulation = 7;
        v.place (7, 5);
        // runToneModelSetups derives the duration from bpm and the mod wheel, then runs the
        // noise-mode set-up for the type.
        v.voice->runToneModelSetups();

        EXPECT_EQ (v.voice->articulation7Duration, 4.0f) << "type " << type;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, 4.0f, 0.02f, 0, 0, 0, 0, 0, 0, 0, 0.02f })) << "type " << type;
        // The envelope must be started, not just filled in, or the note would stay silent.
        EXPECT_NE (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle) << "type " << type;
    }
}
