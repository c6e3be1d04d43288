/*
 * Tests MultiStageEnvelope, which runs an attack, a hold, four decays to falling levels, a sustain
 * and a release. Each state is also reported as a stage code: 1, 2 and 11–14 for timed stages,
 * 21–23 for the one-sample "level reached" stages, 24 for sustain, 99 for release and 0 for idle.
 * Most tests set the rate and parameters, call noteOn, and then drive the envelope in one of four
 * ways: one sample at a time with getNextSample, in runs with getNextSamples or
 * getNextHeldSamples, several envelopes at once with getNextSamplesTogether, or by jumps with
 * advanceTime. The run-based results are compared against a twin stepped sample by sample. The
 * tests read and write public state (state, envelopeVal, the rates, holdProgress) to force stages
 * and check them exactly.
 */
#include "engine/MultiStageEnvelope.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using Params = MultiStageEnvelope::Parameters;

// The rate is assigned before setParameters, and the tests count stage lengths at that rate. For
// example, a 0.01 s attack at 48000 Hz lasts 480 samples.
void configure (MultiStageEnvelope& env, const Params& p, double rate)
{
    env.sampleRate = rate;
    env.setParameters (p);
}

// Every stage has a time, and every level is below the one before it, so each stage can be seen on
// its own. At 48000 Hz the path to sustain takes 480 + 960 + 1440 + 1920 + 2400 + 2880 samples
// plus three one-sample level-reached stages, 10083 in all.
Params fullShape()
{
    Params p;
    p.attack = 0.01f;
    p.hold = 0.02f;
    p.decay1 = 0.03f;
    p.level1 = 0.8f;
    p.decay2 = 0.04f;
    p.level2 = 0.6f;
    p.decay3 = 0.05f;
    p.level3 = 0.4f;
    p.decay4 = 0.06f;
    p.sustain = 0.2f;
    p.release = 0.1f;
    return p;
}
// Rises from 0 to 1 in `attack` seconds and stays there until released.
Params riseToTheTop (float attack, float release)
{
    Params p;
    p.attack = attack;
    // Decay 1 is set to 0 and the later decays keep their zero-time defaults, so nothing after the
    // attack is timed.
    p.decay1 = 0.0f;
    p.release = release;
    return p;
}
} // namespace

TEST (MultiStageEnvelope, ConstructedIdleWithDefaultRates)
{
    MultiStageEnvelope env;
    EXPECT_EQ (env.state, 0);
    EXPECT_EQ (env.getStageCode(), 0);
    EXPECT_EQ (env.envelopeVal, 0.0f);
    EXPECT_EQ (env.sampleRate, 44100.0);
    // A step of 1/4410 per sample rises from 0 to 1 in 4410 samples, which is 0.1 s at the default
    // 44100 Hz. The release uses the same step.
    EXPECT_FLOAT_EQ (env.attackRate, 1.0f / 4410.0f);
    EXPECT_EQ (env.holdRate, 0.0f);
    EXPECT_EQ (env.decay1Rate, 0.0f); // 1.0 down to level1 1.0
    EXPECT_FLOAT_EQ (env.releaseRate, 1.0f / 4410.0f);
}

TEST (MultiStageEnvelope, DefaultEnvelopeClimbsThenStepsThroughTheEmptyStages)
{
    MultiStageEnvelope env;
    env.noteOn();
    EXPECT_EQ (env.getStageCode(), 1);

    // The first sample after noteOn already includes one attack step, so it returns 1/4410 rather
    // than 0.
    EXPECT_FLOAT_EQ (env.getNextSample(), 1.0f / 4410.0f);
    int samples = 1;
    while (env.state == MultiStageEnvelope::attackState && samples < 10000)
    {
        env.getNextSample();
        ++samples;
    }
    // The count allows two samples either way for float rounding over 4410 steps. The cap of 10000
    // ends the loop if the attack never finishes.
    EXPECT_NEAR (samples, 4410, 2);
    EXPECT_EQ (env.envelopeVal, 1.0f);

    // Decay 1 with no drop, then each "level reached" stage takes one sample.
    const int expectedCodes[] = { 11, 21, 22, 23, 24 };
    for (int code : expectedCodes)
    {
        EXPECT_EQ (env.getStageCode(), code);
        EXPECT_EQ (env.getNextSample(), 1.0f);
    }

    // With every later stage empty, the envelope ends in sustain (24) and returns 1.0 however long
    // it is stepped.
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ (env.getNextSample(), 1.0f);
    EXPECT_EQ (env.getStageCode(), 24);
}

