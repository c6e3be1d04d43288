/*
 * Designs the filters of the attackFilters bank. The onset low-pass is fixed at 833 Hz. Types 3
 * and 4 take one low-pass per string range, with cut-off and Q read at the fret. Type 5 builds a
 * five-filter chain from its row, and string 3 adds one more peak above fret 12.
 */
#include "tone/AttackFilters.h"

namespace
{
constexpr float onsetCutoffHz = 833.0f;
constexpr float attackQ = 0.7f;
constexpr float unknownStringCutoffHz = 12000.0f;

template <std::size_t N>
FilterChainDesign designAttackLowPass (const std::array<AttackLowPassRow, N>& rows, int string, int note)
{
    FilterChainDesign chain;
    chain.bank = ToneFilterBank::attackFilters;

    for (const auto& row : rows)
    {
        if (string >= row.firstString && string <= row.lastString)
        {
            const int fret = note - openNoteOfString (string);
            // Cut-off and Q are evaluated at the fret with ratio 1.0, so the attack low-pass
            // ignores the tuning.
            chain.add ({ FilterDesign::Kind::lowPass, attackLowPassSlot,
                         row.cutoff.at (fret, 1.0), row.q.at (fret, 1.0), 0.0f });
            return chain;
        }
    }

    // A string that no row covers still gets a low-pass, at 12 kHz and Q 0.7, rather than
    // pass-through.
    chain.add ({ FilterDesign::Kind::lowPass, attackLowPassSlot, unknownStringCutoffHz, attackQ, 0.0f });
    return chain;
}
} // namespace

FilterChainDesign designOnsetLowPass (int string, int note)
{
    if (! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::attackFilters);

    FilterChainDesign chain;
    chain.bank = ToneFilterBank::attackFilters;
    chain.add ({ FilterDesign::Kind::lowPass, onsetLowPassSlot, onsetCutoffHz, attackQ, 0.0f });
    return chain;
}

FilterChainDesign designAttackLowPassType3 (int string, int note)
{
    return designAttackLowPass (attackLowPassType3, string, note);
}

FilterChainDesign designAttackLowPassType4 (int string, int note)
{
    return designAttackLowPass (attackLowPassType4, string, note);
}

FilterChainDesign designAttackFiltersType5 (int string, int note)
{
    for (const auto& row : attackFiltersType5)
    {
        if (string >= row.firstString && string <= row.lastString)
        {
            const int fret = note - openNoteOfString (string);
            FilterChainDesign chain;
            chain.bank = ToneFilterBank::attackFilters;
            addDesigns (chain, row.filters, fret, 1.0);

            // Example: at fret 18 the slot 6 peak's gain, which runs from 0 dB at fret 12 to 14 dB
            // at fret 24, comes to 7 dB.
            if (string == 3 && fret > 12)
                chain.add (attackType5String3UpperPeak.designAt (fret, 1.0));

            return chain;
        }
    }

    // Outside strings 1 to 7, type 5 leaves the bank unchanged, unlike the low-pass forms.
    return FilterChainDesign::unchanged (ToneFilterBank::attackFilters);
}
