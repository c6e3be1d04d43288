/*
 * Checks what the mute (articulation 1 and 2), chop (3), strum partner (4) and chop-harmonic (1
 * and 3) set-ups write into an ArticulationVoice. Each test builds a fresh voice, changes settings
 * or voice flags, and places it at a string and fret. It then runs one set-up directly, or the
 * whole chain through runToneModelSetups. It compares an envelope's parameter block with blockIs,
 * or checks its state or a level. markUntouched before a set-up and isUntouched after it show that
 * the set-up left a value alone. The last test reads the chop harmonic table itself rather than a
 * voice.
 */
#include "ArticulationTestSupport.h"

#include "tone/ArticulationTables.h"

#include <algorithm>

using namespace taliq::test;

//==============================================================================
// Mute partner

TEST (MuteSettings, MainAndShapeEnvelopesShortenUpTheNeck)
{
    // Each case holds the guitar type, strum-partner flag, mute release factor and position, plus
    // the expected hold and release of component envelope 2 and release of envelope 5. For
    // example, type 3 as a partner at fret 0 expects hold 0.175, half of the 0.35 that type 2
    // expects in the same spot, while both type 3 rows at fret 24 expect 0.2 whatever the flag.
    struct Case { int guitarType; bool strumPartner; float muteRelease; int string; int fret; float hold; float release; float shapeRelease; };
    const Case cases[]
    {
        { 2, false, 0.5f, 7, 12, 0.85f,  0.35f,  0.35f },
        { 3, true,  0.5f, 1, 0,  0.175f, 0.5f,   0.5f },     // a strum partner heard as a mute holds half as long
        { 3, true,  0.5f, 1, 24, 0.2f,   0.2f,   0.14f },    // ... but every mute holds 0.2 s at fret 24
        { 3, false, 0.5f, 1, 24, 0.2f,   0.2f,   0.14f },
        { 2, true,  0.5f, 1, 0,  0.35f,  0.5f,   0.5f },     // the electric has a strum partner of its own
        { 5, true,  0.5f, 6, 12, 0.43f,  0.35f,  0.35f },
        { 4, false, 0.5f, 2, 6,  0.5f,   0.425f, 0.4175f },
        { 2, false, 0.5f, 5, 18, 0.415f, 0.275f, 0.275f },
        { 2, false, 0.3f, 1, 12, 0.275f, 0.25f,  0.22f },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.settings->guitarType = c.guitarType;
        v.settings->muteReleaseFactor = c.muteRelease;
        v.voice->wasStrumPartner = c.strumPartner;
        // Preloading level 23 with 2.5 lets the last check show that the set-up wrote 1.0 there
        // rather than leaving an old value.
        v.voice->componentEnvLevel[23] = 2.5f;
        v.place (c.string, c.fret);
        v.voice->setupArticulation1And2 (v.string(), v.note());

        // Built once per case so that every failing expectation names the type, partner flag and
        // position it came from.
        const auto where = "type " + std::to_string (c.guitarType) + (c.strumPartner ? " partner, " : ", ") + at (c.string, c.fret);
        // Envelope 2's expected block has zero attack, the case's hold, 1 in the third slot and
        // the case's release in the last slot; every other slot must be zero.
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0, c.hold, 1, 0, 0, 0, 0, 0, 0, 0, c.release })) << where;
        // Envelope 5 keeps the same body in every case, with 0.1 in the third slot and 0.45 in
        // alternate slots after it, so only its release follows the position.
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0, 0, 0.1f, 0.45f, 0, 0.45f, 0, 0.45f, 0, 0.45f, c.shapeRelease })) << where;
        // The main envelope must already be in its hold stage after set-up, not waiting in attack.
        EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::holdState) << where;
        EXPECT_EQ (v.voice->componentEnvLevel[23], 1.0f) << where;
    }
}

