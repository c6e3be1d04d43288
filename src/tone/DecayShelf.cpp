#include "tone/DecayShelf.h"

#include <cmath>

const DecayShelfRow* decayShelfRowFor (int guitarType, int string)
{
    for (const auto& row : decayShelfRows)
        if (row.guitarType == guitarType && string >= row.firstString && string <= row.lastString)
            return &row;

    return nullptr;
}

float decayShelfCutGainDb (const DecayCutShelf& shelf, float decayLevel)
{
    return (float) ((1.0 - std::pow ((double) decayLevel, (double) shelf.exponent)) * (double) shelf.depthDb);
}

float decayShelfBoostGainDb (const DecayBoostShelf& shelf, float boostLevel)
{
    return boostLevel * shelf.gainFactorDb;
}

FilterChainDesign designDecayShelves (int guitarType, int string, int note,
                                      float decayLevel, float boostLevel, double downTuningRatio)
{
    const auto* row = isToneModelNote (string, note) ? decayShelfRowFor (guitarType, string) : nullptr;

    if (row == nullptr)
        return FilterChainDesign::unchanged (ToneFilterBank::decayShelfFilters);

    FilterChainDesign chain;
    chain.bank = ToneFilterBank::decayShelfFilters;

    const bool singleCutInSecondSlot = row->cuts.count == 1 && guitarType == 3;

    for (int i = 0; i < row->cuts.count; ++i)
    {
        const auto& shelf = row->cuts.shelves[(std::size_t) i];
        FilterDesign design;
        design.kind = FilterDesign::Kind::highShelf;
        design.slot = (i == 0 && ! singleCutInSecondSlot) ? firstDecayCutSlot : secondDecayCutSlot;
        design.frequency = (float) ((double) shelf.cornerHz * downTuningRatio);
        design.width = decayShelfQ;
        design.gainDb = decayShelfCutGainDb (shelf, decayLevel);
        chain.add (design);
    }

    if (row->boost.kind != DecayBoostShelf::Kind::none)
    {
        const int fret = note - openNoteOfString (string);
        FilterDesign design;
        design.kind = row->boost.kind == DecayBoostShelf::Kind::lowShelf ? FilterDesign::Kind::lowShelf
                                                                         : FilterDesign::Kind::highShelf;
        design.slot = decayBoostSlot;
        design.frequency = (float) ((double) row->boost.cornerAt0 * taliq::tone::fretRatio (fret) * downTuningRatio);
        design.width = decayShelfQ;
        design.gainDb = decayShelfBoostGainDb (row->boost, boostLevel);
        chain.add (design);
    }

    return chain;
}
