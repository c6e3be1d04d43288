/*
 * Tests what SamplerVoice note start accepts and what it leaves in the voice. It also tests the
 * per-guitar-type partial set-ups that note start dispatches to. Most cases build a fresh
 * StandaloneVoice, change its settings or voice fields first, call start, then read the voice's
 * fields. PlacedVoice skips note start: it fills in the fields start would set and calls one
 * setupPartialsType method directly. Where an expected value is derived, it is written as the
 * arithmetic that produces it, so each case can be traced by hand.
 */
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;

namespace
{
// A note counts as started when component envelope 2, the one these tests call the main envelope,
// has left idle; a refused note leaves it idle.
bool mainEnvelopeStarted (const SamplerVoice& v)
{
    return v.componentEnvelopes[2].state != MultiStageEnvelope::idle;
}

//==============================================================================
// Which notes a voice accepts. A refused note keeps its identity but starts nothing.
struct CheckCase
{
    // Label passed to SCOPED_TRACE so a failing case names itself.
    const char* name;
    NoteArgs args;
    bool accepted;
    // When false, the loop skips start and calls startNote directly with positional arguments; the
    // table expects such a note to be refused.
    bool withSettings = true;
    // Forwarded to start as its fourth argument; false must make the note be refused.
    bool passVoice = true;
};

// Builds NoteArgs from string, fret and articulation; every other field keeps the NoteArgs
// default, and articulation defaults to 1.
NoteArgs note (int string, int fret, int articulation = 1)
{
    NoteArgs a;
    a.string = string;
    a.fret = fret;
    a.articulation = articulation;
    return a;
}

// Takes the arguments by value, applies the lambda to the copy and returns it, so a case with one
// changed field fits in one table row.
template <typename Change>
NoteArgs with (NoteArgs a, Change change)
{
    change (a);
    return a;
}

// The table brackets each limit with an accepted and a refused neighbour: frets up to 24, two
// frets below the open string (string 7), velocity 0 to 2 inclusive, start offset up to 5 s, note
// offset up to 12, strings between 0 and 8 exclusive. Articulation 5 is refused below the open
// string even at -2.
TEST (NoteStart, AcceptsOnlyPlayableNotes)
{
    const CheckCase cases[]
    {
        { "open string", note (1, 0), true },
        { "fret 24", note (1, 24), true },
        { "fret 25", note (1, 25), false },
        { "two below the open string", note (7, -2), true },
        { "three below the open string", note (7, -3), false },
        { "release noise on the open string", note (7, 0, 5), true },
        { "release noise below the open string", note (7, -2, 5), false },
        { "velocity 0", with (note (3, 5), [] (auto& a) { a.velocity = 0.0f; }), true },
        { "velocity 2", with (note (3, 5), [] (auto& a) { a.velocity = 2.0f; }), true },
        { "velocity above 2", with (note (3, 5), [] (auto& a) { a.velocity = 2.01f; }), false },
        { "negative velocity", with (note (3, 5), [] (auto& a) { a.velocity = -0.01f; }), false },
        { "start offset 5 s", with (note (3, 5), [] (auto& a) { a.startOffset = 5.0f; }), true },
        { "start offset 6 s", with (note (3, 5), [] (auto& a) { a.startOffset = 6.0f; }), false },
        { "negative start offset", with (note (3, 5), [] (auto& a) { a.startOffset = -0.1f; }), false },
        { "note offset 12", with (note (1, 12), [] (auto& a) { a.noteOffset = 12; }), true },
        { "note offset 13", with (note (1, 13), [] (auto& a) { a.noteOffset = 13; }), false },
        { "string 0", with (note (1, 0), [] (auto& a) { a.string = 0; }), false },
        { "string 8", with (note (1, 0), [] (auto& a) { a.string = 8; }), false },
        { "no settings voice", note (3, 5), false, false },
        { "voice argument missing", note (3, 5), false, true, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandaloneVoice v;
        SamplerVoice notASettingsVoiceNeeded;
        // Every case runs on guitar type 2.
        v.settings->guitarType = 2;

        if (c.withSettings)
            v.start (c.args, nullptr, nullptr, c.passVoice);
        else
            v.voice->startNote (c.args.midiNote(), c.args.velocity, v.sound.get(), v.voice.get(), 8192,
                                -1, -1, -1, -1, 0, 0, -1, 0, 0, nullptr, false, c.args.string,
                                c.args.articulation, c.args.noteOffset, 1);

        EXPECT_EQ (mainEnvelopeStarted (*v.voice), c.accepted);
        // A refused note leaves wavetableIndex at 7 and an accepted one sets a row, so this check
        // must agree with the envelope check above.
        EXPECT_EQ (v.voice->wavetableIndex != 7, c.accepted);

        // The identity is stored either way.
        EXPECT_EQ (v.voice->playedNote, c.args.midiNote() + c.args.noteOffset);
        EXPECT_EQ (v.voice->stringNumber, c.args.string);
        EXPECT_EQ (v.voice->articulation, c.args.articulation);
    }
}

// A sound of a different type makes start return before storing anything: playedNote stays 0,
// audioP stays null and the main envelope stays idle.
TEST (NoteStart, AnotherSoundStoresNothing)
{
    struct OtherSound : public SynthesiserSound
    {
        // Accepts every note and channel, so the voice can only tell it apart from its own sound
        // by its type.
        bool appliesToNote (int) override { return true; }
        bool appliesToChannel (int) override { return true; }
    };

    StandaloneVoice v;
    SynthesiserSound::Ptr other = new OtherSound();
    v.start (note (3, 5), nullptr, other.get());

    EXPECT_EQ (v.voice->playedNote, 0);
    EXPECT_EQ (v.voice->audioP, nullptr);
    EXPECT_FALSE (mainEnvelopeStarted (*v.voice));
}

// Fret -2 on string 7 is accepted but skips the tone set-up, so the preset partialLevel[1] of
// 0.123 survives. The main envelope still takes the attackTime override and enters its attack
// stage.
TEST (NoteStart, BelowTheOpenStringGetsNoToneSetupButRestartsTheMainEnvelope)
{
    StandaloneVoice v;
    v.voice->partialLevel[1] = 0.123f;
    v.start (with (note (7, -2), [] (auto& a) { a.attackTime = 0.25f; }));

    EXPECT_EQ (v.voice->partialLevel[1], 0.123f);
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.attack, 0.25f);
    EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::attackState);
}

