#include "engine/Sampler.h"

// Render stages the tonal kinds call whose filters have not landed yet. Each passes its input
// through unchanged, so the tonal kinds sound unfiltered until the real stage replaces it.

// Not landed yet: the type-1 harmonic peak bank.
float SamplerVoice::applyHarmonicPeaksType1 (float x, int, int, float) { return x; }

// Not landed yet: the type-1 decay shelf.
float SamplerVoice::applyDecayShelfType1 (float x, int, int) { return x; }

// Not landed yet: the harmonic peak banks of guitar types 2 to 5.
float SamplerVoice::applyHarmonicPeaksType2 (float x, int, int) { return x; }
float SamplerVoice::applyHarmonicPeaksType3 (float x, int, int) { return x; }
float SamplerVoice::applyHarmonicPeaksType4 (float x, int, int) { return x; }
float SamplerVoice::applyHarmonicPeaksType5 (float x, int, int) { return x; }

// Not landed yet: the decay shelves of guitar types 2 to 5.
float SamplerVoice::applyDecayShelfType2 (float x, int, int) { return x; }
float SamplerVoice::applyDecayShelfType3 (float x, int, int) { return x; }
float SamplerVoice::applyDecayShelfType4 (float x, int, int) { return x; }
float SamplerVoice::applyDecayShelfType5 (float x, int, int) { return x; }

// Not landed yet: the envelope-driven shelves of the muted tone and the strum partner.
float SamplerVoice::applyArticulation2And4Eq (float x, int, int) { return x; }