TEST (MultiStageEnvelope, LevelsAreClampedSoTheyNeverRise)
{
    struct Case
    {
        float level1, level2, level3, sustain;
        float expected2, expected3, expectedSustain;
    };

    // Each row gives the levels passed in and the levels expected after setParameters. Level2,
    // level3 and sustain are each capped at the level before them, while level1 is kept even above
    // 1.0. In the first row, 0.8, 1.0 and 1.0 all drop to level1's 0.5. In the last row, 1.5, 1.2
    // and 1.0 already fall, so nothing changes.
    const Case cases[] = {
        { 0.5f, 0.8f, 1.0f, 1.0f, 0.5f, 0.5f, 0.5f },
        { 1.0f, 0.7f, 0.9f, 0.8f, 0.7f, 0.7f, 0.7f },
        { 1.0f, 0.7f, 0.5f, 0.6f, 0.7f, 0.5f, 0.5f },
        { 0.9f, 0.6f, 0.3f, 0.1f, 0.6f, 0.3f, 0.1f },
        { 0.0f, 1.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f },
        { 1.5f, 1.2f, 1.0f, 1.0f, 1.2f, 1.0f, 1.0f },
    };

    for (const auto& c : cases)
    {
        Params p;
        p.level1 = c.level1;
        p.level2 = c.level2;
        p.level3 = c.level3;
        p.sustain = c.sustain;

        MultiStageEnvelope env;
        env.setParameters (p);
        EXPECT_EQ (env.parameters.level1, c.level1);
        EXPECT_EQ (env.parameters.level2, c.expected2);
        EXPECT_EQ (env.parameters.level3, c.expected3);
        EXPECT_EQ (env.parameters.sustain, c.expectedSustain);
    }
}

TEST (MultiStageEnvelope, StagesLastTheirTimesAndReachTheirLevels)
{
    constexpr double rate = 48000.0;
    MultiStageEnvelope env;
    configure (env, fullShape(), rate);
    env.noteOn();

    struct Stage
    {
        int code;
        double seconds;
        float endLevel;
    };

    // The "level reached" stages take one sample each.
    const Stage stages[] = {
        { 1, 0.01, 1.0f }, { 2, 0.02, 1.0f }, { 11, 0.03, 0.8f }, { 21, 1.0 / rate, 0.8f },
        { 12, 0.04, 0.6f }, { 22, 1.0 / rate, 0.6f }, { 13, 0.05, 0.4f }, { 23, 1.0 / rate, 0.4f },
        { 14, 0.06, 0.2f },
    };

    // The previous level carries across stages, so each boundary is checked too: no level may
    // exceed the last level of the stage before it.
    float previous = 0.0f;
    for (const auto& s : stages)
    {
        SCOPED_TRACE (s.code);
        ASSERT_EQ (env.getStageCode(), s.code);
        int samples = 0;
        float level = 0.0f;

        // The loop steps until the code changes, so `samples` includes the sample on which the
        // stage ended. The expected count is seconds × rate within two samples; decay 2 at 0.04 s,
        // for example, is 1920 samples.
        while (env.getStageCode() == s.code && samples < 100000)
        {
            level = env.getNextSample();
            ++samples;

            // Rising only in the attack, never rising after it.
            if (s.code == 1)
                EXPECT_GE (level, previous);
            else
                EXPECT_LE (level, previous);
            previous = level;
        }

        EXPECT_NEAR (samples, s.seconds * rate, 2.0);
        EXPECT_FLOAT_EQ (level, s.endLevel);
    }

    // After decay 4 the envelope rests in sustain and keeps returning 0.2.
    EXPECT_EQ (env.getStageCode(), 24);
    EXPECT_FLOAT_EQ (env.getNextSample(), 0.2f);
}