//==============================================================================
TEST (NoteStart, WavetableRowAndPartialCountFollowTheNote)
{
    // Each expected ratio is written as 2^((played - base - 12) / 12) with base 33, 45, 57, 69, 81
    // for rows 0 to 4. Example: string 7 fret 9 plays 56, giving row 0 and 2^(11/12); fret 10
    // plays 57, giving row 1 and ratio 1.
    struct RowCase { int string, fret, row, partials; double wavetableRatio; };
    // The row edges fall at played notes 57, 69, 81 and somewhere up to 93. Rows 0 and 1 use 10
    // partials; rows 2 and up use 8.
    const RowCase cases[]
    {
        { 7, 9, 0, 10, std::pow (2.0, (56 - 33 - 12) / 12.0) },
        { 7, 10, 1, 10, 1.0 },
        { 6, 16, 1, 10, std::pow (2.0, (68 - 45 - 12) / 12.0) },
        { 5, 12, 2, 8, std::pow (2.0, (69 - 57 - 12) / 12.0) },
        { 1, 4, 2, 8, std::pow (2.0, (80 - 57 - 12) / 12.0) },
        { 1, 5, 3, 8, std::pow (2.0, (81 - 69 - 12) / 12.0) },
        { 1, 17, 4, 8, std::pow (2.0, (93 - 81 - 12) / 12.0) },
    };

    for (const auto& c : cases)
    {
        StandaloneVoice v;
        v.start (note (c.string, c.fret));
        const int played = openNoteOfString (c.string) + c.fret;
        SCOPED_TRACE (played);

        EXPECT_EQ (v.voice->wavetableIndex, c.row);
        EXPECT_EQ (v.voice->partialCount, c.partials);
        EXPECT_DOUBLE_EQ (v.voice->wavetableRatio, c.wavetableRatio);
        // noteRatio is measured from note 45, independently of the wavetable row.
        EXPECT_DOUBLE_EQ (v.voice->noteRatio, std::pow (2.0, (played - 45) / 12.0));
        EXPECT_EQ (v.voice->fret, c.fret);
    }

    // A note below the open string expects exactly 1.0 instead of the formula, because that path
    // skips the tone set-up.
    StandaloneVoice low;
    low.start (note (7, -2));
    EXPECT_DOUBLE_EQ (low.voice->noteRatio, 1.0);
}

// At quality 50 the rate falls from 6000 on string 1 to 1000 on string 6. String 5 doubles from
// 1000 to 2000 between frets 12 and 13. Quality 10 on string 7 fret 24 gives 200.
TEST (NoteStart, UpdateRateFollowsQualityStringAndFret)
{
    struct RateCase { int string, fret, quality, updateRate; };
    const RateCase cases[]
    {
        { 1, 0, 50, 6000 }, { 2, 0, 50, 4000 }, { 3, 0, 50, 3000 }, { 4, 0, 50, 2000 },
        { 5, 12, 50, 1000 }, { 5, 13, 50, 2000 }, { 6, 0, 50, 1000 }, { 7, 24, 10, 200 },
    };

    for (const auto& c : cases)
    {
        StandaloneVoice v;
        v.settings->soundQuality = c.quality;
        v.start (note (c.string, c.fret));
        EXPECT_EQ (v.voice->updateRate, c.updateRate) << c.string << "/" << c.fret;
    }
}

TEST (NoteStart, FilterRefreshPeriodIsAtLeastOneSample)
{
    // 8000 Hz over 12000 updates a second would be a period of 0 samples.
    StandaloneVoice v (8000.0);
    // Quality 100 on string 1 asks for 12000 updates a second, more than the 8000 Hz sample rate.
    v.settings->soundQuality = 100;
    v.start (note (1, 0));

    EXPECT_EQ (v.voice->updateRate, 12000);

    // Three refresh samples in a row show the period was clamped to 1, so every sample refreshes.
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_TRUE (v.voice->isFilterRefreshSample());
        v.voice->sampleCounter += 1.0f;
    }
}

