#include "engine/Sampler.h"

// Render stages the tonal kinds call whose filters have not landed yet. Each passes its input
// through unchanged until the real stage replaces it. Both belong to guitar type 1, which the
// processor plays as type 2, so no voice reaches them in the plug-in.

// Not landed yet: the type-1 harmonic peak bank of the wavetable layer.
float SamplerVoice::applyHarmonicPeaksType1 (float x, int, int, float) { return x; }

// Not landed yet: the type-1 decay shelf of the wavetable layer.
float SamplerVoice::applyDecayShelfType1 (float x, int, int) { return x; }
