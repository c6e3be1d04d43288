/*
 * Builds the harmonic peak filter chain for one note. It looks up the guitar type's table and the
 * string's row, and adds the row's fixed low-pass if it has one. It then adds each peak that
 * applies to this fret and note: the centre is scaled by the fret ratio and the down-tuning, and
 * the gain comes from the fret curve.
 */
#include "tone/HarmonicPeakBank.h"
#include "tone/FretCurves.h"

#include <cmath>

const HarmonicPeakTable* harmonicPeakTableFor (int guitarType)
{
    switch (guitarType)
    {
        case 2: return &electricHarmonicPeaks;
        case 3: return &acousticFingerHarmonicPeaks;
        case 4: return &acousticPickHarmonicPeaks;
        case 5: return &classicalHarmonicPeaks;
        default: return nullptr;
    }
}

FilterChainDesign designHarmonicPeaks (int guitarType, int string, int note, double downTuningRatio)
{
    const auto* table = harmonicPeakTableFor (guitarType);

    if (table == nullptr || ! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    const auto& row = (*table)[(std::size_t) (string - 1)];
    const int fret = note - openNoteOfString (string);
    const bool upperHalf = fret > 12;
    const float p = upperHalf ? (float) (fret - 12) / 12.0f : (float) fret / 12.0f;
    const double fretRatio = taliq::tone::fretRatio (fret);

    FilterChainDesign chain;

    if (row.hasLowPass())
        chain.add ({ FilterDesign::Kind::lowPass, harmonicLowPassSlot, row.lowPassHz, row.lowPassQ, 0.0f });

    for (int i = 0; i < row.numPeaks; ++i)
    {
        const auto& peak = row.peaks[(std::size_t) i];

        if ((peak.endsAtFret12 && upperHalf) || (peak.fromNote69 && note < 69))
            continue;

        // Up to fret 12 the centre constant moves in a straight line by p; for example K0 4116 and
        // K12 4508 at fret 6 give 4312 Hz before scaling.
        const float k = upperHalf ? peak.centreAt12 : peak.centreAt0 + (peak.centreAt12 - peak.centreAt0) * p;

        FilterDesign design;
        design.kind = FilterDesign::Kind::peak;
        // The slot follows the peak's position in the row, not the count added so far, so a
        // skipped peak leaves its slot unused.
        design.slot = firstHarmonicPeakSlot + i;
        design.frequency = (float) ((double) k * fretRatio * downTuningRatio);
        design.width = upperHalf ? peak.octavesUpper : peak.octavesLower;
        design.gainDb = fretCurveWithJump (peak.gainAt0, peak.gainAt12, peak.gainUpperAt12, peak.gainAt24, fret);
        chain.add (design);
    }

    return chain;
}