//==============================================================================
// The draws come from the voice's own humanize source in a fixed order: replaying the same
// seed by hand gives the same values.
TEST (NoteStart, HumanizeDrawsFollowTheirOrder)
{
    // h = 0 takes the no-draw branch for humanizeOffset; 3 and 30 exercise the scaled ranges.
    for (float h : { 0.0f, 3.0f, 30.0f })
    {
        SCOPED_TRACE (h);
        StandaloneVoice v;
        v.settings->humanizerSound = h;
        // The second seed is the one that feeds the humanize draws, since replaying juce::Random
        // (4242) below reproduces them.
        v.voice->setRandomSeeds (11, 4242);
        v.start (note (4, 3));

        juce::Random r (4242);
        // nextInt over a juce::Range returns a value from start inclusive to end exclusive; min
        // and max put the bounds in order first.
        auto range = [&r] (int a, int b) { return r.nextInt (juce::Range<int> (std::min (a, b), std::max (a, b))); };

        // At h = 0 timing is drawn from [700, 1000) and divided by 1000, so it lies in [0.7, 1.0).
        const float timing = (float) range ((int) (700.0f - 10.0f * h), 1000) / 1000.0f;
        EXPECT_EQ (v.voice->humanizeTiming, timing);

        // At h = 3, m = 150 / 3 = 50 and the offset is drawn from [-50, 50). At h = 0, m is 0 and
        // no draw is taken, so every later draw moves up one place in the sequence.
        const int m = (int) (50.0f * h) / 3;
        EXPECT_EQ (v.voice->humanizeOffset, m != 0 ? (float) range (-m, m) : 0.0f);

        // The attack range is centred on the already drawn timing in milliseconds, so this draw
        // depends on the first one.
        const float t = 1000.0f * timing;
        EXPECT_EQ (v.voice->humanizeAttack, (float) range ((int) (t - 100.0f - 5.0f * h), (int) (t + 500.0f + 5.0f * h)) / 1000.0f);
        // nextInt (n) returns 0 to n - 1; at h = 0 that is nextInt (6), so the step lies in 0 to
        // 5.
        EXPECT_EQ (v.voice->humanizeStep, (float) r.nextInt ((int) (h / 3.0f + 5.0f) + 1));
        // At h = 0, nextInt (1) always returns 0, so the pitch ratio is exactly 2^0 = 1.
        EXPECT_EQ (v.voice->humanizePitchRatio, std::pow (2.0, r.nextInt ((int) (h / 3.0f + 1.0f)) / 1200.0));

        // At h = 0 these are (int) (1000 · 2^(-1/12)) = 943 and (int) (1000 · 2^(1/2)) = 1414, the
        // bounds checked in the next test.
        const int lo = (int) (1000.0 * std::pow (2.0, (-100.0 - 40.0 * h) / 1200.0));
        const int hi = (int) (1000.0 * std::pow (2.0, (40.0 * h + 600.0) / 1200.0));
        EXPECT_EQ (v.voice->humanizeFactor[0], (float) range (lo, hi) / 1000.0f);
        EXPECT_EQ (v.voice->humanizeFactor[1], (float) range (lo, hi) / 1000.0f);
        // Factors 2 to 5 draw from fixed ranges that do not depend on h.
        EXPECT_EQ (v.voice->humanizeFactor[2], (float) (650 + r.nextInt (450)) / 1000.0f);
        EXPECT_EQ (v.voice->humanizeFactor[3], (float) (650 + r.nextInt (450)) / 1000.0f);
        EXPECT_EQ (v.voice->humanizeFactor[4], (float) (800 + r.nextInt (500)) / 1000.0f);
        EXPECT_EQ (v.voice->humanizeFactor[5], (float) (700 + r.nextInt (500)) / 1000.0f);
        EXPECT_EQ (v.voice->humanizeCents, r.nextInt (100) - 50);
    }
}

// The checked bounds are the h = 0 values traced in the test above: timing in [0.7, 1), offset 0,
// step 0 to 5, pitch ratio 1, factor 0 in [0.943, 1.414), cents -50 to 49.
TEST (NoteStart, HumanizeRangesWithoutHumanizer)
{
    StandaloneVoice v;

    for (int seed = 1; seed <= 200; ++seed)
    {
        // One voice is reused, so each start must draw afresh from the newly set seeds.
        v.voice->setRandomSeeds (seed, seed * 7919);
        v.start (note (2, 3));

        EXPECT_GE (v.voice->humanizeTiming, 0.7f);
        EXPECT_LT (v.voice->humanizeTiming, 1.0f);
        EXPECT_EQ (v.voice->humanizeOffset, 0.0f);
        EXPECT_GE (v.voice->humanizeStep, 0.0f);
        EXPECT_LE (v.voice->humanizeStep, 5.0f);
        EXPECT_EQ (v.voice->humanizePitchRatio, 1.0);
        EXPECT_GE (v.voice->humanizeFactor[0], 0.943f);
        EXPECT_LT (v.voice->humanizeFactor[0], 1.414f);
        EXPECT_GE (v.voice->humanizeCents, -50);
        EXPECT_LE (v.voice->humanizeCents, 49);
    }
}