// The muted note's set-up runs after the partial set-up and leaves the accent gain neutral,
// however hard the picking: the note's level does not follow the picking strength.
TEST (MuteSettings, MutedNoteGainIsOneAtEveryPickingStrength)
{
    // Four types times three strengths gives twelve voices, and each must end with level 23 at
    // exactly 1.
    for (int type = 2; type <= 5; ++type)
    {
        for (float strength : { 0.0f, 1.0f, 2.0f })
        {
            ArticulationVoice v;
            v.settings->guitarType = type;
            v.settings->pickingStrength = strength;
            v.voice->articulation = 2;
            v.place (4, 3, 0.9f);
            // Going through runToneModelSetups instead of calling the mute set-up alone means that
            // any step running later and rewriting level 23 would fail this check.
            v.voice->runToneModelSetups();

            EXPECT_EQ (v.voice->componentEnvLevel[23], 1.0f) << "type " << type << ", strength " << strength;
        }
    }
}

TEST (MuteSettings, ShapeStartsFullAndSettlesAtTheMutedLevel)
{
    ArticulationVoice v;
    v.place (4, 3);
    v.voice->setupArticulation1And2 (v.string(), v.note());

    auto& shape = v.voice->componentEnvelopes[5];
    EXPECT_EQ (shape.envelopeVal, 1.0f);
    EXPECT_NEAR (levelAfter (shape, 0.05), 0.725f, 1.0e-3f);
    EXPECT_NEAR (levelAfter (shape, 1.0), 0.45f, 1.0e-6f);
}

TEST (MuteSettings, EqEnvelopesOfTheStringCloseFasterUpTheNeck)
{
    // A sentinel no real time can take, marking an EQ envelope that the set-up must leave
    // untouched at that position.
    constexpr float unused = -1.0f;
    struct Times { float fall; float release; };
    // Five shelf envelopes per case. Envelope 1 is written only on strings 7 and 6, and envelope 0
    // is skipped on string 1. Envelope 4's release can differ from its fall, as at string 4 fret 0
    // (0.15 against 0.2).
    struct Case { int string; int fret; Times eq[5]; };
    const Case cases[]
    {
        { 7, 12, { { 0.125f, 0.125f }, { 0.4f, 0.4f },       { 0.15f, 0.15f }, { 0.15f, 0.15f }, { 0.125f, 0.125f } } },
        { 6, 0,  { { 0.15f, 0.15f },   { 0.7f, 0.7f },       { 0.2f, 0.2f },   { 0.2f, 0.2f },   { 0.15f, 0.15f } } },
        { 5, 24, { { 0.1f, 0.1f },     { unused, unused },   { 0.1f, 0.1f },   { 0.1f, 0.1f },   { 0.1f, 0.1f } } },
        { 4, 0,  { { 0.2f, 0.2f },     { unused, unused },   { 0.2f, 0.2f },   { 0.2f, 0.2f },   { 0.15f, 0.2f } } },
        { 4, 12, { { 0.15f, 0.15f },   { unused, unused },   { 0.15f, 0.15f }, { 0.15f, 0.15f }, { 0.125f, 0.15f } } },
        { 3, 6,  { { 0.175f, 0.175f }, { unused, unused },   { 0.175f, 0.175f }, { 0.175f, 0.175f }, { 0.1375f, 0.1375f } } },
        { 2, 0,  { { 0.2f, 0.2f },     { unused, unused },   { 0.2f, 0.2f },   { 0.2f, 0.2f },   { 0.15f, 0.15f } } },
        { 1, 24, { { unused, unused }, { unused, unused },   { 0.1f, 0.1f },   { 0.1f, 0.1f },   { 0.1f, 0.1f } } },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (c.string, c.fret);

        // Every shelf envelope is marked before set-up, so one the set-up skips is still marked
        // afterwards.
        for (auto& e : v.voice->shelfEnvelopes)
            markUntouched (e);

        v.voice->setupArticulation1And2 (v.string(), v.note());

        for (int i = 0; i < 5; ++i)
        {
            const auto& eq = v.voice->shelfEnvelopes[i];
            const auto where = at (c.string, c.fret) + ", EQ envelope " + std::to_string (i);

            // An exact float comparison is sound here because the sentinel is copied unchanged
            // from the table.
            if (c.eq[i].fall == unused)
            {
                EXPECT_TRUE (isUntouched (eq)) << where;
                continue;
            }

            // Every written EQ envelope has a 0.05 s hold before falling, and starts in hold.
            EXPECT_TRUE (blockIs (eq, { 0, 0.05f, c.eq[i].fall, 0, 0, 0, 0, 0, 0, 0, c.eq[i].release })) << where;
            EXPECT_EQ (eq.state, MultiStageEnvelope::holdState) << where;
        }
    }
}

