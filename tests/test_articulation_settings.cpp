/*
 * Unit checks of the articulation set-up methods of a guitar voice, run through the
 * ArticulationVoice helper: each test places the voice on a string and fret (optionally with a
 * velocity and a time offset), calls one setup method, then compares the chosen envelope's
 * eleven-value block with blockIs, its start state and level, and, through levelAfter, how its
 * level moves over time. Successive levelAfter calls on one envelope continue from where the last
 * one stopped, so a test's times add up along the envelope's course. markUntouched and isUntouched
 * guard envelopes a setup method must leave alone.
 */
#include "ArticulationTestSupport.h"

using namespace taliq::test;

//==============================================================================
// Pick attack of the electric guitar

TEST (PickAttackSettings, BurstIsHeldForTheVelocityShareOfWhatIsLeftOfFiftyMilliseconds)
{
    // The hold is the velocity's share of what is left of 50 ms after the offset, floored at zero:
    // 0.5 × (0.05 − 0.02) = 0.015 s, and 1.0 × (0.05 − 0.07) = −0.02 becomes 0.
    struct Case { float velocity; float fadeSeconds; float hold; int startState; };
    const Case cases[]
    {
        { 1.0f, 0.0f,   0.05f,  MultiStageEnvelope::holdState },
        { 0.5f, 0.02f,  0.015f, MultiStageEnvelope::holdState },
        { 0.0f, 0.0f,   0.0f,   MultiStageEnvelope::decay1State },
        { 1.0f, 0.05f,  0.0f,   MultiStageEnvelope::decay1State },   // falls at once from full level
        { 1.0f, 0.07f,  0.0f,   MultiStageEnvelope::decay1State },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (3, 5, c.velocity, c.fadeSeconds);
        v.voice->setupArticulation0Type1And2();

        // Envelope 2 carries the burst, and the second value of its block is the hold just
        // checked.
        const auto& main = v.voice->componentEnvelopes[2];
        const auto where = "velocity " + std::to_string (c.velocity) + ", offset " + std::to_string (c.fadeSeconds);
        EXPECT_NEAR (main.parameters.hold, c.hold, 1.0e-7f) << where;
        EXPECT_GE (main.parameters.hold, 0.0f) << where;
        EXPECT_TRUE (blockIs (main, { 0, main.parameters.hold, 0.005f, 0, 0, 0, 0, 0, 0, 0, 0.005f })) << where;
        EXPECT_EQ (main.state, c.startState) << where;
        // The burst starts at full level whichever stage it starts in.
        EXPECT_EQ (main.envelopeVal, 1.0f) << where;

        // Envelope 5 gets the same block for every velocity and offset.
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0.1f, 0, 0.1f, 1, 0, 1, 0, 1, 0, 1, 0.1f })) << where;
    }
}

TEST (PickAttackSettings, ShapeRisesFromWhereItStandsAndHoldsFull)
{
    ArticulationVoice v;
    v.place (1, 0);
    // Starting from zero shows the rise: halfway after 0.05 s of the 0.1 s attack, then held at
    // full level.
    v.voice->componentEnvelopes[5].envelopeVal = 0.0f;
    v.voice->setupArticulation0Type1And2();

    auto& shape = v.voice->componentEnvelopes[5];
    EXPECT_EQ (shape.state, MultiStageEnvelope::attackState);
    EXPECT_NEAR (levelAfter (shape, 0.05), 0.5f, 1.0e-3f);
    EXPECT_NEAR (levelAfter (shape, 0.2), 1.0f, 1.0e-6f);
}

//==============================================================================
// Onset envelopes of the acoustic and classical types

TEST (OnsetSettings, AcousticOnsetStartsAtATenthAndDiesWithinFiftyFiveMilliseconds)
{
    ArticulationVoice v;
    // The block and start level here hold for every string, fret, velocity and offset, so one
    // placement suffices.
    v.place (6, 3, 0.3f, 0.04f);   // the same for every string, fret, velocity and offset
    v.voice->setupOnsetEnvelopeType3And4 (v.string(), v.note(), 0.3f);

    auto& onset = v.voice->onsetEnvelope;
    EXPECT_TRUE (blockIs (onset, { 0, 0, 0, 0.1f, 0.05f, 0.06f, 0.005f, 0, 1, 0, 1 }));
    EXPECT_EQ (onset.state, MultiStageEnvelope::decay2State);
    EXPECT_FLOAT_EQ (onset.envelopeVal, 0.1f);
    // The level starts at 0.1 in decay2 and falls to 0.06 over 0.05 s, then reaches 0 over the
    // next 0.005 s, with 0.0001 s to spare.
    EXPECT_NEAR (levelAfter (onset, 0.05), 0.06f, 1.0e-4f);
    EXPECT_NEAR (levelAfter (onset, 0.0051), 0.0f, 1.0e-6f);
}