//==============================================================================
TEST (NoteStart, TimingAndCounters)
{
    StandaloneVoice v;
    // These fields hold leftovers from an earlier note; start must reset each of them.
    v.voice->elapsedSamples = 99.0;
    v.voice->sampleCounter = 12.0f;
    v.voice->partialPhase[3] = 1.5;
    v.voice->sinePhase[4] = 2.0;
    v.voice->releasedAsMute = true;

    v.start (with (note (5, 2), [] (auto& a) { a.startDelay = 0.25f; a.autoStopTime = 0.5f; a.fadeTime = 0.02f; a.isUnisonPartner = true; }));

    // At 48000 Hz: 0.25 s gives 12000 samples, 0.5 s gives 24000 and 0.02 s gives 960.
    EXPECT_EQ (v.voice->startDelaySamples, 12000);
    EXPECT_EQ (v.voice->autoStopSamples, 24000);
    EXPECT_FLOAT_EQ (v.voice->fadeSamples, 960.0f);
    EXPECT_EQ (v.voice->fadeSeconds, 0.02f);
    EXPECT_TRUE (v.voice->isUnisonPartner);
    EXPECT_FALSE (v.voice->releasedAsMute);
    EXPECT_EQ (v.voice->elapsedSamples, 0.0);
    EXPECT_EQ (v.voice->sampleCounter, 0.0f);
    EXPECT_EQ (v.voice->partialPhase[3], 0.0);
    EXPECT_EQ (v.voice->sinePhase[4], 0.0);
    // Samples per millisecond at 48000 Hz.
    EXPECT_EQ (v.voice->msSamples, 48);
    EXPECT_DOUBLE_EQ (v.voice->sourceRatioA, std::pow (2.0, 10.0 / 12.0));
    EXPECT_DOUBLE_EQ (v.voice->sourceRatioB, std::pow (2.0, 20.0 / 12.0));

    // Negative delay and fade are clamped to 0. autoStopTime is left at its default here, and
    // -48000 samples is -1 s at 48 kHz, so that value is converted without clamping.
    v.start (with (note (5, 2), [] (auto& a) { a.startDelay = -1.0f; a.fadeTime = -0.5f; }));
    EXPECT_EQ (v.voice->startDelaySamples, 0);
    EXPECT_EQ (v.voice->autoStopSamples, -48000);
    EXPECT_EQ (v.voice->fadeSamples, 0.0f);
    EXPECT_EQ (v.voice->fadeSeconds, 0.0f);
}

// A strum-partner note (articulation 4) on types 3 to 5 is turned into articulation 2 and flagged
// wasStrumPartner; type 2 keeps articulation 4.
TEST (NoteStart, StrumPartnerOfTheAcousticTypesPlaysMuted)
{
    for (int type : { 2, 3, 4, 5 })
    {
        StandaloneVoice v;
        v.settings->guitarType = type;
        v.start (note (3, 4, 4));
        EXPECT_EQ (v.voice->articulation, type >= 3 ? 2 : 4) << type;
        EXPECT_EQ (v.voice->wasStrumPartner, type >= 3) << type;
    }
}

// Only type 2 on shape 1 below fret 20 at velocity 111/127 or above reduces velocityGain and caps
// velocity at 110/127; articulation 3 caps velocity at full velocity but keeps gain 1. Shape 4,
// fret 20, velocity 0.8 and type 3 leave gain equal to velocity.
TEST (NoteStart, StrongLegatoLevel)
{
    struct LegatoCase { int type, articulation, fret, shape; float velocity, gain, velocityAfter; };
    const float v111 = 111.0f / 127.0f;
    // The gains fit a · (1 - (v - 110) / 17) / 127 with a = 60 at fret 0: v = 111 takes 1/17 off,
    // and v = 127 reaches 0. Articulation 3 instead moves from 65 toward 127 by the same fraction.
    const LegatoCase cases[]
    {
        { 2, 1, 0, 1, 1.0f, 0.0f, 110.0f / 127.0f },
        { 2, 1, 0, 4, 1.0f, 1.0f, 1.0f },
        { 2, 1, 0, 1, v111, 60.0f * (1.0f - 1.0f / 17.0f) / 127.0f, 110.0f / 127.0f },
        { 2, 1, 19, 1, 1.0f, 0.0f, 110.0f / 127.0f },
        { 2, 1, 20, 1, 1.0f, 1.0f, 1.0f },
        { 2, 1, 0, 1, 0.8f, 0.8f, 0.8f },
        { 2, 3, 0, 1, 1.0f, 1.0f, 110.0f / 127.0f },
        { 2, 3, 12, 1, v111, ((127.0f - 65.0f) / 17.0f + 65.0f) / 127.0f, 110.0f / 127.0f },
        { 3, 1, 0, 1, 1.0f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.type) + "/" + std::to_string (c.articulation) + "/" + std::to_string (c.fret));
        StandaloneVoice v;
        v.settings->guitarType = c.type;
        v.start (with (note (5, c.fret, c.articulation), [&c] (auto& a) { a.noteShape = c.shape; a.velocity = c.velocity; }));
        EXPECT_NEAR (v.voice->velocityGain, c.gain, 1.0e-6f);
        EXPECT_EQ (v.voice->velocity, c.velocityAfter);
        // noteVelocity keeps the incoming velocity even when velocity itself was capped.
        EXPECT_EQ (v.voice->noteVelocity, c.velocity);
    }
}

TEST (NoteStart, StrongLegatoGainFallsWithTheFret)
{
    // a = (int) (60 - fret / 24 x 45): 60 at fret 0, 24 at fret 19.
    StandaloneVoice v;
    v.start (with (note (5, 19), [] (auto& a) { a.velocity = 111.0f / 127.0f; }));
    // Velocity 111 leaves 16/17 of a.
    EXPECT_NEAR (v.voice->velocityGain, 24.0f * (1.0f - 1.0f / 17.0f) / 127.0f, 1.0e-6f);
}

