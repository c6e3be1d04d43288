#pragma once

#include <algorithm>
#include <cmath>

namespace taliq
{
/** A string's glide onto its pitch: the factor 2^((1 - counter / span) x cents / 1200) with
    span = rate x seconds while counter < span, else 1. The pitch starts `cents` sharp and falls
    linearly in cents to the true pitch over `seconds`. */
inline double glideFactor (float counter, double rate, double seconds, float cents) noexcept
{
    const double span = rate * seconds;

    if (cents == 0.0f || ! (counter < span))
        return 1.0;

    return std::pow (2.0, (1.0 - counter / span) * cents / 1200.0);
}

/** The glide factor of glideFactor for a counter that steps by one sample per call, without a
    power on every sample: the first value is computed directly, each later one by multiplying
    the last by the per-sample ratio 2^(-cents / (1200 x span)). Over the longest glide (a few
    seconds of samples) the product stays within about 1e-10 of the direct value, far below
    float precision. A counter that did not step by exactly one, or a new span or depth (a new
    note, a sustained note turned into a muted one), starts again from the direct value.
*/
class GlideRamp
{
public:
    double factorAt (float counter, double rate, double seconds, float cents) noexcept
    {
        const double span = rate * seconds;

        if (cents == 0.0f || ! (counter < span))
        {
            running = false;
            return 1.0;
        }

        if (running && counter == nextCounter && span == currentSpan && cents == currentCents)
        {
            value *= stepRatio;
        }
        else
        {
            value = std::pow (2.0, (1.0 - counter / span) * cents / 1200.0);
            stepRatio = std::pow (2.0, -static_cast<double> (cents) / 1200.0 / span);
            currentSpan = span;
            currentCents = cents;
            running = true;
        }

        nextCounter = counter + 1.0f;
        return value;
    }

    /** The factors of `count` consecutive samples from `counter` on, the counter stepping by
        1.0f from one sample to the next, as that many factorAt calls would give them. Returns
        the number of samples before the factor has settled at 1 for good. */
    int factorsFrom (float counter, double rate, double seconds, float cents, double* factors, int count) noexcept
    {
        const double span = rate * seconds;

        for (int n = 0; n < count;)
        {
            factors[n++] = factorAt (counter, rate, seconds, cents);
            counter += 1.0f;

            // At the end of the glide (or without one) the factor stays 1: the counter only grows.
            if (! running)
            {
                std::fill (factors + n, factors + count, 1.0);
                return n - 1;
            }

            // The glide goes on from the value it has, as factorAt would on each later sample.
            for (; n < count && counter < span; ++n)
            {
                value *= stepRatio;
                factors[n] = value;
                nextCounter = counter + 1.0f;
                counter += 1.0f;
            }
        }

        return count;
    }

private:
    double value = 1.0;
    double stepRatio = 1.0;
    double currentSpan = 0.0;
    float currentCents = 0.0f;
    float nextCounter = 0.0f;
    bool running = false;
};
} // namespace taliq