TEST (OnsetSettings, ClassicalOnsetRisesOverTheVelocityShareOfWhatIsLeftOfFiftyMilliseconds)
{
    // The attack is the velocity's share of 50 ms less the offset: 0.5 × (0.05 − 0.01) = 0.02 s;
    // unlike the pick hold it is not floored, so 1.0 × (0.05 − 0.06) stays at −0.01.
    struct Case { float velocity; float fadeSeconds; float attack; };
    const Case cases[]
    {
        { 1.0f, 0.0f,  0.05f },
        { 0.5f, 0.01f, 0.02f },
        { 0.0f, 0.0f,  0.0f },     // starts at its hold, at full level
        { 1.0f, 0.06f, -0.01f },   // negative: skipped, likewise
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (2, 7, 0.9f, c.fadeSeconds);
        // Setting the level to zero first shows that an attack above zero starts from zero, while
        // no attack sets full level.
        v.voice->onsetEnvelope.envelopeVal = 0.0f;
        v.voice->setupOnsetEnvelopeType5 (c.velocity);

        const auto& onset = v.voice->onsetEnvelope;
        const auto where = "velocity " + std::to_string (c.velocity) + ", offset " + std::to_string (c.fadeSeconds);
        EXPECT_TRUE (blockIs (onset, { c.attack, 0.002f, 0.002f, 0, 0, 0, 0, 0, 0, 0, 0.002f })) << where;

        // An attack of zero or less skips the attack stage altogether.
        if (c.attack > 0.0f)
        {
            EXPECT_EQ (onset.state, MultiStageEnvelope::attackState) << where;
            EXPECT_EQ (onset.envelopeVal, 0.0f) << where;
        }
        else
        {
            EXPECT_EQ (onset.state, MultiStageEnvelope::holdState) << where;
            EXPECT_EQ (onset.envelopeVal, 1.0f) << where;
        }
    }
}

//==============================================================================
// Pick brightness

TEST (PickBrightnessSettings, FallsFromFullToNothingOverOnePointFourSecondsOrOneOnTheClassical)
{
    struct Case { int guitarType; float fall; };
    // Guitar types 2 to 4 fall over 1.4 s and type 5 over 1.0 s; levelAfter at half the fall finds
    // 0.5 because the fall is linear from 1.
    const Case cases[] { { 2, 1.4f }, { 3, 1.4f }, { 4, 1.4f }, { 5, 1.0f } };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.settings->guitarType = c.guitarType;
        // Only brightness envelope 0 is set; envelope 1 must stay as it was.
        markUntouched (v.voice->brightnessEnvelopes[1]);
        v.voice->setupPickBrightness();

        auto& brightness = v.voice->brightnessEnvelopes[0];
        const auto where = "guitar type " + std::to_string (c.guitarType);
        EXPECT_TRUE (blockIs (brightness, { 0, 0, c.fall, 0, 0, 0, 0, 0, 0, 0, c.fall })) << where;
        EXPECT_EQ (brightness.state, MultiStageEnvelope::decay1State) << where;
        EXPECT_NEAR (levelAfter (brightness, c.fall / 2.0), 0.5f, 1.0e-3f) << where;
        EXPECT_TRUE (isUntouched (v.voice->brightnessEnvelopes[1])) << where;
    }
}

//==============================================================================
// The two resonance sines

TEST (ResonanceSineSettings, LevelsRunFromTheOpenStringValueToTheFret24Value)
{
    enum Type { acoustic, classical };
    struct Case { Type type; int string; int fret; float first; float second; };
    // Each level runs in a straight line from the string's open value to its fret-24 value:
    // acoustic string 1 goes from 0.21 at fret 0 to 0.10 at fret 24.
    const Case cases[]
    {
        { acoustic,  1, 0,  0.21f,   0.20f },
        { acoustic,  1, 24, 0.10f,   0.08f },
        { acoustic,  2, 12, 0.16f,   0.22f },
        { acoustic,  3, 6,  0.305f,  0.3125f },
        { acoustic,  4, 0,  0.60f,   0.36f },
        { acoustic,  7, 6,  0.525f,  0.315f },
        { classical, 1, 12, 0.1705f, 0.154f },
        { classical, 2, 24, 0.077f,  0.121f },
        { classical, 3, 0,  0.407f,  0.418f },
        { classical, 5, 24, 0.33f,   0.198f },
        { classical, 7, 12, 0.495f,  0.297f },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (c.string, c.fret);

        if (c.type == acoustic)
            v.voice->setupSourceLevelsType3And4 (v.string(), v.note());
        else
            v.voice->setupSourceLevelsType5 (v.string(), v.note());

        const auto where = std::string (c.type == acoustic ? "acoustic, " : "classical, ") + at (c.string, c.fret);
        EXPECT_NEAR (v.voice->partialLevel[12], c.first, 1.0e-6f) << where;
        EXPECT_NEAR (v.voice->partialLevel[13], c.second, 1.0e-6f) << where;

        for (const int entry : { 12, 13 })
        {
            // Both sine entries share power 12 and divisor 20 on every string and type.
            EXPECT_EQ (v.voice->partialPower[entry], 12) << where;
            EXPECT_EQ (v.voice->partialDivisor[entry], 20.0f) << where;
        }

        for (const int i : { 0, 1 })
        {
            // Both source envelopes get the same 15 ms attack and 1.18 s fall.
            EXPECT_TRUE (blockIs (v.voice->sourceEnvelopes[i], { 0.015f, 0, 0, 1, 1.18f, 0, 0, 0, 0, 0, 0.15f })) << where;
            EXPECT_EQ (v.voice->sourceEnvelopes[i].state, MultiStageEnvelope::attackState) << where;
        }

        // Entry 11 keeps its starting value of 1, so only entries 12 and 13 are written.
        EXPECT_EQ (v.voice->partialLevel[11], 1.0f) << where;   // the partial tables' entries stay
    }
}

