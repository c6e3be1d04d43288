#include "engine/MultiStageEnvelope.h"

#include <algorithm>

#if defined (__SSE2__)
 #include <emmintrin.h>
#endif

namespace
{
// Decays stepping side by side, one lane each: every sample each lane's level falls by its own
// step and goes into its own row of levels.
void stepLanes (float* lanes, const float* rates, float* const* rows, int numLanes, int from, int count) noexcept
{
    for (int n = from; n < count; ++n)
        for (int e = 0; e < numLanes; ++e)
            rows[e][n] = lanes[e] -= rates[e];
}

#if defined (__SSE2__)
// The lanes four to a register, `chains` registers: four samples of a register's lanes are
// turned round so that each lane's four go into its row with one store. Returns how many
// samples were stepped, a multiple of four; the lanes hold the levels reached.
template <int chains>
int stepLanesInRegisters (float* lanes, const float* rates, float* const* rows, int count) noexcept
{
    __m128 level[static_cast<size_t> (chains)], rate[static_cast<size_t> (chains)];
    float* row[static_cast<size_t> (4 * chains)];

    for (int c = 0; c < chains; ++c)
    {
        level[c] = _mm_loadu_ps (lanes + 4 * c);
        rate[c] = _mm_loadu_ps (rates + 4 * c);
    }

    std::copy (rows, rows + 4 * chains, row);
    int n = 0;

    for (; n + 4 <= count; n += 4)
    {
        for (int c = 0; c < chains; ++c)
        {
            __m128 s0 = level[c] = _mm_sub_ps (level[c], rate[c]);
            __m128 s1 = level[c] = _mm_sub_ps (level[c], rate[c]);
            __m128 s2 = level[c] = _mm_sub_ps (level[c], rate[c]);
            __m128 s3 = level[c] = _mm_sub_ps (level[c], rate[c]);
            _MM_TRANSPOSE4_PS (s0, s1, s2, s3);
            _mm_storeu_ps (row[4 * c] + n, s0);
            _mm_storeu_ps (row[4 * c + 1] + n, s1);
            _mm_storeu_ps (row[4 * c + 2] + n, s2);
            _mm_storeu_ps (row[4 * c + 3] + n, s3);
        }
    }

    for (int c = 0; c < chains; ++c)
        _mm_storeu_ps (lanes + 4 * c, level[c]);

    return n;
}
#endif

/** Step per sample for moving by `distance` in `seconds`; 0 for a time of 0 or less. */
float stepFor (double distance, float seconds, double sampleRate)
{
    if (seconds <= 0.0f)
        return 0.0f;

    return (float) (distance / ((double) seconds * sampleRate));
}
} // namespace

MultiStageEnvelope::MultiStageEnvelope()
{
    recalculateRates();
}

void MultiStageEnvelope::setParameters (const Parameters& p)
{
    parameters = p;
    parameters.level2 = std::min (parameters.level2, parameters.level1);
    parameters.level3 = std::min (parameters.level3, parameters.level2);
    parameters.sustain = std::min (parameters.sustain, parameters.level3);
    recalculateRates();
}

void MultiStageEnvelope::recalculateRates()
{
    const auto& p = parameters;

    attackRate = stepFor (1.0, p.attack, sampleRate);
    holdRate = stepFor (1.0, p.hold, sampleRate);
    decay1Rate = stepFor (1.0 - (double) p.level1, p.decay1, sampleRate);
    decay2Rate = stepFor ((double) p.level1 - (double) p.level2, p.decay2, sampleRate);
    decay3Rate = stepFor ((double) p.level2 - (double) p.level3, p.decay3, sampleRate);
    decay4Rate = stepFor ((double) p.level3 - (double) p.sustain, p.decay4, sampleRate);
    releaseRate = stepFor ((double) p.sustain, p.release, sampleRate);

    auto decayEnded = [this] (float rate, float target) { return rate <= 0.0f || envelopeVal <= target; };

    bool moveOn = false;

    switch (state)
    {
        case attackState:   moveOn = attackRate == 0.0f; break;
        case holdState:     moveOn = holdRate == 0.0f; break;
        case decay1State:   moveOn = decayEnded (decay1Rate, p.level1); break;
        case decay2State:   moveOn = decayEnded (decay2Rate, p.level2); break;
        case decay3State:   moveOn = decayEnded (decay3Rate, p.level3); break;
        case decay4State:   moveOn = decayEnded (decay4Rate, p.sustain); break;
        case releaseState:  moveOn = releaseRate == 0.0f; break;
        case level1Reached:
        case level2Reached:
        case level3Reached: moveOn = true; break;
        default:            break;
    }

    if (moveOn)
        goToNextState();
}