TEST (MuteSettings, EqEnvelopesOfALateNoteSkipTheirWait)
{
    // fadeSeconds is passed as place's fourth argument. The hold shrinks by that much from 0.05:
    // 0.03 leaves 0.02, and 0.07 gives -0.02, so that envelope starts directly in decay1.
    struct Case { float fadeSeconds; float hold; int startState; };
    const Case cases[]
    {
        { 0.0f,  0.05f,  MultiStageEnvelope::holdState },
        { 0.03f, 0.02f,  MultiStageEnvelope::holdState },
        { 0.07f, -0.02f, MultiStageEnvelope::decay1State },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (6, 0, 1.0f, c.fadeSeconds);
        v.voice->setupArticulation1And2 (v.string(), v.note());

        for (const auto& eq : v.voice->shelfEnvelopes)
        {
            // The tolerance absorbs float rounding in 0.05 - 0.03.
            EXPECT_NEAR (eq.parameters.hold, c.hold, 1.0e-7f) << "offset " << c.fadeSeconds;
            EXPECT_EQ (eq.state, c.startState) << "offset " << c.fadeSeconds;
            // However late the note, each EQ envelope starts at full level.
            EXPECT_EQ (eq.envelopeVal, 1.0f) << "offset " << c.fadeSeconds;
        }
    }
}

TEST (MuteSettings, NoteOffItsStringWritesNothing)
{
    ArticulationVoice v;
    markUntouched (v.voice->componentEnvelopes[2]);
    markUntouched (v.voice->shelfEnvelopes[2]);

    // 70 and 96 sit one note outside each end of string 2. All three set-ups are called for both,
    // and none may touch the marked envelopes.
    for (const auto note : { 70, 96 })   // string 2 spans 71 to 95
    {
        v.voice->setupArticulation1And2 (2, note);
        v.voice->setupArticulation3 (2, note);
        v.voice->setupArticulation4 (2, note);
    }

    EXPECT_TRUE (isUntouched (v.voice->componentEnvelopes[2]));
    EXPECT_TRUE (isUntouched (v.voice->shelfEnvelopes[2]));
}

//==============================================================================
// Chop and strum partner

TEST (ChopSettings, ThinStringsSnapShorterAndSharper)
{
    struct Case { int string; float attack; float fall; };
    // Strings 1 and 2 get shorter attacks and falls, while strings 3 and 7 share 0.001 and 0.1, so
    // the thinning stops at string 3.
    const Case cases[] { { 1, 0.0001f, 0.05f }, { 2, 0.0005f, 0.075f }, { 3, 0.001f, 0.1f }, { 7, 0.001f, 0.1f } };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        v.place (c.string, 9);
        v.voice->setupArticulation3 (v.string(), v.note());

        const auto where = at (c.string, 9);
        // In the chop's main envelope the release equals its fall, and nothing is held.
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { c.attack, 0, c.fall, 0, 0, 0, 0, 0, 0, 0, c.fall })) << where;
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0, 0, c.fall, 0, 0, 0, 0, 0, 0, 0, c.fall })) << where;
        // Unlike the mute's shape, which starts in hold, the chop's shape starts falling at once.
        EXPECT_EQ (v.voice->componentEnvelopes[5].state, MultiStageEnvelope::decay1State) << where;

        // The articulation EQ is the mute's.
        EXPECT_TRUE (blockIs (v.voice->shelfEnvelopes[2], { 0, 0.05f, 0.1625f, 0, 0, 0, 0, 0, 0, 0, 0.1625f })) << where;
        // As with the mute, the chop leaves level 23 at 1.
        EXPECT_EQ (v.voice->componentEnvLevel[23], 1.0f) << where;
    }
}