TEST (ResonanceSineSettings, EachSineRisesInFifteenMillisecondsAndDiesOverOnePointOneEightSeconds)
{
    ArticulationVoice v;
    v.place (4, 2);
    v.voice->sourceEnvelopes[0].envelopeVal = 0.0f;
    v.voice->setupSourceLevelsType3And4 (v.string(), v.note());

    auto& sine = v.voice->sourceEnvelopes[0];
    EXPECT_NEAR (levelAfter (sine, 0.015), 1.0f, 1.0e-3f);
    // After the 15 ms rise, 0.59 s is half of the 1.18 s fall, so the level is 0.5; another 0.6 s
    // ends it.
    EXPECT_NEAR (levelAfter (sine, 0.59), 0.5f, 1.0e-3f);
    EXPECT_NEAR (levelAfter (sine, 0.6), 0.0f, 1.0e-6f);
}

TEST (ResonanceSineSettings, NoteOffItsStringWritesNothing)
{
    struct Case { int string; int note; };
    // Notes outside a string's reach, and string numbers 0 and 8 outside 1 to 7, must leave the
    // tables and envelopes at their starting values for both guitar types.
    const Case cases[] { { 1, 75 }, { 1, 101 }, { 7, 46 }, { 0, 60 }, { 8, 60 } };

    for (const auto& c : cases)
    {
        for (const bool classical : { false, true })
        {
            ArticulationVoice v;
            markUntouched (v.voice->sourceEnvelopes[0]);

            if (classical)
                v.voice->setupSourceLevelsType5 (c.string, c.note);
            else
                v.voice->setupSourceLevelsType3And4 (c.string, c.note);

            const auto where = "string " + std::to_string (c.string) + ", note " + std::to_string (c.note);
            EXPECT_EQ (v.voice->partialLevel[12], 1.0f) << where;
            EXPECT_EQ (v.voice->partialPower[13], 1) << where;
            EXPECT_TRUE (isUntouched (v.voice->sourceEnvelopes[0])) << where;
        }
    }
}

//==============================================================================
// Low-string buzz of the classical guitar

TEST (LowStringSettings, OnlyTheLowStringsGetTheBuzzEnvelope)
{
    for (int string = 1; string <= 7; ++string)
    {
        ArticulationVoice v;
        v.voice->setupLowStringEnvelopeType5 (string);

        // Strings 5 to 7 get the buzz; strings 1 to 4 get a 1 ms attack with every other value
        // zero.
        const auto expected = string >= 5 ? Block { 0.02f, 0.16f, 0.33f, 0, 0, 0, 0, 0, 0, 0, 0.1f }
                                          : Block { 0.001f, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 };
        EXPECT_TRUE (blockIs (v.voice->lowStringEnvelope, expected)) << "string " << string;
        EXPECT_EQ (v.voice->lowStringEnvelope.state, MultiStageEnvelope::attackState) << "string " << string;
    }
}

TEST (LowStringSettings, BuzzRisesHoldsAndFadesInAboutHalfASecond)
{
    ArticulationVoice v;
    v.voice->lowStringEnvelope.envelopeVal = 0.0f;
    v.voice->setupLowStringEnvelopeType5 (6);

    auto& buzz = v.voice->lowStringEnvelope;
    // From zero, the buzz rises in 0.02 s, holds 0.16 s, is halfway down 0.165 s into its 0.33 s
    // fall, and is gone 0.17 s later.
    EXPECT_NEAR (levelAfter (buzz, 0.02), 1.0f, 1.0e-3f);
    EXPECT_NEAR (levelAfter (buzz, 0.16), 1.0f, 1.0e-6f);
    EXPECT_NEAR (levelAfter (buzz, 0.165), 0.5f, 2.0e-3f);
    EXPECT_NEAR (levelAfter (buzz, 0.17), 0.0f, 1.0e-6f);
}