//==============================================================================
TEST (NoteStart, MainEnvelopeOverrides)
{
    // A NaN override means "keep the set-up value"; the other overrides replace theirs.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A voice started without overrides supplies the set-up's own envelope parameters for
    // comparison.
    StandaloneVoice reference;
    reference.start (note (2, 5, 2));
    const auto setUp = reference.voice->componentEnvelopes[2].parameters;

    StandaloneVoice v;
    v.start (with (note (2, 5, 2), [nan] (auto& a) { a.attackTime = 0.0f; a.decayTime = 0.4f; a.decayLevel = nan; a.releaseTime = 0.3f; }));
    const auto& p = v.voice->componentEnvelopes[2].parameters;

    EXPECT_EQ (p.attack, 0.0f);
    EXPECT_EQ (p.decay1, 0.4f);
    EXPECT_EQ (p.level1, setUp.level1);
    EXPECT_EQ (p.release, 0.3f);
    EXPECT_EQ (p.hold, setUp.hold);
    EXPECT_EQ (v.voice->componentEnvelopes[2].sampleRate, 48000.0);

    // Kept values keep the set-up's block, and the envelope starts again from 0.
    v.voice->componentEnvelopes[2].envelopeVal = 0.7f;
    v.start (note (2, 5, 2));
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.attack, setUp.attack);
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.release, setUp.release);
}

// A note below the open string still restarts the main envelope: state goes from sustain back to
// attack, and the value goes from 0.7 back to 0.
TEST (NoteStart, MainEnvelopeRestartsFromZero)
{
    StandaloneVoice v;
    v.voice->componentEnvelopes[2].envelopeVal = 0.7f;
    v.voice->componentEnvelopes[2].state = MultiStageEnvelope::sustainState;
    v.start (with (note (7, -1), [] (auto& a) { a.attackTime = 0.1f; }));

    EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::attackState);
    EXPECT_EQ (v.voice->componentEnvelopes[2].envelopeVal, 0.0f);
}

// Articulation 2 with a 0.5 s start offset moves the partial and upper-table envelopes forward.
// The expected values come from replaying the fresh voice's parameters through noteOn and
// advanceTime.
TEST (NoteStart, StartOffsetAdvancesEnvelopes)
{
    StandaloneVoice fresh;
    fresh.start (note (4, 2, 2));

    StandaloneVoice v;
    v.start (with (note (4, 2, 2), [] (auto& a) { a.startOffset = 0.5f; }));

    // Rebuilds an envelope from another's parameters and rate, starts it, and returns its value
    // after the given number of seconds at 48000 Hz.
    auto advanced = [] (const MultiStageEnvelope& from, float seconds)
    {
        MultiStageEnvelope e;
        e.sampleRate = from.sampleRate;
        e.setParameters (from.parameters);
        e.noteOn();
        e.advanceTime (seconds, 48000);
        return e.envelopeVal;
    };

    EXPECT_FLOAT_EQ (v.voice->partialEnvelopes[1].envelopeVal, advanced (fresh.voice->partialEnvelopes[1], 0.5f));
    EXPECT_FLOAT_EQ (v.voice->upperTableEnvelope.envelopeVal, advanced (fresh.voice->upperTableEnvelope, 0.5f));
    // Confirms the advance actually moved the envelope down from 1.
    EXPECT_LT (v.voice->partialEnvelopes[1].envelopeVal, 1.0f);

    // The brightness envelopes always jump by 1.4 s and 1.0 s.
    EXPECT_FLOAT_EQ (v.voice->brightnessEnvelopes[0].envelopeVal, advanced (fresh.voice->brightnessEnvelopes[0], 1.4f));
    // After 1.4 s the first brightness envelope has already fallen to 0.
    EXPECT_EQ (v.voice->brightnessEnvelopes[0].envelopeVal, 0.0f);

    // The main envelope is not advanced.
    EXPECT_EQ (v.voice->componentEnvelopes[2].envelopeVal, fresh.voice->componentEnvelopes[2].envelopeVal);
    EXPECT_EQ (v.voice->componentEnvelopes[2].state, fresh.voice->componentEnvelopes[2].state);
}

// With articulation 3 the same offset leaves the sine envelopes and component envelope 5 where a
// fresh start puts them.
TEST (NoteStart, StartOffsetOnlyForSustainedMutedAndStrumKinds)
{
    StandaloneVoice fresh;
    fresh.start (note (4, 2, 3));
    StandaloneVoice v;
    v.start (with (note (4, 2, 3), [] (auto& a) { a.startOffset = 0.5f; }));

    for (int i = 0; i < 5; ++i)
        EXPECT_EQ (v.voice->sineEnvelopes[i].envelopeVal, fresh.voice->sineEnvelopes[i].envelopeVal);

    EXPECT_EQ (v.voice->componentEnvelopes[5].envelopeVal, fresh.voice->componentEnvelopes[5].envelopeVal);
}