// A chop plays on every guitar type with the same set-up: its envelopes and harmonics are the
// guitar's hand on the string, not the body's.
TEST (ChopSettings, EveryGuitarTypeRunsTheChopSetUp)
{
    for (int type = 2; type <= 5; ++type)
    {
        ArticulationVoice v;
        v.settings->guitarType = type;
        v.voice->articulation = 3;
        // String 3 is used so that the expected 0.1 fall matches the string 3 row of the previous
        // test.
        v.place (3, 5);
        v.voice->runToneModelSetups();

        const auto where = "type " + std::to_string (type);
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[5], { 0, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0.1f })) << where;
        EXPECT_EQ (v.voice->componentEnvelopes[5].state, MultiStageEnvelope::decay1State) << where;
        // A started envelope 2 and first sine envelope show the chop harmonics were set up for
        // every type.
        EXPECT_NE (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle) << where;
        EXPECT_NE (v.voice->sineEnvelopes[0].state, MultiStageEnvelope::idle) << where;
    }
}

TEST (StrumPartnerSettings, LatePartnerHoldsItsShapeAtEightTenths)
{
    ArticulationVoice v;
    // An offset of 0.05 s, which the next test brings just below, separates a late partner from
    // one on time.
    v.place (3, 2, 1.0f, 0.05f);
    v.voice->setupArticulation4 (v.string(), v.note());

    auto& shape = v.voice->componentEnvelopes[5];
    // The late shape has no fall times, only levels of 0.8, so it sits at 0.8 until its 0.5
    // release.
    EXPECT_TRUE (blockIs (shape, { 0, 0, 0, 0.8f, 0, 0.8f, 0, 0.8f, 0, 0.8f, 0.5f }));
    EXPECT_EQ (shape.getNextSample(), 0.8f);
    EXPECT_EQ (levelAfter (shape, 1.0), 0.8f);

    // Envelope 2 matches a chop on string 3 (attack 0.001, fall 0.1).
    EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, 0, 0.1f, 0, 0, 0, 0, 0, 0, 0, 0.1f }));
}

TEST (StrumPartnerSettings, PartnerOnTimeFallsLikeAChop)
{
    ArticulationVoice v;
    // At 0.049 s the partner counts as on time, and its shape takes the string 2 chop fall of
    // 0.075.
    v.place (2, 2, 1.0f, 0.049f);
    v.voice->setupArticulation4 (v.string(), v.note());

    auto& shape = v.voice->componentEnvelopes[5];
    EXPECT_TRUE (blockIs (shape, { 0, 0, 0.075f, 0, 0, 0, 0, 0, 0, 0, 0.075f }));
    EXPECT_LT (shape.getNextSample(), 1.0f);
    // 0.0375 s is half the 0.075 s fall, so a fall from 1 reads 0.5.
    EXPECT_NEAR (levelAfter (shape, 0.0375), 0.5f, 1.0e-3f);
    // levelAfter carries on from the previous call: 0.0375 + 0.04 = 0.0775 s, past the 0.075 s
    // fall, so the level is 0.
    EXPECT_NEAR (levelAfter (shape, 0.04), 0.0f, 1.0e-6f);
}

//==============================================================================
// Chop harmonics

