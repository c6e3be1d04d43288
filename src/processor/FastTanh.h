#pragma once

// tanh over a run of samples, four at a time, for the saturating delay lines. It stays within
// about 1e-7 of std::tanh everywhere (far below anything audible, and below the float step of
// the results above 0.5) at a fraction of its cost:
//   |x| < 0.3125: the odd series x - x^3/3 + 2x^5/15 - ... up to x^11 (the first term left out is
//                 below 1e-9 there);
//   otherwise:    (1 - e^-2|x|) / (1 + e^-2|x|), e^-y as 2^k e^r with |r| <= ln 2 / 2 and e^r by
//                 its series to r^7; |x| is held at 10, where tanh is 1 in float.
// The sign is put back at the end; NaN stays NaN and +-infinity gives +-1.
namespace taliq::output
{
void tanhRun (const float* in, float* out, int numSamples) noexcept;
} // namespace taliq::output