// Filter 3 of the brightness filters gets a low-pass cutoff from articulation and velocity. For
// articulation 1 that is 800 Hz at 1, 6000 at 100 and 20000 at 127. Articulation 52 runs linearly
// from 300 at 1 to 6000 at 100, so 50 gives 300 + 49/99 · 5700. Articulation 53 gives 0.
TEST (NoteStart, VelocityLowPass)
{
    struct LowPassCase { int articulation; float velocity; float cutoff; };
    const LowPassCase cases[]
    {
        { 1, 1.0f, 20000.0f },
        { 1, 100.0f / 127.0f, 6000.0f },
        { 1, 1.0f / 127.0f, 800.0f },
        { 2, 1.0f / 127.0f, 1200.0f },
        { 5, 1.0f / 127.0f, 300.0f },
        { 52, 50.0f / 127.0f, 300.0f + 49.0f / 99.0f * 5700.0f },
        { 53, 1.0f / 127.0f, 0.0f },
        { 2, 113.5f / 127.0f, 13000.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.articulation) + " at " + std::to_string (c.velocity * 127.0f));
        StandaloneVoice v;
        v.start (with (note (6, 3, c.articulation), [&c] (auto& a) { a.velocity = c.velocity; a.noteShape = 4; }));
        // A relative tolerance plus a small absolute one, so the 0 Hz case still has a margin.
        EXPECT_NEAR (v.voice->brightnessFilters[3].freq, c.cutoff, c.cutoff * 1.0e-5f + 1.0e-3f);
        EXPECT_EQ (v.voice->brightnessFilters[3].q, 0.7f);
        EXPECT_EQ (v.voice->brightnessFilters[3].sampleRate, 48000.0f);
    }

    // Other kinds keep the filter as the reset left it; the other filters are reset.
    StandaloneVoice v;
    // A peak set on a tone filter beforehand shows that start resets it to the 440 Hz reset value.
    v.voice->toneFilters[30].setPeak (1000.0f, 1.0f, 6.0f, 48000.0f);
    v.start (note (6, 3, 0));
    EXPECT_EQ (v.voice->brightnessFilters[3].freq, 440.0f);
    EXPECT_EQ (v.voice->toneFilters[30].freq, 440.0f);
}

// At mod wheel 0 the duration is eight beats: 4 s at 120 bpm, 8 s at 60. Full mod wheel shortens
// it to one beat, 0.5 s at 120 bpm.
TEST (NoteStart, NoiseModeDurationFollowsTempoAndModWheel)
{
    struct DurationCase { int modWheel; float bpm; float seconds; };
    const DurationCase cases[] { { 0, 120.0f, 4.0f }, { 127, 120.0f, 0.5f }, { 0, 60.0f, 8.0f } };

    for (const auto& c : cases)
    {
        StandaloneVoice v;
        v.settings->modWheelVibrato = c.modWheel;
        v.settings->bpm = c.bpm;
        v.start (note (7, 3, 7));
        EXPECT_FLOAT_EQ (v.voice->articulation7Duration, c.seconds);
    }
}

//==============================================================================
// Partial set-up at note-on: the voice side writes what the tables give.

// A voice placed on a note, as note start leaves it before the set-up runs.
struct PlacedVoice : StandaloneVoice
{
    // Sets the fields note start would set before the set-up runs: audioP points at the settings,
    // played note comes from the open string plus the fret, and noteShape is 1. The velocity is
    // kept aside to pass to setUp.
    PlacedVoice (int type, int string, int fret, float velocity = 0.8f, int articulation = 1)
    {
        settings->guitarType = type;
        voice->audioP = settings.get();
        voice->stringNumber = string;
        voice->playedNote = openNoteOfString (string) + fret;
        voice->fret = fret;
        voice->articulation = articulation;
        voice->noteShape = 1;
        setUpVelocity = velocity;
    }

    // Types 2 to 4 call their own set-up; any other type, 5 included, goes to setupPartialsType5.
    void setUp()
    {
        switch (settings->guitarType)
        {
            case 2: voice->setupPartialsType2 (voice->stringNumber, voice->playedNote, setUpVelocity); break;
            case 3: voice->setupPartialsType3 (voice->stringNumber, voice->playedNote, setUpVelocity); break;
            case 4: voice->setupPartialsType4 (voice->stringNumber, voice->playedNote, setUpVelocity); break;
            default: voice->setupPartialsType5 (voice->stringNumber, voice->playedNote, setUpVelocity); break;
        }
    }

    float setUpVelocity;
};

// Type 2 at velocity 0.5 with articulation 2. Entry 11 is the wavetable entry: it always expects
// power 8 and divisor 40, against divisor 60 for the partial entries.
TEST (PartialSetup, ElectricSpotValues)
{
    struct Spot { int string, fret, partial; float level; int power; float decay, hold, wavetableLevel, wavetableDecay; };
    // The fret 13 row sits one twelfth of a step from the fret 12 values, for example hold 13 -
    // 5/12 and decay 2.5 - 1.8/12.
    const Spot spots[]
    {
        { 5, 0, 1, 0.2f, 6, 55.0f, 56.0f, 0.05f, 13.0f },
        { 1, 0, 1, 0.25f, 8, 16.0f, 17.0f, 0.05f, 5.0f },
        { 1, 12, 1, 0.6f, 11, 9.5f, 10.0f, 0.01f, 1.0f },
        { 3, 12, 5, 0.2f, 13, 2.5f, 13.0f, 0.01f, 1.0f },
        { 3, 13, 5, 0.371667f, 12, 2.5f - 1.8f / 12.0f, 13.0f - 5.0f / 12.0f, 0.01f + 0.02f / 12.0f, 1.0f - 0.8f / 12.0f },
        { 3, 6, 1, 0.5f, 16, 12.0f, 21.0f, 0.03f, 4.0f },
        { 2, 24, 8, 0.01f, 7, 0.3f, 6.0f, 0.03f, 0.2f },
        { 6, 24, 1, 1.7f, 25, 12.0f, 14.0f, 0.03f, 0.4f },
    };

    for (const auto& s : spots)
    {
        SCOPED_TRACE ("string " + std::to_string (s.string) + " fret " + std::to_string (s.fret));
        PlacedVoice v (2, s.string, s.fret, 0.5f, 2);
        v.setUp();
        auto& voice = *v.voice;

        EXPECT_NEAR (voice.partialLevel[s.partial], s.level, 1.0e-5f);
        EXPECT_EQ (voice.partialPower[s.partial], s.power);
        EXPECT_EQ (voice.partialDivisor[s.partial], 60.0f);
        EXPECT_NEAR (voice.partialEnvelopes[s.partial].parameters.decay2, s.decay, 1.0e-5f);
        EXPECT_NEAR (voice.componentEnvelopes[2].parameters.hold, s.hold, 1.0e-5f);
        EXPECT_NEAR (voice.partialLevel[11], s.wavetableLevel, 1.0e-6f);
        EXPECT_EQ (voice.partialPower[11], 8);
        EXPECT_EQ (voice.partialDivisor[11], 40.0f);
        EXPECT_NEAR (voice.upperTableEnvelope.parameters.decay2, s.wavetableDecay, 1.0e-5f);
    }
}