void MultiStageEnvelope::goToNextState()
{
    switch (state)
    {
        case attackState:
            // A release asked for while the envelope climbed starts where the climb ends.
            if (releaseAtTop)
                release();
            else
                state = holdRate > 0.0f ? holdState : decay1State;
            break;

        case holdState:     state = decay1Rate > 0.0f ? decay1State : level1Reached; break;
        case decay1State:   state = level1Reached; break;
        case level1Reached: state = decay2Rate > 0.0f ? decay2State : level2Reached; break;
        case decay2State:   state = level2Reached; break;
        case level2Reached: state = decay3Rate > 0.0f ? decay3State : level3Reached; break;
        case decay3State:   state = level3Reached; break;
        case level3Reached: state = decay4Rate > 0.0f ? decay4State : sustainState; break;
        case decay4State:   state = sustainState; break;
        case releaseState:
            state = idle;
            envelopeVal = 0.0f;
            break;
        default: break;
    }
}

bool MultiStageEnvelope::currentDecay (float& rate, float& target) const noexcept
{
    const auto& p = parameters;

    switch (state)
    {
        case decay1State: rate = decay1Rate; target = p.level1; return true;
        case decay2State: rate = decay2Rate; target = p.level2; return true;
        case decay3State: rate = decay3Rate; target = p.level3; return true;
        case decay4State: rate = decay4Rate; target = p.sustain; return true;
        default:          return false;
    }
}

void MultiStageEnvelope::getNextSamplesTogether (MultiStageEnvelope* const* envelopes, float* const* levels,
                                                 int numEnvelopes, int count) noexcept
{
    // Three registers' worth of chains at a time: enough to keep the subtractions busy.
    constexpr int maxLanes = 12;

    for (int first = 0; first < numEnvelopes; first += maxLanes)
    {
        const int end = std::min (numEnvelopes, first + maxLanes);
        MultiStageEnvelope* stepped[maxLanes];
        float lanes[maxLanes], rates[maxLanes];
        float* rows[maxLanes];
        int numLanes = 0;

        // A decay that stays clear of its target over the whole run takes a lane; everything
        // else is stepped on its own.
        for (int e = first; e < end; ++e)
        {
            auto& envelope = *envelopes[e];
            float rate = 0.0f, target = 0.0f;

            if (envelope.currentDecay (rate, target)
                && stepsClearOfTarget (envelope.envelopeVal, rate, target, count) == count)
            {
                stepped[numLanes] = &envelope;
                lanes[numLanes] = envelope.envelopeVal;
                rates[numLanes] = rate;
                rows[numLanes] = levels[e];
                ++numLanes;
            }
            else
            {
                envelope.getNextSamples (levels[e], count);
            }
        }

        if (numLanes == 1)
        {
            stepped[0]->getNextSamples (rows[0], count);
            continue;
        }

        int n = 0;

       #if defined (__SSE2__)
        if (numLanes > 1)
        {
            // The lanes that fill up the last register repeat the first lane: they work out the
            // same levels and write them over its own, which leaves them as they are.
            const int width = (numLanes + 3) / 4 * 4;

            for (int l = numLanes; l < width; ++l)
            {
                lanes[l] = lanes[0];
                rates[l] = rates[0];
                rows[l] = rows[0];
            }

            switch (width / 4)
            {
                case 1:  n = stepLanesInRegisters<1> (lanes, rates, rows, count); break;
                case 2:  n = stepLanesInRegisters<2> (lanes, rates, rows, count); break;
                default: n = stepLanesInRegisters<3> (lanes, rates, rows, count); break;
            }
        }
       #endif

        stepLanes (lanes, rates, rows, numLanes, n, count);

        for (int l = 0; l < numLanes; ++l)
            stepped[l]->envelopeVal = lanes[l];
    }
}