TEST (ChopHarmonicSettings, FretPicksTheRowOfItsString)
{
    // Per harmonic: frequency multiple, gain and decay time. Neighbouring frets can pick different
    // rows, as string 7 frets 0 and 1 show: the multiples are alike except the last, but the
    // decays differ.
    struct Case { int string; int fret; float multiples[5]; float gains[5]; float decays[5]; };
    const Case cases[]
    {
        { 1, 2,  { 1, 5, 10, 15, 20 },        { 0.0002f, 0.075f, 0.001f, 0.0002f, 0.00003f },  { 3.5f, 5, 2.8f, 1.6f, 1 } },
        { 1, 19, { 2, 4, 6, 8, 10 },          { 0.065f, 0.009f, 0.0007f, 0.0001f, 0.00005f },  { 5.6f, 3.4f, 2.2f, 1, 1 } },
        { 2, 1,  { 0, 5, 10, 15, 20 },        { 0, 0.08f, 0.0007f, 0.0002f, 0.00006f },        { 0, 10, 4.5f, 4, 3.5f } },
        { 3, 7,  { 2.375f, 4, 8, 12, 16 },    { 0.00015f, 0.08f, 0.0002f, 0.0005f, 0.00004f },  { 5, 7, 2, 2, 1.5f } },
        { 3, 8,  { 2.0625f, 3, 6, 9, 0 },     { 0.0025f, 0.08f, 0.0005f, 0.0002f, 0.00004f },   { 3.5f, 5, 2, 2, 1.5f } },
        { 4, 6,  { 3.2f, 4, 8, 20, 0 },       { 0.002f, 0.08f, 0.0008f, 0.0002f, 0 },           { 4, 10, 3, 2.5f, 0 } },
        { 5, 12, { 1.32f, 3, 6, 0, 12 },      { 0.0004f, 0.07f, 0.009f, 0, 0.00006f },          { 5, 10, 3, 0, 1.5f } },
        { 6, 13, { 1, 2, 4, 6, 11 },          { 0.002f, 0.15f, 0.02f, 0.001f, 0.0002f },        { 7.5f, 10, 4.5f, 1, 1 } },
        { 7, 0,  { 1, 5, 10, 16, 20 },        { 0.004f, 0.1f, 0.01f, 0.001f, 0.00025f },        { 20, 28, 13, 5, 2 } },
        { 7, 1,  { 1, 5, 10, 16, 24 },        { 0.004f, 0.1f, 0.01f, 0.001f, 0.00025f },        { 14, 14, 4, 2, 1 } },
        { 7, 9,  { 0, 3, 6, 13, 0 },          { 0.004f, 0.1f, 0.0035f, 0.0003f, 0.0005f },      { 0, 14, 6, 1, 0 } },
        { 7, 10, { 0, 3, 6, 9, 0 },           { 0.004f, 0.1f, 0.004f, 0.002f, 0.0005f },        { 0, 14, 6, 1, 0 } },
        { 7, 12, { 0.5f, 3, 0, 6, 0 },        { 0.003f, 0.1f, 0, 0.0005f, 0.0005f },            { 7, 9, 0, 1.5f, 0 } },
        { 7, 16, { 1, 2, 4, 9.5f, 12 },       { 0.0008f, 0.12f, 0.01f, 0.002f, 0.0003f },       { 12, 12, 7, 1, 1 } },
        { 7, 17, { 1, 2, 4, 7, 8 },           { 0.0008f, 0.15f, 0.002f, 0.0005f, 0.0001f },     { 10, 10, 5, 1.5f, 1.5f } },
    };

    for (const auto& c : cases)
    {
        ArticulationVoice v;
        // 0.03 s is set so that every sine envelope and envelope 2 can be checked for it in their
        // release slot.
        v.settings->noteReleaseTime = 0.03f;
        v.place (c.string, c.fret);
        v.voice->setupArticulation1And3 (v.string(), v.note());

        float longest = 0.0f;

        for (int i = 0; i < 5; ++i)
        {
            const auto where = at (c.string, c.fret) + ", harmonic " + std::to_string (i);
            EXPECT_EQ (v.voice->sineRatio[i], c.multiples[i]) << where;
            EXPECT_EQ (v.voice->sineLevel[i], c.gains[i]) << where;
            EXPECT_TRUE (blockIs (v.voice->sineEnvelopes[i], { 0.001f, 0, c.decays[i], 0, 0, 0, 0, 0, 0, 0, 0.03f })) << where;
            // Each harmonic envelope is left started in its attack stage.
            EXPECT_EQ (v.voice->sineEnvelopes[i].state, MultiStageEnvelope::attackState) << where;
            // For string 7 fret 0 the decays are 20, 28, 13, 5 and 2, so longest becomes 28.
            longest = std::max (longest, c.decays[i]);
        }

        // The note rings as long as its longest harmonic.
        const auto where = at (c.string, c.fret);
        EXPECT_TRUE (blockIs (v.voice->componentEnvelopes[2], { 0.001f, 0, longest, 0, 0, 0, 0, 0, 0, 0, 0.03f })) << where;
    }
}

