#pragma once

#include "tone/FilterSpec.h"

// The release noise of the acoustic and classical types: white noise shaped into the resonances
// of the released string by up to eleven narrow peaks that move with the fret, between a soft
// low-pass and a shelf. One table per bank, one list of filters per string in processing order.

using ReleaseNoiseString = FilterSpecList<12>;
using ReleaseNoiseTable = std::array<ReleaseNoiseString, 7>; // strings 1 to 7

extern const ReleaseNoiseTable releaseNoisePeaksType3And4;
extern const ReleaseNoiseTable releaseNoisePeaksType5;

// The bank of guitar types 3 and 4, and of type 5, for a string and sounding note, in processing
// order (toneFilters slots 24, 26 to 35, 51 and 52). Pass-through for a string outside 1 to 7 or
// a fret outside 0 to 24.
FilterChainDesign designNoisePeaksType3And4 (int string, int note, double downTuningRatio);
FilterChainDesign designNoisePeaksType5 (int string, int note, double downTuningRatio);
