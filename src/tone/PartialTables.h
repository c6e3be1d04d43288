#pragma once

#include "engine/MultiStageEnvelope.h"

#include "tone/FretCurves.h"

#include <array>
#include <optional>
#include <span>

// The partial tables of the four modelled guitar types (2 electric, 3 acoustic finger, 4 acoustic
// pick, 5 classical) and the pure arithmetic that turns them into the settings of one note at
// note-on: the level and decay shape of each sine partial and of the wavetable layer, and the
// times and levels of the envelopes that carry the note. All four types share one layout and one
// reader; only the data differ.
namespace taliq::tone
{
//==============================================================================
// Table layout

/** Highest sine partial number a string carries (strings 3 to 7; strings 1 and 2 carry 8). */
constexpr int maxPartials = 10;

/** Number of sine partials of a string: 8 on strings 1 and 2, 10 on the others. */
constexpr int partialCountForString (int string) noexcept
{
    return (string == 1 || string == 2) ? 8 : maxPartials;
}

/** Rows of a partial table: 8 for each of strings 1 and 2, 10 for each of strings 3 to 7. */
constexpr int partialRowCount = 2 * 8 + 5 * maxPartials;

/** One sine partial of one string. The power is an integer quantity: it is read truncated. */
struct PartialCurves
{
    int string;
    int partial;
    FretCurve level;
    FretCurve power;
    FretCurve divisor;
    FretCurve decay;    // seconds for the partial's envelope to fall from 1 to 0
};

/** The string-wide curves: the main envelope's hold, the wavetable layer's decay shape and the
    two envelopes that drive the decay shelves.
*/
struct StringCurves
{
    int string;
    FretCurve mainHold;            // seconds
    FretCurve wavetablePower;      // integer quantity, read truncated
    FretCurve wavetableDivisor;
    FretCurve wavetableDecay;      // seconds
    FretCurve shelfDecay;          // seconds for the shelf cut envelope to fall from 1 to 0
    FretCurve shelfBoost;          // seconds for the shelf boost envelope to rise; 0 = at 1 at once
};

/** Wavetable level that follows the fret only (electric). */
struct WavetableLevelByFret
{
    int string;
    FretCurve level;
};

/** Wavetable level of a velocity-0 note and of a velocity-0.78 note. */
struct VelocityPair
{
    float atZero;
    float atReference;
};

/** Wavetable level that follows the velocity (acoustic and classical types): one pair for the
    lower half of the neck and one for fret 24; the upper half runs from the lower-half level
    at fret 12 to the fret-24 level.
*/
struct WavetableLevelByVelocity
{
    int string;
    VelocityPair lowerHalf;
    VelocityPair atFret24;
};

/** The per-type constants of the accent and attack envelopes. */
struct NoteOnRules
{
    float accentFallTime;                   // seconds from 1 down to the accent level
    bool accentFollowsVelocityWithoutPick;  // with picking strength 0 the accent level follows the velocity
    int accentReleaseFollowsNoteUpToString; // strings up to this one release the accent with the note, the others over 1 s
    float attackAtOpenString;               // attack time at fret 0, velocity 0, before the floor
    float attackDropAtFret24;               // how much of that is gone at fret 24
    float attackFloor;                      // added at every velocity
};

constexpr NoteOnRules electricNoteOnRules { 0.01f, false, 4, 0.01f, 0.0095f, 0.001f };
constexpr NoteOnRules acousticNoteOnRules { 0.006f, true, 0, 0.007f, 0.006f, 0.004f };

/** All tables of one guitar type. Exactly one of the two wavetable level tables is filled. */
struct GuitarPartialTables
{
    int guitarType;
    std::span<const PartialCurves, partialRowCount> partials;
    std::span<const StringCurves, stringCount> strings;
    std::span<const WavetableLevelByFret> wavetableLevelByFret;
    std::span<const WavetableLevelByVelocity> wavetableLevelByVelocity;
    NoteOnRules noteOnRules;
};

extern const GuitarPartialTables electricPartialTables;         // guitar type 2
extern const GuitarPartialTables acousticFingerPartialTables;   // guitar type 3
extern const GuitarPartialTables acousticPickPartialTables;     // guitar type 4
extern const GuitarPartialTables classicalPartialTables;        // guitar type 5

//==============================================================================
// Lookups

/** The tables of guitar type 2 to 5; nullptr for any other type (type 1 has a set-up of its own). */
const GuitarPartialTables* partialTablesFor (int guitarType) noexcept;

/** The row of a string's partial (1 to 8 on strings 1 and 2, 1 to 10 on strings 3 to 7); nullptr otherwise. */
const PartialCurves* findPartialCurves (const GuitarPartialTables& tables, int string, int partial) noexcept;

/** The string-wide row of strings 1 to 7; nullptr otherwise. */
const StringCurves* findStringCurves (const GuitarPartialTables& tables, int string) noexcept;

/** Level, decay shape and decay time of a sine partial or of the wavetable layer. The renderer
    turns an envelope level e into the amplitude factor e^power + e / divisor.
*/
struct PartialShape
{
    float level = 0.0f;
    int power = 1;
    float divisor = 1.0f;
    float decayTime = 0.0f;
};

/** A partial's shape at a fret; nothing for a type, string, partial or fret outside the tables. */
std::optional<PartialShape> partialShapeAt (int guitarType, int string, int partial, int fret) noexcept;

/** The wavetable layer's level at a position: from the fret curve (electric) or from the
    velocity rule (other types); 0 when the tables hold no row for the string.
*/
float wavetableLevelAt (const GuitarPartialTables& tables, int string, FretPosition position, float velocity) noexcept;

/** The velocity rule: the level runs through the pair's velocity-0 and velocity-0.78 values,
    and on past them for harder notes.
*/
float levelForVelocity (VelocityPair pair, float velocity) noexcept;

/** The wavetable layer's shape at a fret; nothing for a type, string or fret outside the tables. */
std::optional<PartialShape> wavetableShapeAt (int guitarType, int string, int fret, float velocity) noexcept;

/** Main hold and decay-shelf envelope times of a string at a fret. */
struct StringEnvelopeTimes
{
    float mainHold = 0.0f;
    float shelfDecay = 0.0f;
    float shelfBoost = 0.0f;
};

/** A string's envelope times at a fret; nothing for a type, string or fret outside the tables. */
std::optional<StringEnvelopeTimes> stringEnvelopeTimesAt (int guitarType, int string, int fret) noexcept;

/** The accent: the note starts louder by 1 / level and settles within the fall time. */
struct Accent
{
    float fallTime = 0.0f;
    float level = 0.8f;
    float releaseTime = 1.0f;
    float gain = 1.0f;          // 0.8 / level
};

/** The accent of a note from the type's rules, the picking strength (0 to 2) and the velocity. */
Accent accentFor (const NoteOnRules& rules, int string, float velocity, float pickingStrength, float noteReleaseTime) noexcept;

/** Attack time of a note: shorter for harder notes and towards the high frets. */
float attackTimeFor (const NoteOnRules& rules, int fret, float velocity) noexcept;

//==============================================================================
// One note

/** What a note-on needs from the settings voice and the note. */
struct PartialSetupRequest
{
    int guitarType = 2;             // 2 to 5
    int string = 1;                 // 1 to 7
    int note = 76;                  // fret = note - open note of the string
    float velocity = 1.0f;          // note-on velocity as received, normally 0 to 1, at most 2
    float pickingStrength = 1.0f;   // 0 to 2
    float noteReleaseTime = 0.02f;  // release of the main and fifth-harmonic envelopes, seconds
};

/** Every number the partial set-up writes for one note. */
struct PartialSetup
{
    int fret = 0;
    int partialCount = maxPartials;                 // sine partials set: 8 on strings 1 and 2, else 10
    std::array<PartialShape, maxPartials + 1> partials {};   // entries 1 to partialCount; entry 0 unused
    PartialShape wavetable;                         // the wavetable layer (shape table entry 11)
    float mainHold = 0.0f;                          // hold of the main envelope
    float fifthHarmonicFall = 0.0f;                 // fall of the fifth-harmonic layer: a quarter of partial 5's decay
    Accent accent;                                  // accent envelope; accent.gain is the accent gain of the voice
    float attackTime = 0.0f;
    float shelfDecayTime = 0.0f;
    float shelfBoostTime = 0.0f;
    float noteReleaseTime = 0.02f;
};

/** The whole set-up of a note; nothing when the type has no tables here, or the string or fret
    lies outside them (then the shape tables and the accent gain keep their values).
*/
std::optional<PartialSetup> computePartialSetup (const PartialSetupRequest& request) noexcept;

/** A strong legato note of the electric set-up: a sustained (articulation 1) single note
    (note shape 1) with velocity of at least 111/127 on fret 19 or below, while the settings voice
    plays guitar type 1 or 2. Its main hold and fifth-harmonic fall are replaced by the legato time.
*/
constexpr bool isStrongLegatoNote (int settingsGuitarType, int articulation, int noteShape, float velocity, int fret) noexcept
{
    return (settingsGuitarType == 1 || settingsGuitarType == 2)
        && articulation == 1
        && noteShape == 1
        && velocity >= 111.0f / 127.0f
        && fret <= 19;
}

/** Gives a strong legato note its shorter main hold and fifth-harmonic fall. */
void applyStrongLegato (PartialSetup& setup, float legatoTime) noexcept;

//==============================================================================
// Envelope blocks

/** An envelope parameter block: attack, hold, decay1, level1, decay2, level2, decay3, level3,
    decay4, sustain, release, as the voice envelope takes it. */
using EnvelopeBlock = MultiStageEnvelope::Parameters;

/** The blocks that a note-on gives its envelopes, in the order in which they are applied
    (each: sample rate set, parameters set, then started).
*/
struct PartialEnvelopeBlocks
{
    EnvelopeBlock fifthHarmonic;    // fifth-harmonic layer: rises in 0.5 s, then falls
    EnvelopeBlock main;             // main envelope: holds at 1, then falls to 0 in 1 s
    EnvelopeBlock attack;           // attack: rises from 0 to 1
    EnvelopeBlock accent;           // accent: falls from 1 to the accent level and stays there
    int partialCount = maxPartials;
    std::array<EnvelopeBlock, maxPartials + 1> partials {};     // entries 1 to partialCount; falls from 1 to 0
    EnvelopeBlock wavetable;        // wavetable layer: falls from 1 to 0
    EnvelopeBlock shelfDecay;       // decay shelf cut: falls from 1 to 0
    EnvelopeBlock shelfBoost;       // decay shelf boost: rises from 0 to 1 (at 1 at once with time 0)
    EnvelopeBlock spareTone;        // the default block
};

/** The envelope blocks of a set-up note. */
PartialEnvelopeBlocks envelopeBlocksFor (const PartialSetup& setup) noexcept;

/** The envelope blocks of a note the tables do not cover: every block the default one, except the
    fifth-harmonic layer, which rises in 0.5 s and falls at once.
*/
PartialEnvelopeBlocks envelopeBlocksOffTheTables (int string, float noteReleaseTime) noexcept;
} // namespace taliq::tone