TEST (ChopHarmonicSettings, MainEnvelopeOpeningIsKeptUnstartedForTheLegatoHold)
{
    ArticulationVoice v;
    v.place (7, 0);
    v.voice->setupArticulation1And3 (v.string(), v.note());

    // Sine envelope 5 holds the main envelope's opening. For string 7 fret 0 its decay1 is 28, the
    // longest harmonic decay, and it stays idle.
    const auto& kept = v.voice->sineEnvelopes[5];
    EXPECT_EQ (kept.parameters.attack, 0.001f);
    EXPECT_EQ (kept.parameters.hold, 0.0f);
    EXPECT_EQ (kept.parameters.decay1, 28.0f);
    EXPECT_EQ (kept.parameters.level1, 0.0f);
    EXPECT_EQ (kept.parameters.release, 0.1f);   // the rest of the block stays as it was
    EXPECT_EQ (kept.state, MultiStageEnvelope::idle);
}

TEST (ChopHarmonicSettings, FretsAboveNineteenWriteNothing)
{
    // Frets 20 and 24 lie past the table's last fret of 19.
    for (const int fret : { 20, 24 })
    {
        ArticulationVoice v;
        v.place (3, fret);
        // 7 is planted in sineRatio[1] so that any write by the set-up would change it.
        v.voice->sineRatio[1] = 7.0f;
        markUntouched (v.voice->componentEnvelopes[2]);
        markUntouched (v.voice->sineEnvelopes[1]);
        v.voice->setupArticulation1And3 (v.string(), v.note());

        EXPECT_EQ (v.voice->sineRatio[1], 7.0f) << "fret " << fret;
        EXPECT_TRUE (isUntouched (v.voice->componentEnvelopes[2])) << "fret " << fret;
        EXPECT_TRUE (isUntouched (v.voice->sineEnvelopes[1])) << "fret " << fret;
    }
}

TEST (ChopHarmonicSettings, TableCoversFretsZeroToNineteenOnceAndSilentHarmonicsCarryNoSound)
{
    for (int string = 1; string <= 7; ++string)
    {
        for (int fret = 0; fret <= 20; ++fret)
        {
            // Counts the table rows whose fret range covers this string and fret; frets 0 to 19
            // need exactly one, and fret 20 needs none.
            int rows = 0;

            for (const auto& row : taliq::tone::chopHarmonicTable)
                if (row.string == string && fret >= row.firstFret && fret <= row.lastFret)
                    ++rows;

            EXPECT_EQ (rows, fret <= 19 ? 1 : 0) << at (string, fret);
        }
    }

    for (const auto& row : taliq::tone::chopHarmonicTable)
    {
        for (int i = 0; i < 5; ++i)
        {
            // A harmonic with zero decay must not sound, so its multiple or its gain must be zero,
            // as in string 2 fret 1, harmonic 0.
            if (row.decayTimes[i] == 0.0f)
            {
                EXPECT_TRUE (row.multiples[i] == 0.0f || row.gains[i] == 0.0f)
                    << at (row.string, row.firstFret) << ", harmonic " << i;
            }
        }
    }
}
