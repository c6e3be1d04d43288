#pragma once

#include "tone/FilterSpec.h"

// Equalisers of single articulations: the resonance bank and envelope-driven shelves of the
// chopped noise note, the body EQ of the strum partner's saw, the envelope-driven shelves of the
// muted tone, and the fixed body EQ of the release and chord-change noises.

using ArticulationEqString = FilterSpecList<10>;
using ArticulationEqTable = std::array<ArticulationEqString, 7>; // strings 1 to 7

extern const ArticulationEqTable articulation3Peaks;
extern const ArticulationEqTable articulation4EqType1And2;
extern const FilterSpecList<4> releaseNoiseBodyEq;

// A shelf or peak whose gain follows one of the voice's five eq envelopes:
// gain = depthDb x (level - 1), so 0 dB at level 1 and -depthDb at level 0.
struct EnvelopeShelf
{
    FilterDesign::Kind kind = FilterDesign::Kind::highShelf;
    int slot = 0;
    float frequency = 0.0f; // Hz, follows neither the fret nor the tuning
    float width = 1.0f;     // Q of a shelf, bandwidth in octaves of a peak
    float depthDb = 0.0f;
    int envelope = 0;       // which of the eq envelopes, 0 to 4
};

struct EnvelopeShelfRow
{
    int firstString = 0;
    int lastString = 0;
    int size = 0;
    std::array<EnvelopeShelf, 5> shelves {};

    constexpr EnvelopeShelfRow() = default;

    constexpr EnvelopeShelfRow (int first, int last, std::initializer_list<EnvelopeShelf> list)
        : firstString (first), lastString (last)
    {
        for (const auto& s : list)
            shelves[(std::size_t) size++] = s;
    }
};

// Shared by the chopped note's shelves and the mute/strum-partner EQ.
extern const std::array<EnvelopeShelfRow, 6> articulationEnvelopeShelves;

// The chopped note's own filter in place of string 7's slot 10 shelf.
extern const EnvelopeShelf articulation3String7Slot10;

constexpr int numEqEnvelopes = 5;
using EqEnvelopeLevels = std::array<float, numEqEnvelopes>;

float envelopeShelfGainDb (const EnvelopeShelf& shelf, float level);

// Bit i set when the string's shelves use eq envelope i: the envelopes that the two
// envelope-driven EQs advance on every call. 0 for a string outside 1 to 7.
int articulationShelfEnvelopeMask (int string);

// Fixed banks, toneFilters slots in processing order; peaks marked tuned in the tables follow
// downTuningRatio. Pass-through for a string outside 1 to 7 or a note outside its 25 semitones.
FilterChainDesign designArticulation3Peaks (int string, int note, double downTuningRatio);
FilterChainDesign designArticulation4EqType1And2 (int string, int note, double downTuningRatio);
FilterChainDesign designReleaseNoiseBodyEq (int string, int note);

// Envelope-driven shelves (toneFilters slots 7 to 11) at the stored eq envelope levels; the caller
// redesigns them only on refresh samples. Same pass-through rule.
FilterChainDesign designArticulation3Shelf (int string, int note, const EqEnvelopeLevels& levels);
FilterChainDesign designArticulation2And4Eq (int string, int note, const EqEnvelopeLevels& levels);
