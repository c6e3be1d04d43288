/*
 * Builds a note's release-noise filter chain from one of the two per-string tables. Both public
 * functions go through designFromTable and differ only in which table they pass.
 */
#include "tone/ReleaseNoisePeaks.h"

namespace
{
FilterChainDesign designFromTable (const ReleaseNoiseTable& table, int string, int note, double downTuningRatio)
{
    if (! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    FilterChainDesign chain;
    // The list at index string - 1 is designed at the fret found by subtracting the string's open
    // note from the note.
    addDesigns (chain, table[(std::size_t) (string - 1)], note - openNoteOfString (string), downTuningRatio);
    return chain;
}
} // namespace

FilterChainDesign designNoisePeaksType3And4 (int string, int note, double downTuningRatio)
{
    return designFromTable (releaseNoisePeaksType3And4, string, note, downTuningRatio);
}

FilterChainDesign designNoisePeaksType5 (int string, int note, double downTuningRatio)
{
    return designFromTable (releaseNoisePeaksType5, string, note, downTuningRatio);
}
