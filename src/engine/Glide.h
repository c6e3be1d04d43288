#pragma once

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
} // namespace taliq
