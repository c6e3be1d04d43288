/*
 * Turns the articulation EQ tables into filter-chain designs. The fixed banks read a string's list
 * from a seven-string table and evaluate it at the fret and tuning ratio. The envelope-driven
 * forms pick the string's shelf row and set each shelf's gain from the current eq envelope level.
 * Any note outside the tone model gets a pass-through chain on the toneFilters bank, and the
 * envelope mask tells callers which envelopes those shelves read.
 */
#include "tone/ArticulationEq.h"

namespace
{
// The first row whose string range holds the string wins; strings 2 and 3 share a row, and a
// string no row covers, such as 0 or 8, gives null.
const EnvelopeShelfRow* envelopeShelfRowFor (int string)
{
    for (const auto& row : articulationEnvelopeShelves)
        if (string >= row.firstString && string <= row.lastString)
            return &row;

    return nullptr;
}

FilterChainDesign designFixed (const ArticulationEqTable& table, int string, int note, double downTuningRatio)
{
    if (! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    FilterChainDesign chain;
    // Strings 1 to 7 index the table at string - 1, and the fret is the semitone distance above
    // the open note.
    addDesigns (chain, table[(std::size_t) (string - 1)], note - openNoteOfString (string), downTuningRatio);
    return chain;
}

FilterDesign designShelf (const EnvelopeShelf& shelf, const EqEnvelopeLevels& levels)
{
    return { shelf.kind, shelf.slot, shelf.frequency, shelf.width,
             envelopeShelfGainDb (shelf, levels[(std::size_t) shelf.envelope]) };
}

FilterChainDesign designShelves (int string, int note, const EqEnvelopeLevels& levels, bool choppedNote)
{
    const auto* row = isToneModelNote (string, note) ? envelopeShelfRowFor (string) : nullptr;

    if (row == nullptr)
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    FilterChainDesign chain;

    for (int i = 0; i < row->size; ++i)
    {
        const auto& shelf = row->shelves[(std::size_t) i];
        // Only the chopped note on string 7 swaps its slot 10 shelf, depth 26, for the deeper one
        // of depth 36, both on envelope 3.
        const bool replaced = choppedNote && string == 7 && shelf.slot == articulation3String7Slot10.slot;
        chain.add (designShelf (replaced ? articulation3String7Slot10 : shelf, levels));
    }

    return chain;
}
} // namespace

float envelopeShelfGainDb (const EnvelopeShelf& shelf, float level)
{
    // Example: depth 36 at level 0.5 gives 36 x -0.5 = -18 dB; level 1 gives 0 dB.
    return shelf.depthDb * (level - 1.0f);
}

int articulationShelfEnvelopeMask (int string)
{
    const auto* row = envelopeShelfRowFor (string);

    if (row == nullptr)
        return 0;

    int mask = 0;

    for (int i = 0; i < row->size; ++i)
        mask |= 1 << row->shelves[(std::size_t) i].envelope;

    return mask;
}

FilterChainDesign designArticulation3Peaks (int string, int note, double downTuningRatio)
{
    return designFixed (articulation3Peaks, string, note, downTuningRatio);
}

FilterChainDesign designArticulation4EqType1And2 (int string, int note, double downTuningRatio)
{
    return designFixed (articulation4EqType1And2, string, note, downTuningRatio);
}

FilterChainDesign designReleaseNoiseBodyEq (int string, int note)
{
    if (! isToneModelNote (string, note))
        return FilterChainDesign::unchanged (ToneFilterBank::toneFilters);

    FilterChainDesign chain;
    // One list serves every string, and the ratio is fixed at 1.0, so the tuning has no effect.
    addDesigns (chain, releaseNoiseBodyEq, note - openNoteOfString (string), 1.0);
    return chain;
}

FilterChainDesign designArticulation3Shelf (int string, int note, const EqEnvelopeLevels& levels)
{
    return designShelves (string, note, levels, true);
}

FilterChainDesign designArticulation2And4Eq (int string, int note, const EqEnvelopeLevels& levels)
{
    return designShelves (string, note, levels, false);
}