TEST (PartialSetup, EnvelopeBlocksAndTheirStart)
{
    // Velocity 0 on fret 0 of string 4, with picking strength 1 set before the set-up reads it.
    PlacedVoice v (2, 4, 0, 0.0f, 2);
    v.settings->pickingStrength = 1.0f;
    v.setUp();
    auto& voice = *v.voice;

    // Partial 5 of string 4 falls over 22 s: the fifth-harmonic layer over a quarter of that.
    const auto& fifth = voice.componentEnvelopes[4].parameters;
    EXPECT_EQ (fifth.attack, 0.5f);
    EXPECT_FLOAT_EQ (fifth.decay1, 22.0f * 0.25f);
    EXPECT_EQ (fifth.level1, 0.0f);
    EXPECT_EQ (fifth.release, 0.02f);

    const auto& main = voice.componentEnvelopes[2].parameters;
    EXPECT_EQ (main.attack, 0.0f);
    EXPECT_EQ (main.hold, 51.0f);
    EXPECT_EQ (main.decay1, 1.0f);
    EXPECT_EQ (main.level1, 0.0f);
    EXPECT_EQ (main.release, 0.02f);

    // Type 2 accent: falls in 10 ms to 0.45 at picking strength 1; the gain makes up for it.
    const auto& accent = voice.componentEnvelopes[5].parameters;
    EXPECT_EQ (accent.decay1, 0.01f);
    EXPECT_FLOAT_EQ (accent.level1, 0.45f);
    EXPECT_EQ (accent.release, 0.02f);   // strings 1 to 4 release the accent with the note
    // The gain is 0.8 divided by the accent level: 0.8 / 0.45 = 1.7777778.
    EXPECT_FLOAT_EQ (voice.componentEnvLevel[23], 1.7777778f);

    // Type 2 attack: 0.011 s at velocity 0 on fret 0.
    EXPECT_FLOAT_EQ (voice.componentEnvelopes[6].parameters.attack, 0.011f);

    EXPECT_EQ (voice.shelfDecayEnvelope.parameters.decay1, 4.0f);
    EXPECT_EQ (voice.shelfBoostEnvelope.parameters.attack, 1.0f);
    EXPECT_EQ (voice.spareToneEnvelope.parameters.attack, 0.1f);

    // Every envelope of the set-up runs from its first timed stage at the voice's rate.
    for (const auto* e : { &voice.componentEnvelopes[4], &voice.componentEnvelopes[2], &voice.componentEnvelopes[6],
                           &voice.componentEnvelopes[5], &voice.partialEnvelopes[1], &voice.partialEnvelopes[10],
                           &voice.upperTableEnvelope, &voice.shelfDecayEnvelope, &voice.shelfBoostEnvelope,
                           &voice.spareToneEnvelope })
    {
        EXPECT_NE (e->state, MultiStageEnvelope::idle);
        EXPECT_EQ (e->sampleRate, 48000.0);
    }

    // The partial envelope starts in its second decay and the main envelope in its hold, the first
    // stage each has timed.
    EXPECT_EQ (voice.partialEnvelopes[1].state, MultiStageEnvelope::decay2State);
    EXPECT_EQ (voice.componentEnvelopes[2].state, MultiStageEnvelope::holdState);
}

