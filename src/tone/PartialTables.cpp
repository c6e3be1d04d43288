/*
 * Reads the per-type partial tables and turns one note into a PartialSetup, and that setup into
 * envelope blocks. locate resolves type, string and fret once. The lookups index the flat partial
 * table through partialRowIndex and read every curve at the resulting FretPosition.
 * computePartialSetup gathers shapes, times, accent and attack; applyStrongLegato may then
 * overwrite two of those times before envelopeBlocksFor converts the setup into blocks.
 * envelopeBlocksOffTheTables supplies the blocks when computePartialSetup returns nothing.
 */
#include "tone/PartialTables.h"

namespace taliq::tone
{
namespace
{
// Partial rows are stored string after string: 8 rows for each of strings 1 and 2, then 10 for
// each of strings 3 to 7.
int partialRowIndex (int string, int partial) noexcept
{
    // String 2, partial 3 gives 8 + 2 = 10.
    if (string <= 2)
        return (string - 1) * 8 + (partial - 1);

    // String 3, partial 1 gives 16, and string 7, partial 10 gives 16 + 40 + 9 = 65, the last of
    // the 66 rows. The caller must already have bounded the partial.
    return 2 * 8 + (string - 3) * maxPartials + (partial - 1);
}

PartialShape shapeAt (const FretCurve& level, const FretCurve& power, const FretCurve& divisor,
                      const FretCurve& decay, FretPosition position) noexcept
{
    // Power is read truncated because it is an integer exponent; the other three curves are read
    // as interpolated values.
    return { valueAt (level, position),
             truncatedValueAt (power, position),
             valueAt (divisor, position),
             valueAt (decay, position) };
}

struct NoteOnTables
{
    const GuitarPartialTables& tables;
    int fret;
    FretPosition position;
};

// The tables and the place on the neck of a note; nothing when either is missing.
std::optional<NoteOnTables> locate (int guitarType, int string, int fret) noexcept
{
    // A type other than 2 to 5, an invalid string or a fret that fretPosition rejects all give
    // nothing.
    const auto* tables = partialTablesFor (guitarType);

    if (tables == nullptr || ! isValidString (string))
        return std::nullopt;

    if (const auto position = fretPosition (fret))
        return NoteOnTables { *tables, fret, *position };

    return std::nullopt;
}

PartialShape wavetableShape (const GuitarPartialTables& tables, const StringCurves& row, int string,
                             FretPosition position, float velocity) noexcept
{
    // The level curve here is only a placeholder. The wavetable level does not come from
    // StringCurves, so the next line replaces it.
    auto shape = shapeAt (0.0f, row.wavetablePower, row.wavetableDivisor, row.wavetableDecay, position);
    shape.level = wavetableLevelAt (tables, string, position, velocity);
    return shape;
}

// A block that starts at 1 and falls linearly to 0 over the given time.
EnvelopeBlock fallFromOne (float time) noexcept
{
    // With attack, hold and decay1 at zero the envelope stands at level1 = 1 at once, and decay2
    // carries it down to 0.
    return { 0.0f, 0.0f, 0.0f, 1.0f, time, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f };
}

// A block that rises linearly from where the envelope stands to 1 over the given time, and stays.
EnvelopeBlock riseToOne (float time) noexcept
{
    // Every level is 1, so after the attack the envelope stays at 1 whatever stage it reaches.
    return { time, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f };
}
} // namespace

const GuitarPartialTables* partialTablesFor (int guitarType) noexcept
{
    switch (guitarType)
    {
        case 2: return &electricPartialTables;
        case 3: return &acousticFingerPartialTables;
        case 4: return &acousticPickPartialTables;
        case 5: return &classicalPartialTables;
        default: return nullptr;
    }
}

const PartialCurves* findPartialCurves (const GuitarPartialTables& tables, int string, int partial) noexcept
{
    // Partials 9 and 10 on strings 1 and 2 are rejected here; without this check partialRowIndex
    // would land on another string's rows.
    if (! isValidString (string) || partial < 1 || partial > partialCountForString (string))
        return nullptr;

    return &tables.partials[static_cast<size_t> (partialRowIndex (string, partial))];
}

const StringCurves* findStringCurves (const GuitarPartialTables& tables, int string) noexcept
{
    if (! isValidString (string))
        return nullptr;

    return &tables.strings[static_cast<size_t> (string - 1)];
}

std::optional<PartialShape> partialShapeAt (int guitarType, int string, int partial, int fret) noexcept
{
    const auto note = locate (guitarType, string, fret);

    if (! note)
        return std::nullopt;

    const auto* row = findPartialCurves (note->tables, string, partial);

    if (row == nullptr)
        return std::nullopt;

    return shapeAt (row->level, row->power, row->divisor, row->decay, note->position);
}

float levelForVelocity (VelocityPair pair, float velocity) noexcept
{
    return lineAt (pair.atZero, pair.atReference, velocityRelativeToReference (velocity));
}

float wavetableLevelAt (const GuitarPartialTables& tables, int string, FretPosition position, float velocity) noexcept
{
    if (! isValidString (string))
        return 0.0f;

    const auto index = static_cast<size_t> (string - 1);

    // A type fills only one of the two tables, so these size checks pick the rule: an empty span
    // fails the test and falls through.
    if (index < tables.wavetableLevelByFret.size())
        return valueAt (tables.wavetableLevelByFret[index].level, position);

    if (index < tables.wavetableLevelByVelocity.size())
    {
        const auto& pairs = tables.wavetableLevelByVelocity[index];
        const auto lowerHalfLevel = levelForVelocity (pairs.lowerHalf, velocity);

        // In the lower half the level stays constant along the neck. In the upper half, position.p
        // runs from the fret-12 level to the fret-24 level.
        if (! position.upperHalf)
            return lowerHalfLevel;

        return lineAt (lowerHalfLevel, levelForVelocity (pairs.atFret24, velocity), position.p);
    }

    return 0.0f;
}

std::optional<PartialShape> wavetableShapeAt (int guitarType, int string, int fret, float velocity) noexcept
{
    const auto note = locate (guitarType, string, fret);

    if (! note)
        return std::nullopt;

    // locate has already rejected invalid strings, so findStringCurves returns a row here.
    return wavetableShape (note->tables, *findStringCurves (note->tables, string), string, note->position, velocity);
}

std::optional<StringEnvelopeTimes> stringEnvelopeTimesAt (int guitarType, int string, int fret) noexcept
{
    const auto note = locate (guitarType, string, fret);

    if (! note)
        return std::nullopt;

    const auto& row = *findStringCurves (note->tables, string);
    return StringEnvelopeTimes { valueAt (row.mainHold, note->position),
                                 valueAt (row.shelfDecay, note->position),
                                 valueAt (row.shelfBoost, note->position) };
}

Accent accentFor (const NoteOnRules& rules, int string, float velocity, float pickingStrength, float noteReleaseTime) noexcept
{
    Accent accent;
    accent.fallTime = rules.accentFallTime;

    // Picking strength 0 to 2 takes the level from 0.8 down to 0.1; without a picking strength
    // the acoustic types let a harder note start with a stronger accent instead.
    if (pickingStrength == 0.0f && rules.accentFollowsVelocityWithoutPick)
        accent.level = 0.8f - 0.15f * velocity;
    else
        accent.level = 0.8f - 0.7f * pickingStrength / 2.0f;

    // On the electric rules strings 1 to 4 release the accent with the note. The acoustic limit of
    // 0 matches no string, so every string there uses 1 s.
    accent.releaseTime = string <= rules.accentReleaseFollowsNoteUpToString ? noteReleaseTime : 1.0f;
    accent.gain = 0.8f / accent.level;
    return accent;
}

float attackTimeFor (const NoteOnRules& rules, int fret, float velocity) noexcept
{
    const auto alongNeck = static_cast<float> (fret) / 24.0f;
    // Electric, fret 12, velocity 0.5: (0.01 - 0.0095 x 0.5) x 0.5 + 0.001 = 0.003625 s. At
    // velocity 1 only the floor is left.
    return (rules.attackAtOpenString - rules.attackDropAtFret24 * alongNeck) * (1.0f - velocity) + rules.attackFloor;
}

std::optional<PartialSetup> computePartialSetup (const PartialSetupRequest& request) noexcept
{
    // The fret is the note's distance above the string's open note.
    const auto note = locate (request.guitarType, request.string,
                              request.note - openNoteOfString (request.string));

    if (! note)
        return std::nullopt;

    const auto& tables = note->tables;
    const auto position = note->position;
    const auto& stringRow = *findStringCurves (tables, request.string);

    PartialSetup setup;
    setup.fret = note->fret;
    setup.partialCount = partialCountForString (request.string);

    for (int k = 1; k <= setup.partialCount; ++k)
    {
        // Every k up to partialCount passes findPartialCurves, so the row exists.
        const auto& row = *findPartialCurves (tables, request.string, k);
        setup.partials[static_cast<size_t> (k)] = shapeAt (row.level, row.power, row.divisor, row.decay, position);
    }

    setup.wavetable = wavetableShape (tables, stringRow, request.string, position, request.velocity);
    setup.mainHold = valueAt (stringRow.mainHold, position);
    // Every string carries at least 8 partials, so entry 5 is always filled.
    setup.fifthHarmonicFall = setup.partials[5].decayTime * 0.25f;
    setup.accent = accentFor (tables.noteOnRules, request.string, request.velocity,
                              request.pickingStrength, request.noteReleaseTime);
    setup.attackTime = attackTimeFor (tables.noteOnRules, note->fret, request.velocity);
    setup.shelfDecayTime = valueAt (stringRow.shelfDecay, position);
    setup.shelfBoostTime = valueAt (stringRow.shelfBoost, position);
    // Copied into the setup so that envelopeBlocksFor can release the main and fifth-harmonic
    // envelopes with it.
    setup.noteReleaseTime = request.noteReleaseTime;
    return setup;
}

void applyStrongLegato (PartialSetup& setup, float legatoTime) noexcept
{
    // Must run after computePartialSetup and before envelopeBlocksFor, because only the blocks
    // built afterwards pick up the legato time.
    setup.mainHold = legatoTime;
    setup.fifthHarmonicFall = legatoTime;
}

PartialEnvelopeBlocks envelopeBlocksFor (const PartialSetup& setup) noexcept
{
    PartialEnvelopeBlocks blocks;

    // Rises over 0.5 s, then falls to level1 = 0 over fifthHarmonicFall.
    blocks.fifthHarmonic = { 0.5f, 0.0f, setup.fifthHarmonicFall, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, setup.noteReleaseTime };
    // Holds at 1 for mainHold, then decay1 takes it to 0 in 1 s.
    blocks.main = { 0.0f, setup.mainHold, 1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, setup.noteReleaseTime };
    blocks.attack = riseToOne (setup.attackTime);
    // Falls from 1 to the accent level over the fall time and sits there until release.
    blocks.accent = { 0.0f, 0.0f, setup.accent.fallTime, setup.accent.level, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f,
                      setup.accent.releaseTime };

    blocks.partialCount = setup.partialCount;

    // Entry 0 and the entries above partialCount keep the default block.
    for (int k = 1; k <= setup.partialCount; ++k)
        blocks.partials[static_cast<size_t> (k)] = fallFromOne (setup.partials[static_cast<size_t> (k)].decayTime);

    blocks.wavetable = fallFromOne (setup.wavetable.decayTime);
    // Falls from 1 to 0 over the string's shelf-decay time.
    blocks.shelfDecay = { 0.0f, 0.0f, setup.shelfDecayTime, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 1.0f };
    blocks.shelfBoost = riseToOne (setup.shelfBoostTime);
    return blocks;
}

PartialEnvelopeBlocks envelopeBlocksOffTheTables (int string, float noteReleaseTime) noexcept
{
    PartialEnvelopeBlocks blocks;
    // With decay1 at 0 the layer drops to level1 = 0 right after its 0.5 s rise. Every other block
    // keeps its default parameters.
    blocks.fifthHarmonic = { 0.5f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, noteReleaseTime };
    blocks.partialCount = partialCountForString (string);
    return blocks;
}
} // namespace taliq::tone
