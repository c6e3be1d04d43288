/*
 * Works out the decay shelves of a note. decayShelfNote picks the table row and fixes each shelf's
 * kind, slot, Q and corner before down-tuning, once per note. decayShelfGainDb gives one shelf's
 * gain at the two envelope levels, and designDecayShelves joins both into a chain for
 * decayShelfFilters. Shelves are kept as the cuts first, then the boost, and the gain lookup
 * relies on that order.
 */
#include "tone/DecayShelf.h"

#include <cmath>

// Linear scan that returns the first row whose guitar type matches and whose string range holds
// the string.
const DecayShelfRow* decayShelfRowFor (int guitarType, int string)
{
    for (const auto& row : decayShelfRows)
        if (row.guitarType == guitarType && string >= row.firstString && string <= row.lastString)
            return &row;

    return nullptr;
}

float decayShelfCutGainDb (const DecayCutShelf& shelf, float decayLevel)
{
    // For example, at level 0.5 with P 6 and C -36, 0.5^6 = 0.015625, so the gain is 0.984375 x
    // -36 = -35.4375 dB.
    return (float) ((1.0 - std::pow ((double) decayLevel, (double) shelf.exponent)) * (double) shelf.depthDb);
}

float decayShelfBoostGainDb (const DecayBoostShelf& shelf, float boostLevel)
{
    return boostLevel * shelf.gainFactorDb;
}

DecayShelfNote decayShelfNote (int guitarType, int string, int note)
{
    DecayShelfNote result;
    const auto* row = isToneModelNote (string, note) ? decayShelfRowFor (guitarType, string) : nullptr;

    if (row == nullptr)
        return result;

    result.row = row;

    auto add = [&result] (FilterDesign::Kind kind, int slot, double cornerHz)
    {
        const auto i = (std::size_t) result.size++;
        result.shelves[i].kind = kind;
        result.shelves[i].slot = slot;
        result.shelves[i].width = decayShelfQ;
        result.cornerHz[i] = cornerHz;
    };

    // Type 3 puts a lone cut shelf in the second slot; types 4 and 5 put it in the first.
    const bool singleCutInSecondSlot = row->cuts.count == 1 && guitarType == 3;

    for (int i = 0; i < row->cuts.count; ++i)
        add (FilterDesign::Kind::highShelf, (i == 0 && ! singleCutInSecondSlot) ? firstDecayCutSlot : secondDecayCutSlot,
             (double) row->cuts.shelves[(std::size_t) i].cornerHz);

    if (row->boost.kind != DecayBoostShelf::Kind::none)
    {
        // The fret lies in 0 to 24 here because isToneModelNote was checked above. For example,
        // type 3 string 5 note 69 is fret 12, so the corner is 1600 x 2 = 3200 Hz.
        const int fret = note - openNoteOfString (string);
        add (row->boost.kind == DecayBoostShelf::Kind::lowShelf ? FilterDesign::Kind::lowShelf
                                                                 : FilterDesign::Kind::highShelf,
             decayBoostSlot, (double) row->boost.cornerAt0 * taliq::tone::fretRatio (fret));
    }

    return result;
}

float decayShelfGainDb (const DecayShelfNote& note, int index, float decayLevel, float boostLevel)
{
    const auto& cuts = note.row->cuts;

    // Any index past the cuts can only be the boost, which decayShelfNote adds last; note.row must
    // not be null.
    if (index < cuts.count)
        return decayShelfCutGainDb (cuts.shelves[(std::size_t) index], decayLevel);

    return decayShelfBoostGainDb (note.row->boost, boostLevel);
}

FilterChainDesign designDecayShelves (int guitarType, int string, int note,
                                      float decayLevel, float boostLevel, double downTuningRatio)
{
    const auto shelves = decayShelfNote (guitarType, string, note);

    if (shelves.row == nullptr)
        return FilterChainDesign::unchanged (ToneFilterBank::decayShelfFilters);

    FilterChainDesign chain;
    chain.bank = ToneFilterBank::decayShelfFilters;

    for (int i = 0; i < shelves.size; ++i)
    {
        auto design = shelves.shelves[(std::size_t) i];
        design.frequency = (float) (shelves.cornerHz[(std::size_t) i] * downTuningRatio);
        design.gainDb = decayShelfGainDb (shelves, i, decayLevel, boostLevel);
        chain.add (design);
    }

    return chain;
}