TEST (PartialSetup, AccentAndAttackByTypeStrengthAndVelocity)
{
    // Across the rows the gain again equals 0.8 / level: 0.1 gives 8, 0.65 gives 1.2307692 and 0.8
    // gives 1. The release is 0.02 only for the type 2 row on string 1 and 1.0 for every other
    // row, including type 2 on string 5.
    struct AccentCase { int type, string, fret; float strength, velocity, level, gain, attack, release; };
    const AccentCase cases[]
    {
        { 2, 1, 0, 0.0f, 1.0f, 0.8f, 1.0f, 0.001f, 0.02f },
        { 2, 5, 24, 2.0f, 0.0f, 0.1f, 8.0f, 0.0015f, 1.0f },
        { 3, 2, 0, 0.0f, 1.0f, 0.65f, 1.2307692f, 0.004f, 1.0f },
        { 4, 2, 0, 0.0f, 0.0f, 0.8f, 1.0f, 0.011f, 1.0f },
        { 5, 7, 24, 1.0f, 0.0f, 0.45f, 1.7777778f, 0.005f, 1.0f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE ("type " + std::to_string (c.type));
        PlacedVoice v (c.type, c.string, c.fret, c.velocity, 2);
        v.settings->pickingStrength = c.strength;
        v.setUp();

        EXPECT_FLOAT_EQ (v.voice->componentEnvelopes[5].parameters.level1, c.level);
        EXPECT_FLOAT_EQ (v.voice->componentEnvLevel[23], c.gain);
        EXPECT_FLOAT_EQ (v.voice->componentEnvelopes[6].parameters.attack, c.attack);
        EXPECT_FLOAT_EQ (v.voice->componentEnvelopes[5].parameters.release, c.release);
        EXPECT_FLOAT_EQ (v.voice->componentEnvelopes[5].parameters.decay1, c.type == 2 ? 0.01f : 0.006f);
    }
}

// On string 2 the type 2 set-up writes neither partialLevel[9] nor partialPower[10], so the preset
// values survive.
TEST (PartialSetup, HighStringsLeaveEntriesNineAndTen)
{
    PlacedVoice v (2, 2, 3);
    v.voice->partialLevel[9] = 0.5f;
    v.voice->partialPower[10] = 3;
    v.setUp();
    EXPECT_EQ (v.voice->partialLevel[9], 0.5f);
    EXPECT_EQ (v.voice->partialPower[10], 3);
}

// At full velocity with articulation 1, the partner decay preset in sine envelope 5 (2.75 s)
// becomes both the main hold and the fifth-layer decay. At 0.8 it does not.
TEST (PartialSetup, StrongLegatoTakesTheLongestPartnerDecay)
{
    for (bool strong : { true, false })
    {
        PlacedVoice v (2, 5, 3, strong ? 1.0f : 0.8f, 1);
        v.voice->sineEnvelopes[5].parameters.decay1 = 2.75f;
        v.setUp();

        EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.hold == 2.75f, strong);
        EXPECT_EQ (v.voice->componentEnvelopes[4].parameters.decay1 == 2.75f, strong);
    }

    // Only sustained single notes.
    PlacedVoice muted (2, 5, 3, 1.0f, 2);
    muted.voice->sineEnvelopes[5].parameters.decay1 = 2.75f;
    muted.setUp();
    EXPECT_NE (muted.voice->componentEnvelopes[2].parameters.hold, 2.75f);
}

TEST (PartialSetup, OffTheTablesKeepsShapesAndGivesDefaultBlocks)
{
    // Fret 25 is past the tables: the preset partial level and accent gain survive, the fifth
    // layer gets decay1 0, and the main and partial envelopes keep default parameters.
    PlacedVoice v (2, 1, 25);
    v.voice->partialLevel[1] = 0.321f;
    v.voice->componentEnvLevel[23] = 3.0f;
    v.setUp();

    EXPECT_EQ (v.voice->partialLevel[1], 0.321f);
    EXPECT_EQ (v.voice->componentEnvLevel[23], 3.0f);

    const auto& fifth = v.voice->componentEnvelopes[4].parameters;
    EXPECT_EQ (fifth.attack, 0.5f);
    EXPECT_EQ (fifth.decay1, 0.0f);
    EXPECT_EQ (fifth.level1, 0.0f);
    EXPECT_EQ (fifth.release, 0.02f);

    const MultiStageEnvelope::Parameters defaults;
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.hold, defaults.hold);
    EXPECT_EQ (v.voice->componentEnvelopes[2].parameters.attack, defaults.attack);
    EXPECT_EQ (v.voice->partialEnvelopes[8].parameters.decay1, defaults.decay1);
}

// Note start runs the partial set-up of the settings voice's type for the tonal kinds only.
TEST (PartialSetup, NoteStartRunsTheSetupOfTheGuitarType)
{
    // Type 2 runs its set-up for articulations 1 and 2 only. Types 3 to 5 run it for the
    // articulations listed, except type 5 with articulation 6.
    struct DispatchCase { int type, articulation; bool setUp; };
    const DispatchCase cases[]
    {
        { 2, 1, true }, { 2, 2, true }, { 2, 0, false }, { 2, 3, false },
        { 3, 0, true }, { 4, 10, true }, { 5, 2, true }, { 3, 4, true }, { 5, 6, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.type) + "/" + std::to_string (c.articulation));
        StandaloneVoice v;
        v.settings->guitarType = c.type;
        // Every set-up writes partialDivisor[1], so a changed preset shows that a set-up ran.
        v.voice->partialDivisor[1] = 0.5f;
        v.start (note (5, 0, c.articulation));
        EXPECT_EQ (v.voice->partialDivisor[1] != 0.5f, c.setUp);
    }
}

TEST (PartialSetup, SustainedElectricNoteGetsItsAttackTiming)
{
    StandaloneVoice v;
    v.start (with (note (7, 0), [] (auto& a) { a.velocity = 0.8f; }));
    EXPECT_FLOAT_EQ (v.voice->attackEnvelope.parameters.level1, 0.013f * 0.8f);

    StandaloneVoice acoustic;
    acoustic.settings->guitarType = 3;
    acoustic.start (note (7, 0));
    EXPECT_EQ (acoustic.voice->attackEnvelope.state, MultiStageEnvelope::idle);
}
} // namespace
