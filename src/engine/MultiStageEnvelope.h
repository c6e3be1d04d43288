#pragma once

#include <algorithm>
#include <cmath>

#include <juce_core/juce_core.h>

/**
    Linear multi-stage envelope: attack from the current level to 1.0, hold at 1.0, four decay
    segments through level1, level2 and level3 down to the sustain level, sustain, and release
    to 0. Every segment moves by a fixed step per sample, precomputed from its time and the
    sample rate.

    The fields are public: voices set `sampleRate` before `setParameters` or
    `recalculateRates`, and silence an envelope at once by setting it idle at level 0.
*/
class MultiStageEnvelope
{
public:
    /** Times in seconds, levels as amplitudes. */
    struct Parameters
    {
        float attack = 0.1f;
        float hold = 0.0f;
        float decay1 = 0.1f;
        float level1 = 1.0f;
        float decay2 = 0.0f;
        float level2 = 1.0f;
        float decay3 = 0.0f;
        float level3 = 1.0f;
        float decay4 = 0.0f;
        float sustain = 1.0f;
        float release = 0.1f;
    };

    /** Values of `state`. */
    enum State
    {
        idle = 0,
        attackState = 1,
        holdState = 2,
        decay1State = 3,
        level1Reached = 4,
        decay2State = 5,
        level2Reached = 6,
        decay3State = 7,
        level3Reached = 8,
        decay4State = 9,
        sustainState = 10,
        releaseState = 11
    };

    MultiStageEnvelope();

    /** Copies the block, lowers level2, level3 and sustain so that no level rises above the one
        before it, and recomputes the rates. */
    void setParameters (const Parameters& p);

    /** Recomputes the per-sample steps from `parameters` and `sampleRate`; a running stage whose
        step is now 0 (or whose target is already reached) is left for the next one. */
    void recalculateRates();

    /** Starts at the first stage that has a positive step. An attack climbs from the current
        level. */
    void noteOn();

    /** Starts the release from the current level: it falls linearly to 0 in
        `parameters.release` seconds, so a second release restarts the fade from where the level
        is then. Without a release time, or before the envelope has a sample rate, there is no
        span to fall over and it stops at once. An idle envelope is left alone. */
    void release() noexcept;

    /** As release(), except that an envelope still in its attack climbs on to 1.0 first and
        releases from there, on the sample that reaches the top. Meant for an envelope that
        brings a sound in: released while it is still low, it would otherwise never let the
        sound be heard. */
    void releaseAfterAttack() noexcept;

    /** Advances one sample and returns the level (0 when idle). Inline: every voice steps
        dozens of envelopes on every sample. */
    float getNextSample() noexcept;

    /** The next `count` levels into `levels`, as that many getNextSample calls would give them:
        a decay or the sustain runs in a loop of its own up to its next change of stage. */
    void getNextSamples (float* levels, int count) noexcept;

    /** As getNextSamples (levels[e], count) on each of `numEnvelopes` envelopes in turn: the
        same levels and the same end states. The decays that cannot reach their targets within
        the run step side by side; each step of a decay waits on the one before it, so a single
        chain leaves the processor idle most of the time, and several chains at once fill it. */
    static void getNextSamplesTogether (MultiStageEnvelope* const* envelopes, float* const* levels,
                                        int numEnvelopes, int count) noexcept;

    /** While the envelope holds, or sustains, at a level other than 0: the next levels up to
        `count` into `levels`, as getNextSample would give them, stopping after the sample that
        ends a hold. Returns how many were written: 0 in every other stage. */
    int getNextHeldSamples (float* levels, int count) noexcept;

    /** Fast-forwards by `seconds`, as if that many samples at `rate` had been rendered. */
    void advanceTime (float seconds, int rate);

    /** Numeric stage code: 0 idle, 1 attack, 2 hold, 11 to 14 the decays, 21 to 23 the
        intermediate levels reached, 24 sustain, 99 release. */
    int getStageCode() const;

    void goToNextState();

    int state = idle;
    Parameters parameters;
    double sampleRate = 44100.0;
    float envelopeVal = 0.0f;

    float attackRate = 0.0f;
    float holdProgress = 0.0f;
    float holdRate = 0.0f;
    float decay1Rate = 0.0f;
    float decay2Rate = 0.0f;
    float decay3Rate = 0.0f;
    float decay4Rate = 0.0f;
    float releaseRate = 0.0f;

    /** A release asked for during the attack, carried out when the attack reaches the top. */
    bool releaseAtTop = false;

private:
    /** The step and the target of the decay stage the envelope is in; false outside the decays. */
    bool currentDecay (float& rate, float& target) const noexcept;

    /** How many of the next steps, up to `count`, of a decay from `level` by `rate` certainly
        stay above `target`, so that none of them needs testing: every step falls by at most the
        rate plus its rounding, which is below 2^-24 of the larger of the level and the target
        (plus the rate). 0 for a decay with no step. */
    static int stepsClearOfTarget (float level, float rate, float target, int count) noexcept;

    /** Partial or complete walk through one decay stage of advanceTime. Returns the time left. */
    float advanceDecay (float t, int rate, float stageTime, float stageRate, float target);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MultiStageEnvelope)
};