TEST (MultiStageEnvelope, NoteOnStartsAtTheFirstTimedStage)
{
    struct Case
    {
        const char* name;
        Params params;
        float levelBefore;
        int expectedState;
        float expectedLevel;
    };

    auto shape = [] (float attack, float hold, float d1, float d2, float d3, float d4)
    {
        Params p;
        p.attack = attack;
        p.hold = hold;
        p.decay1 = d1;
        p.level1 = 0.8f;
        p.decay2 = d2;
        p.level2 = 0.6f;
        p.decay3 = d3;
        p.level3 = 0.4f;
        p.decay4 = d4;
        p.sustain = 0.2f;
        return p;
    };

    // Each row names the first stage with a non-zero time and the level noteOn leaves behind. A
    // timed attack keeps the leftover 0.3 and rises from there. When the attack is skipped, the
    // level jumps to 1.0 or to the target of the last skipped decay; with only decay 3 timed, for
    // example, the envelope starts in state 7 at level2's 0.6. With nothing timed, noteOn goes to
    // sustain (state 10) and leaves 0.3 as it was.
    const Case cases[] = {
        { "attack keeps the level", shape (0.1f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f), 0.3f, 1, 0.3f },
        { "hold",                   shape (0.0f, 0.1f, 0.1f, 0.1f, 0.1f, 0.1f), 0.3f, 2, 1.0f },
        { "decay 1",                shape (0.0f, 0.0f, 0.1f, 0.1f, 0.1f, 0.1f), 0.3f, 3, 1.0f },
        { "decay 2",                shape (0.0f, 0.0f, 0.0f, 0.1f, 0.1f, 0.1f), 0.3f, 5, 0.8f },
        { "decay 3",                shape (0.0f, 0.0f, 0.0f, 0.0f, 0.1f, 0.1f), 0.3f, 7, 0.6f },
        { "decay 4",                shape (0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.1f), 0.3f, 9, 0.4f },
        { "nothing timed",          shape (0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f), 0.3f, 10, 0.3f },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MultiStageEnvelope env;
        env.setParameters (c.params);
        // A leftover level, as if an earlier note were still sounding, shows which stages keep it
        // and which overwrite it.
        env.envelopeVal = c.levelBefore;
        env.noteOn();
        EXPECT_EQ (env.state, c.expectedState);
        EXPECT_EQ (env.envelopeVal, c.expectedLevel);
    }
}

TEST (MultiStageEnvelope, NothingTimedGoesStraightToSustain)
{
    Params p;
    p.attack = 0.0f;
    p.decay1 = 0.0f;
    p.sustain = 0.7f;
    MultiStageEnvelope env;
    env.setParameters (p);
    env.noteOn();
    EXPECT_EQ (env.getStageCode(), 24);
    // noteOn reaches state 24 here, and the first getNextSample already returns the sustain level
    // of 0.7.
    EXPECT_EQ (env.getNextSample(), 0.7f);
}

TEST (MultiStageEnvelope, ReleaseFromAnyStageFallsToIdleInTheReleaseTime)
{
    constexpr double rate = 48000.0;
    // Each code is released in turn: attack, hold, each decay and sustain. The release always
    // lasts 0.1 s (4800 samples at 48000 Hz), whatever level it starts from, so the size of each
    // step depends on the level at release.
    const int codes[] = { 1, 2, 11, 12, 13, 14, 24 };

    for (int code : codes)
    {
        SCOPED_TRACE (code);
        MultiStageEnvelope env;
        configure (env, fullShape(), rate);
        env.noteOn();

        // Run a little way into the stage so the level is somewhere inside it.
        while (env.getStageCode() != code)
            env.getNextSample();
        // Every fullShape stage lasts far more than 100 samples at 48000 Hz, so the ASSERT below
        // still sees the same code.
        for (int i = 0; i < 100; ++i)
            env.getNextSample();
        ASSERT_EQ (env.getStageCode(), code);

        env.release();
        EXPECT_EQ (env.getStageCode(), 99);

        int samples = 0;
        float previous = env.envelopeVal;
        while (env.state != MultiStageEnvelope::idle && samples < 100000)
        {
            const float level = env.getNextSample();
            EXPECT_LE (level, previous);
            previous = level;
            ++samples;
        }

        EXPECT_NEAR (samples, 0.1 * rate, 2.0);
        // The last release step lands exactly on 0, and an idle envelope keeps returning 0.
        EXPECT_EQ (env.envelopeVal, 0.0f);
        EXPECT_EQ (env.getNextSample(), 0.0f);
    }
}

TEST (MultiStageEnvelope, ReleaseWithNoStepEndsAtTheNextSample)
{
    MultiStageEnvelope env;
    env.noteOn();
    env.getNextSample();
    env.state = MultiStageEnvelope::releaseState;
    // With the step forced to 0 the release cannot descend, yet the next sample still returns 0
    // and goes idle.
    env.releaseRate = 0.0f;

    EXPECT_EQ (env.getNextSample(), 0.0f);
    EXPECT_EQ (env.state, MultiStageEnvelope::idle);
}