void MultiStageEnvelope::noteOn()
{
    const auto& p = parameters;
    releaseAtTop = false;

    if (attackRate > 0.0f)
    {
        state = attackState;
    }
    else if (holdRate > 0.0f)
    {
        envelopeVal = 1.0f;
        holdProgress = 0.0f;
        state = holdState;
    }
    else if (decay1Rate > 0.0f)
    {
        envelopeVal = 1.0f;
        state = decay1State;
    }
    else if (decay2Rate > 0.0f)
    {
        envelopeVal = p.level1;
        state = decay2State;
    }
    else if (decay3Rate > 0.0f)
    {
        envelopeVal = p.level2;
        state = decay3State;
    }
    else if (decay4Rate > 0.0f)
    {
        envelopeVal = p.level3;
        state = decay4State;
    }
    else
    {
        state = sustainState;
    }
}

void MultiStageEnvelope::release() noexcept
{
    releaseAtTop = false;

    if (state == idle)
        return;

    const double span = (double) parameters.release * sampleRate;

    // The level falls linearly from where it is, so a second release restarts the fade from the
    // current level. An envelope without a rate (used before the voice was given one) has no
    // span to fall over and stops at once, as one with no release time does.
    if (span > 0.0)
    {
        state = releaseState;
        releaseRate = (float) ((double) envelopeVal / span);
    }
    else
    {
        envelopeVal = 0.0f;
        state = idle;
    }
}

void MultiStageEnvelope::releaseAfterAttack() noexcept
{
    if (state == attackState)
        releaseAtTop = true;
    else
        release();
}

float MultiStageEnvelope::advanceDecay (float t, int rate, float stageTime, float stageRate, float target)
{
    if (t > stageTime)
    {
        // The level is set by the "level reached" stage that follows.
        goToNextState();
        return t - stageTime;
    }

    envelopeVal -= (float) rate * t * stageRate;

    // A partial decay that reaches its target lets the walk go on with t unchanged.
    if (target >= envelopeVal || stageRate <= 0.0f)
    {
        envelopeVal = target;
        goToNextState();
    }

    return t;
}

void MultiStageEnvelope::advanceTime (float t, int rate)
{
    const auto& p = parameters;

    if (state == attackState)
    {
        if (t > p.attack)
        {
            envelopeVal = 1.0f;
            holdProgress = 0.0f;
            goToNextState();
            t -= p.attack;
        }
        else
        {
            envelopeVal += (float) rate * t * attackRate;

            if (envelopeVal >= 1.0f)
            {
                envelopeVal = 1.0f;
                holdProgress = 0.0f;
                goToNextState();
            }
            return;
        }
    }

    if (state == holdState)
    {
        if (t > p.hold)
        {
            holdProgress = 1.0f;
            goToNextState();
            t -= p.hold;
        }
        else
        {
            holdProgress += (float) rate * t * holdRate;

            if (holdProgress >= 1.0f)
                goToNextState();
            return;
        }
    }

    if (state == decay1State)
        t = advanceDecay (t, rate, p.decay1, decay1Rate, p.level1);

    if (state == level1Reached)
    {
        envelopeVal = p.level1;
        goToNextState();
    }

    if (state == decay2State)
        t = advanceDecay (t, rate, p.decay2, decay2Rate, p.level2);

    if (state == level2Reached)
    {
        envelopeVal = p.level2;
        goToNextState();
    }

    if (state == decay3State)
        t = advanceDecay (t, rate, p.decay3, decay3Rate, p.level3);

    if (state == level3Reached)
    {
        envelopeVal = p.level3;
        goToNextState();
    }

    if (state == decay4State)
        t = advanceDecay (t, rate, p.decay4, decay4Rate, p.sustain);

    if (state == sustainState)
    {
        envelopeVal = p.sustain;
        goToNextState();
    }

    if (state == releaseState)
    {
        envelopeVal -= (float) rate * t * releaseRate;

        if (envelopeVal <= 0.0f)
            goToNextState();
    }
}

int MultiStageEnvelope::getStageCode() const
{
    switch (state)
    {
        case attackState:   return 1;
        case holdState:     return 2;
        case decay1State:   return 11;
        case level1Reached: return 21;
        case decay2State:   return 12;
        case level2Reached: return 22;
        case decay3State:   return 13;
        case level3Reached: return 23;
        case decay4State:   return 14;
        case sustainState:  return 24;
        case releaseState:  return 99;
        default:            return 0;
    }
}