inline float MultiStageEnvelope::getNextSample() noexcept
{
    const auto& p = parameters;

    auto decayStep = [this] (float rate, float target)
    {
        envelopeVal -= rate;

        if (target >= envelopeVal || rate <= 0.0f)
        {
            envelopeVal = target;
            goToNextState();
        }
    };

    switch (state)
    {
        case idle:
            return 0.0f;

        case attackState:
            envelopeVal += attackRate;

            if (envelopeVal >= 1.0f)
            {
                envelopeVal = 1.0f;
                holdProgress = 0.0f;
                goToNextState();
            }
            break;

        case holdState:
            holdProgress += holdRate;

            if (holdProgress >= 1.0f)
                goToNextState();
            break;

        case decay1State:   decayStep (decay1Rate, p.level1); break;
        case decay2State:   decayStep (decay2Rate, p.level2); break;
        case decay3State:   decayStep (decay3Rate, p.level3); break;
        case decay4State:   decayStep (decay4Rate, p.sustain); break;

        case level1Reached: envelopeVal = p.level1; goToNextState(); break;
        case level2Reached: envelopeVal = p.level2; goToNextState(); break;
        case level3Reached: envelopeVal = p.level3; goToNextState(); break;

        case sustainState:
            envelopeVal = p.sustain;
            break;

        case releaseState:
            envelopeVal -= releaseRate;

            // A release with no step has nothing to fall by: it ends here.
            if (envelopeVal <= 0.0f || releaseRate <= 0.0f)
                goToNextState();
            break;

        default:
            break;
    }

    return envelopeVal;
}

inline void MultiStageEnvelope::getNextSamples (float* levels, int count) noexcept
{
    const auto& p = parameters;

    // The decay stage's steps until it reaches its target (the sample that reaches it still
    // belongs to the stage), or the end of the run.
    auto decayRun = [&] (int i, float rate, float target)
    {
        float v = envelopeVal;

        // First the steps that cannot reach the target, without testing each.
        if (const int end = i + stepsClearOfTarget (v, rate, target, count - i); end > i)
        {
            // One subtraction and one store per sample is all a chain of steps needs; left
            // to itself the compiler packs the chain into vectors, which costs more than it
            // saves on a chain, so the step is spelt out where it can be.
            auto next = [&v, rate, levels] (int at)
            {
               #if defined (__GNUC__) && defined (__SSE2__)
                asm ("subss %[rate], %[v]\n\tmovss %[v], %[level]"
                     : [v] "+x" (v), [level] "=m" (levels[at])
                     : [rate] "x" (rate));
               #else
                levels[at] = v -= rate;
               #endif
            };

            for (; i + 4 <= end; i += 4)
            {
                next (i);
                next (i + 1);
                next (i + 2);
                next (i + 3);
            }

            for (; i < end; ++i)
                next (i);
        }

        while (i < count)
        {
            v -= rate;

            if (target >= v || rate <= 0.0f)
            {
                envelopeVal = target;
                goToNextState();
                levels[i] = target;
                return i + 1;
            }

            levels[i++] = v;
        }

        envelopeVal = v;
        return i;
    };

    for (int i = 0; i < count;)
    {
        switch (state)
        {
            case idle:
                std::fill (levels + i, levels + count, 0.0f);
                return;

            case sustainState:
                envelopeVal = p.sustain;
                std::fill (levels + i, levels + count, envelopeVal);
                return;

            case decay1State: i = decayRun (i, decay1Rate, p.level1); break;
            case decay2State: i = decayRun (i, decay2Rate, p.level2); break;
            case decay3State: i = decayRun (i, decay3Rate, p.level3); break;
            case decay4State: i = decayRun (i, decay4Rate, p.sustain); break;

            default:
                levels[i++] = getNextSample();
                break;
        }
    }
}

inline int MultiStageEnvelope::stepsClearOfTarget (float level, float rate, float target, int count) noexcept
{
    if (! (rate > 0.0f))
        return 0;

    const double largest = static_cast<double> (std::max (std::abs (level), std::abs (target))) + rate;
    const double steps = (static_cast<double> (level) - target) / (rate + largest * 0x1p-23);

    // The last of them is the one before the step that could reach the target.
    return steps > 1.0 ? static_cast<int> (std::min (steps - 1.0, static_cast<double> (count))) : 0;
}

inline int MultiStageEnvelope::getNextHeldSamples (float* levels, int count) noexcept
{
    if (state == sustainState && parameters.sustain != 0.0f)
    {
        envelopeVal = parameters.sustain;
        std::fill (levels, levels + count, envelopeVal);
        return count;
    }

    if (state != holdState || envelopeVal == 0.0f)
        return 0;

    // In locals: the levels could alias the fields as far as the compiler knows.
    const float level = envelopeVal;
    const float rate = holdRate;
    float progress = holdProgress;

    for (int i = 0; i < count;)
    {
        progress += rate;
        levels[i++] = level;

        if (progress >= 1.0f)
        {
            holdProgress = progress;
            goToNextState();
            return i;
        }
    }

    holdProgress = progress;
    return count;
}