// A release asked for during the attack waits for the top: the levels are those of an envelope
// released on the sample after its attack reached 1.0, whether stepped one sample at a time or
// in runs. Asked for in any other stage it is an ordinary release.
TEST (MultiStageEnvelope, ReleaseAfterAttackStartsAtTheTop)
{
    // At 48000 Hz, 0.003 s is a 144-sample attack and 0.05 s a 2400-sample release. Both envelopes
    // are 20 samples in when the release is requested.
    const auto rise = riseToTheTop (0.003f, 0.05f);

    for (const int runLength : { 1, 37 })
    {
        SCOPED_TRACE (runLength);
        MultiStageEnvelope waiting, reference;

        for (auto* env : { &waiting, &reference })
        {
            configure (*env, rise, 48000.0);
            env->noteOn();

            for (int i = 0; i < 20; ++i)
                env->getNextSample();
        }

        waiting.releaseAfterAttack();
        EXPECT_EQ (waiting.state, MultiStageEnvelope::attackState);

        bool referenceReleased = false;
        std::vector<float> levels ((size_t) runLength);

        // The blocks total 3000 samples (2997 for runs of 37). That covers the remaining 124
        // attack samples plus the 2400-sample release, so both envelopes must end idle.
        for (int block = 0; block < 3000 / runLength; ++block)
        {
            waiting.getNextSamples (levels.data(), runLength);

            for (int i = 0; i < runLength; ++i)
            {
                ASSERT_EQ (levels[(size_t) i], reference.getNextSample()) << "block " << block << ", sample " << i;

                // The reference is released just after the first sample on which its state has
                // left the attack. The waiting envelope must match it level for level.
                if (! referenceReleased && reference.state != MultiStageEnvelope::attackState)
                {
                    reference.release();
                    referenceReleased = true;
                }
            }
        }

        EXPECT_TRUE (referenceReleased);
        EXPECT_EQ (waiting.state, MultiStageEnvelope::idle);
    }

    // In every other stage: the same state, level and step as a release.
    for (const int code : { 2, 11, 24, 99, 0 })
    {
        SCOPED_TRACE (code);
        MultiStageEnvelope asked, released;

        for (auto* env : { &asked, &released })
        {
            configure (*env, fullShape(), 48000.0);
            env->noteOn();

            // Codes 99 and 0 are reached by releasing first and stepping into release or idle. For
            // these, releaseAfterAttack must match release on an envelope that is already
            // releasing or silent.
            if (code == 99 || code == 0)
                env->release();

            while (env->getStageCode() != code)
                env->getNextSample();
        }

        asked.releaseAfterAttack();
        released.release();
        EXPECT_EQ (asked.state, released.state);
        EXPECT_EQ (asked.envelopeVal, released.envelopeVal);
        EXPECT_EQ (asked.releaseRate, released.releaseRate);
    }
}

// A fast-forward past the top goes on into the waiting release with the time left; a new note
// drops the wait.
TEST (MultiStageEnvelope, ReleaseAfterAttackAcrossAJumpOrANewNote)
{
    MultiStageEnvelope env;
    configure (env, riseToTheTop (0.1f, 1.0f), 44100.0);
    env.noteOn();
    env.releaseAfterAttack();
    // The attack takes 0.1 s to reach 1.0, and the waiting 1.0 s release uses the remaining 0.25
    // s: 1.0 − 0.25 = 0.75.
    env.advanceTime (0.35f, 44100);
    EXPECT_EQ (env.getStageCode(), 99);
    EXPECT_NEAR (env.envelopeVal, 0.75f, 1.0e-4f);

    env.envelopeVal = 0.0f;
    env.noteOn();
    env.releaseAfterAttack();
    // The second noteOn clears the pending release, so the same 0.35 s jump ends in sustain
    // instead.
    env.noteOn();
    env.advanceTime (0.35f, 44100);
    EXPECT_EQ (env.getStageCode(), 24);
}

