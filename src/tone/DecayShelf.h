#pragma once

#include "tone/FilterDesign.h"

#include <array>
#include <initializer_list>

// The decay shelves darken a sustained or muted tone while it decays: one or two high shelves
// whose cut deepens as the shelf decay envelope falls, and on most strings a boost shelf at a
// fret-following corner whose gain follows a second envelope. All shelves use Q 0.7. They are
// redesigned at the voice's update rate from the two envelope levels.

struct DecayCutShelf
{
    float cornerHz = 0.0f; // F: corner without down-tuning; does not follow the fret
    float exponent = 0.0f; // P
    float depthDb = 0.0f;  // C: the cut when the decay level has reached 0
};

struct DecayCutShelves
{
    int count = 0;
    std::array<DecayCutShelf, 2> shelves {};

    constexpr DecayCutShelves() = default;

    constexpr DecayCutShelves (std::initializer_list<DecayCutShelf> list)
    {
        for (const auto& s : list)
            shelves[(std::size_t) count++] = s;
    }
};

struct DecayBoostShelf
{
    enum class Kind
    {
        none,
        lowShelf,
        highShelf
    };

    Kind kind = Kind::none;
    float cornerAt0 = 0.0f;    // L: corner at fret 0, doubling every 12 frets
    float gainFactorDb = 0.0f; // G: gain at a boost level of 1
};

// One row of the table: a guitar type and a range of strings sharing the same shelves.
struct DecayShelfRow
{
    int guitarType = 0;
    int firstString = 0;
    int lastString = 0;
    DecayCutShelves cuts;
    DecayBoostShelf boost;
};

extern const std::array<DecayShelfRow, 22> decayShelfRows;

// The row for a guitar type (2 to 5) and string (1 to 7), or nullptr.
const DecayShelfRow* decayShelfRowFor (int guitarType, int string);

constexpr float decayShelfQ = 0.7f;

// Slots of decayShelfFilters: cut shelf 1, cut shelf 2 and the boost shelf. A string with a single
// cut shelf uses the first slot on guitar types 4 and 5 and the second on type 3.
constexpr int firstDecayCutSlot = 2;
constexpr int secondDecayCutSlot = 3;
constexpr int decayBoostSlot = 4;

// Gain of a cut shelf at a decay level: (1 - level^P) x C in double precision; 0 dB at level 1,
// the full depth C at level 0.
float decayShelfCutGainDb (const DecayCutShelf& shelf, float decayLevel);

// Gain of the boost shelf: boost level x G.
float decayShelfBoostGainDb (const DecayBoostShelf& shelf, float boostLevel);

// What stays the same of a note's shelves while it sounds: its row (null outside the tone model)
// and its shelves in processing order (cut 1, cut 2, boost, as far as the string has them) with
// their kind, slot and Q, and their corners before down-tuning (the design's corner is
// cornerHz x downTuningRatio rounded to float). Worked out once per note, so that a redesign at
// the update rate only works out the gains.
struct DecayShelfNote
{
    const DecayShelfRow* row = nullptr;
    int size = 0;
    std::array<FilterDesign, 3> shelves {};
    std::array<double, 3> cornerHz {};
};

DecayShelfNote decayShelfNote (int guitarType, int string, int note);

// The gain of the note's shelf `index` (in processing order) at the envelope levels.
float decayShelfGainDb (const DecayShelfNote& note, int index, float decayLevel, float boostLevel);

// The shelves of a guitar type, string and note at the given envelope levels, in processing
// order (cut 1, cut 2, boost, as far as the string has them). Cut corners are F x downTuningRatio;
// the boost corner is L x 2^(fret/12) x downTuningRatio. Pass-through for a string outside 1 to 7,
// a fret outside 0 to 24 or a guitar type without shelves; the caller then leaves both envelopes
// where they are.
FilterChainDesign designDecayShelves (int guitarType, int string, int note,
                                      float decayLevel, float boostLevel, double downTuningRatio);