TEST (MultiStageEnvelope, IdleEnvelopeStaysSilent)
{
    MultiStageEnvelope env;
    // A leftover level is kept untouched while idle; only the returned sample is 0.
    env.envelopeVal = 0.6f;
    EXPECT_EQ (env.getNextSample(), 0.0f);
    EXPECT_EQ (env.envelopeVal, 0.6f);

    env.advanceTime (1.0f, 44100);
    EXPECT_EQ (env.state, MultiStageEnvelope::idle);
    EXPECT_EQ (env.envelopeVal, 0.6f);

    env.recalculateRates();
    EXPECT_EQ (env.state, MultiStageEnvelope::idle);
}

TEST (MultiStageEnvelope, RecalculatingMovesOnFromAStageThatNoLongerRuns)
{
    struct Case
    {
        const char* name;
        int startCode;
        void (*change) (Params&);
        int expectedCode;
    };

    // Each row steps one sample into a stage, then changes the parameters so that stage has
    // nothing left to do, and recalculateRates moves on to the next code. In the decay row, level1
    // 1.0 lies above the level already reached, so it counts as reached (21). A change to the
    // sustain level leaves the envelope in sustain.
    const Case cases[] = {
        { "attack removed", 1,  [] (Params& p) { p.attack = 0.0f; }, 2 },
        { "hold removed",   2,  [] (Params& p) { p.hold = 0.0f; }, 11 },
        { "decay target above level", 11, [] (Params& p) { p.level1 = 1.0f; p.decay1 = 0.03f; }, 21 },
        { "decay removed",  12, [] (Params& p) { p.decay2 = 0.0f; }, 22 },
        { "sustain stays",  24, [] (Params& p) { p.sustain = 0.1f; }, 24 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        MultiStageEnvelope env;
        configure (env, fullShape(), 48000.0);
        env.noteOn();
        while (env.getStageCode() != c.startCode)
            env.getNextSample();
        env.getNextSample();

        c.change (env.parameters);
        env.recalculateRates();
        EXPECT_EQ (env.getStageCode(), c.expectedCode);
    }
}

TEST (MultiStageEnvelope, RecalculatingMovesOnFromAReachedLevel)
{
    MultiStageEnvelope env;
    configure (env, fullShape(), 48000.0);
    // A level-reached state forced with no stepping is moved to the next decay (state 6 to state
    // 7) by recalculateRates alone.
    env.state = MultiStageEnvelope::level2Reached;
    env.recalculateRates();
    EXPECT_EQ (env.state, MultiStageEnvelope::decay3State);
}

TEST (MultiStageEnvelope, AdvanceTimeWalksWholeStagesIntoSustain)
{
    Params p;
    p.attack = 0.1f;
    p.hold = 0.0f;
    p.decay1 = 0.5f;
    p.level1 = 0.3f;

    MultiStageEnvelope env;
    env.setParameters (p);
    // The sustain is capped to exactly level1's 0.3, so its default is at least 0.3. An attack of
    // 0.1 s plus decay 1 of 0.5 s leaves 0.4 s of the jump in sustain.
    EXPECT_EQ (env.parameters.sustain, 0.3f);
    env.noteOn();
    env.advanceTime (1.0f, 44100);

    EXPECT_EQ (env.getStageCode(), 24);
    EXPECT_EQ (env.envelopeVal, 0.3f);
}

TEST (MultiStageEnvelope, AdvanceTimeStopsInsideAPartialAttackOrHold)
{
    MultiStageEnvelope env;
    env.noteOn();
    // With the default 0.1 s attack, 0.05 s is half way, so the level is 0.5 and the envelope is
    // still in the attack.
    env.advanceTime (0.05f, 44100);
    EXPECT_EQ (env.state, MultiStageEnvelope::attackState);
    EXPECT_NEAR (env.envelopeVal, 0.5f, 1.0e-5f);

    Params p;
    p.attack = 0.0f;
    p.hold = 0.2f;
    MultiStageEnvelope held;
    held.setParameters (p);
    held.noteOn();
    // 0.1 s of a 0.2 s hold is half of it, tracked in holdProgress while the level stays at 1.0.
    held.advanceTime (0.1f, 44100);
    EXPECT_EQ (held.state, MultiStageEnvelope::holdState);
    EXPECT_NEAR (held.holdProgress, 0.5f, 1.0e-5f);
    EXPECT_EQ (held.envelopeVal, 1.0f);
}

TEST (MultiStageEnvelope, AdvanceTimeInsideADecayStaysThere)
{
    Params p;
    p.attack = 0.0f;
    p.decay1 = 1.0f;
    p.level1 = 0.0f;
    MultiStageEnvelope env;
    env.setParameters (p);
    env.noteOn();
    // Decay 1 falls from 1.0 to 0 over 1.0 s, so after 0.25 s the level is 0.75.
    env.advanceTime (0.25f, 44100);
    EXPECT_EQ (env.getStageCode(), 11);
    EXPECT_NEAR (env.envelopeVal, 0.75f, 1.0e-4f);
}

TEST (MultiStageEnvelope, PartialDecayReachingItsTargetPassesTheWholeTimeOn)
{
    // Decay 1 from 1.0 to 0.5 in 0.1 s; fast-forwarding exactly 0.1 s lands on the target inside
    // the partial step, and the same 0.1 s is then longer than decay 2 (0.05 s), which therefore
    // runs to its end as well.
    Params p;
    p.attack = 0.0f;
    p.decay1 = 0.1f;
    p.level1 = 0.5f;
    p.decay2 = 0.05f;
    p.level2 = 0.25f;
    // Level3 and sustain equal level2, so decays 3 and 4 have nothing to drop, and the jump ends
    // in sustain at 0.25.
    p.level3 = 0.25f;
    p.sustain = 0.25f;

    MultiStageEnvelope env;
    env.setParameters (p);
    env.noteOn();
    env.decay1Rate *= 1.01f; // lands past the target at t = decay1 despite rounding
    env.advanceTime (0.1f, 44100);

    EXPECT_EQ (env.getStageCode(), 24);
    EXPECT_EQ (env.envelopeVal, 0.25f);
}

TEST (MultiStageEnvelope, AdvanceTimeInSustainOrReleaseOnlyTouchesThatStage)
{
    Params p;
    p.attack = 0.0f;
    p.decay1 = 0.0f;
    p.sustain = 0.6f;
    p.release = 1.0f;

    MultiStageEnvelope env;
    env.setParameters (p);
    env.noteOn();
    // A level away from the sustain value is pulled back to 0.6 by the jump.
    env.envelopeVal = 0.1f;
    env.advanceTime (5.0f, 44100);
    EXPECT_EQ (env.getStageCode(), 24);
    EXPECT_EQ (env.envelopeVal, 0.6f);

    env.release();
    // The release from 0.6 over 1.0 s is half done after 0.5 s, giving 0.3. The next 0.6 s is more
    // than the 0.5 s left, so the envelope ends idle at exactly 0.
    env.advanceTime (0.5f, 44100);
    EXPECT_EQ (env.getStageCode(), 99);
    EXPECT_NEAR (env.envelopeVal, 0.3f, 1.0e-4f);

    env.advanceTime (0.6f, 44100);
    EXPECT_EQ (env.state, MultiStageEnvelope::idle);
    EXPECT_EQ (env.envelopeVal, 0.0f);
}

TEST (MultiStageEnvelope, StageCodes)
{
    // Pairs of state number and stage code. States 3 to 9 alternate between a decay (11–14) and
    // the level it reaches (21–23); then come sustain (10 → 24) and release (11 → 99).
    const std::pair<int, int> table[] = { { 0, 0 },   { 1, 1 },   { 2, 2 },   { 3, 11 },
                                          { 4, 21 },  { 5, 12 },  { 6, 22 },  { 7, 13 },
                                          { 8, 23 },  { 9, 14 },  { 10, 24 }, { 11, 99 } };
    MultiStageEnvelope env;
    for (auto [state, code] : table)
    {
        env.state = state;
        EXPECT_EQ (env.getStageCode(), code);
    }
}

// Runs of levels match one level per call bit for bit through every stage: the whole shape with
// its release, runs of odd lengths that end inside a stage and on a stage change, and a shape
// whose stages take no time.
TEST (MultiStageEnvelope, RunsOfLevelsMatchSampleBySample)
{
    // Every stage of `instant` takes no time, so noteOn goes straight to sustain at 0.5. This
    // checks runs in which nothing moves.
    Params instant;
    instant.attack = 0.0f;
    instant.decay1 = 0.0f;
    instant.sustain = 0.5f;

    for (const auto& shape : { fullShape(), instant })
    {
        for (const int runLength : { 1, 7, 128 })
        {
            SCOPED_TRACE (runLength);
            MultiStageEnvelope single, runs;

            for (auto* env : { &single, &runs })
            {
                configure (*env, shape, 48000.0);
                env->noteOn();
            }

            std::vector<float> levels ((size_t) runLength);

            // At 48000 Hz fullShape is in sustain after 10083 samples. The release near sample
            // 12000 lasts 4800 samples, so the 18000 samples also cover its end.
            for (int block = 0; block < 18000 / runLength; ++block)
            {
                // A release from wherever the envelope is, part way through.
                if (block == 12000 / runLength)
                {
                    single.release();
                    runs.release();
                }

                runs.getNextSamples (levels.data(), runLength);

                for (int i = 0; i < runLength; ++i)
                    ASSERT_EQ (levels[(size_t) i], single.getNextSample()) << "block " << block << ", sample " << i;

                // State and level are compared after every run too, so a run that left stale state
                // would fail even if its levels matched.
                ASSERT_EQ (runs.state, single.state);
                ASSERT_EQ (runs.envelopeVal, single.envelopeVal);
            }
        }
    }
}

// A hold and a sustain give their levels a run at a time (the hold up to the sample that ends
// it), and a decay so slow that each step rounds by a good part of itself still ends on the
// same sample as step by step. Every other stage, and a sustain at 0, is left to the caller.
TEST (MultiStageEnvelope, HeldRunsAndSlowDecaysMatchSampleBySample)
{
    // A hold of 0.0101 s is 484.8 samples, so it ends inside a run of 100. Decay 1 drops 0.001
    // over 14400 samples, about 7e-8 per step, which is near the float spacing just below 1.0
    // (about 6e-8).
    Params slow;
    slow.attack = 0.0f;
    slow.hold = 0.0101f;
    slow.decay1 = 0.3f;
    slow.level1 = 0.999f;
    slow.sustain = 0.999f;

    // This shape ends in a sustain of 0, for which getNextHeldSamples must give no run. Its decay
    // 1 to 0 lasts only 48 samples.
    Params toZero = slow;
    toZero.decay1 = 0.001f;
    toZero.level1 = 0.0f;
    toZero.sustain = 0.0f;

    for (const auto& shape : { slow, toZero })
    {
        MultiStageEnvelope single, runs;

        for (auto* env : { &single, &runs })
        {
            configure (*env, shape, 48000.0);
            env->noteOn();
        }

        std::vector<float> levels (100);
        int sample = 0;

        while (sample < 20000)
        {
            const int stage = runs.state;
            // The stage is read before the call because the run may end the hold and leave a later
            // state.
            int n = runs.getNextHeldSamples (levels.data(), 100);

            if (stage == MultiStageEnvelope::holdState || (stage == MultiStageEnvelope::sustainState && shape.sustain != 0.0f))
                ASSERT_GT (n, 0) << "sample " << sample;
            else
                ASSERT_EQ (n, 0) << "sample " << sample;

            if (n == 0)
            {
                // When no held run is given, the test falls back to 37 ordinary samples. This odd
                // length ends runs at shifting points within the stages.
                n = 37;
                runs.getNextSamples (levels.data(), n);
            }

            for (int i = 0; i < n; ++i)
                ASSERT_EQ (levels[(size_t) i], single.getNextSample()) << "sample " << sample + i;

            ASSERT_EQ (runs.state, single.state) << "sample " << sample;
            ASSERT_EQ (runs.envelopeVal, single.envelopeVal) << "sample " << sample;
            sample += n;
        }

        // By 20000 samples both shapes have settled in sustain.
        EXPECT_EQ (single.getStageCode(), 24);
    }
}

// Envelopes stepped together give each the levels and the end state that stepping it on its own
// gives, run after run, whatever stage each is in: decays that stay clear of their targets step
// side by side, and a decay reaching its target inside the run, a hold, a sustain, a release or
// an idle envelope is stepped apart from them.
TEST (MultiStageEnvelope, SteppingTogetherMatchesSteppingEachAlone)
{
    // An envelope after `before` samples (never started when negative), at stage code `stage`,
    // released then when `released`.
    struct Start
    {
        Params shape;
        int before, stage;
        bool released = false;
    };

    // Slow decays, each at its own pace, so that lanes mixed up would show.
    auto slow = [] (float scale)
    {
        Params p = fullShape();

        for (float* t : { &p.attack, &p.hold, &p.decay1, &p.decay2, &p.decay3, &p.decay4 })
            *t *= scale;

        return p;
    };

    // Decays of a few dozen samples, ending inside most runs.
    Params quick = slow (0.04f);
    Params silentSustain = slow (1.0f);
    silentSustain.sustain = 0.0f;

    // Each start count places its envelope inside the named stage at 48000 Hz. For example, slow
    // (3.0f) runs decay 1 from sample 4320 to 8640, so 5000 falls within it; the ASSERT below
    // confirms every code.
    const Start inDecay1 { slow (3.0f), 5000, 11 }, inDecay2 { slow (2.0f), 7000, 12 }, inDecay3 { slow (1.7f), 9000, 13 },
                inDecay4 { slow (1.3f), 10000, 14 }, inAttack { slow (1.0f), 10, 1 }, inHold { slow (1.0f), 700, 2 },
                sustaining { slow (1.0f), 20000, 24 }, releasing { slow (1.0f), 2500, 99, true },
                neverStarted { slow (1.0f), -1, 0 }, quickDecays { quick, 70, 11 }, toSilence { silentSustain, 8000, 14 };

    struct Case
    {
        const char* name;
        std::vector<Start> starts;
        int count, runs;
    };

    // Each case gives the envelopes stepped together, the samples per run and the number of runs.
    const Case cases[] {
        { "four clear decays, a full run", { inDecay1, inDecay2, inDecay3, inDecay4 }, 128, 40 },
        { "two clear decays", { inDecay2, inDecay4 }, 128, 40 },
        { "one clear decay", { inDecay3 }, 128, 40 },
        { "one sample at a time", { inDecay1, inDecay2, quickDecays, inHold }, 1, 3000 },
        { "decays reaching their targets inside runs", { quickDecays, inDecay1, quickDecays, inDecay3 }, 128, 20 },
        { "every kind of stage", { inAttack, inDecay1, inHold, sustaining, inDecay2, releasing, neverStarted, inDecay4, toSilence },
          128, 30 },
        { "thirteen decays over two batches, runs not a multiple of four",
          { inDecay1, inDecay2, inDecay3, inDecay4, inDecay1, inDecay2, inDecay3, inDecay4, inDecay1, inDecay2, inDecay3, inDecay4,
            inDecay2 },
          37, 100 },
        { "five decays, one register and a part", { inDecay1, inDecay2, inDecay3, inDecay4, inDecay3 }, 126, 40 },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const size_t n = c.starts.size();
        std::vector<MultiStageEnvelope> together (n), alone (n);

        for (size_t e = 0; e < n; ++e)
        {
            for (auto* env : { &together[e], &alone[e] })
            {
                const auto& start = c.starts[e];
                configure (*env, start.shape, 48000.0);

                // A start with a negative count is configured but never given noteOn, so it stays
                // idle at code 0.
                if (start.before < 0)
                    continue;

                env->noteOn();

                for (int i = 0; i < start.before; ++i)
                    env->getNextSample();

                if (start.released)
                    env->release();
            }

            ASSERT_EQ (together[e].getStageCode(), c.starts[e].stage) << "envelope " << e;
        }

        std::vector<std::vector<float>> levels (n, std::vector<float> ((size_t) c.count));
        std::vector<float> expected ((size_t) c.count);
        std::vector<MultiStageEnvelope*> envelopes;
        std::vector<float*> rows;

        for (size_t e = 0; e < n; ++e)
        {
            envelopes.push_back (&together[e]);
            rows.push_back (levels[e].data());
        }

        for (int run = 0; run < c.runs; ++run)
        {
            // Each call steps all envelopes one run. Each alone twin is stepped the same count
            // with getNextSamples, whose match with single-sample stepping is checked above.
            MultiStageEnvelope::getNextSamplesTogether (envelopes.data(), rows.data(), (int) n, c.count);

            for (size_t e = 0; e < n; ++e)
            {
                alone[e].getNextSamples (expected.data(), c.count);
                ASSERT_EQ (levels[e], expected) << "envelope " << e << ", run " << run;

                const auto& a = together[e];
                const auto& b = alone[e];
                ASSERT_EQ (a.state, b.state) << "envelope " << e << ", run " << run;
                ASSERT_EQ (a.envelopeVal, b.envelopeVal) << "envelope " << e << ", run " << run;
                // Hold progress and the release step are compared as well, because stale values
                // there would only show up in the levels of later runs.
                ASSERT_EQ (a.holdProgress, b.holdProgress) << "envelope " << e << ", run " << run;
                ASSERT_EQ (a.releaseRate, b.releaseRate) << "envelope " << e << ", run " << run;
            }
        }
    }
}
