/*
 * Checks the tone filter designers against expected values. Each designer turns a guitar type, a
 * string, a note (the open note of the string plus the fret), optional levels and a tuning ratio
 * into a FilterChainDesign. That is a sized list of filters, each with a bank slot, a kind, a
 * frequency, a width and a gain, or else an empty pass-through chain. Shared helpers find a filter
 * by slot, list the slots in chain order and compare spot values within tolerances, skipping NaN
 * fields. The last test feeds a chain to configureFilterChain and processFilterChain over an array
 * of recording biquads indexed by slot. It shows which slots get set and the order in which they
 * run.
 */
#include "tone/ArticulationEq.h"
#include "tone/AttackFilters.h"
#include "tone/DecayShelf.h"
#include "tone/FretCurves.h"
#include "tone/HarmonicPeakBank.h"
#include "tone/NoiseFilters.h"
#include "tone/ReleaseNoisePeaks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace
{
using Kind = FilterDesign::Kind;

// A NaN marks a SlotCase field as unchecked. expectSlots tests each numeric field with std::isnan,
// so the rows for low-pass and high-pass filters pass it as the gain they do not have.
constexpr double unused = std::numeric_limits<double>::quiet_NaN();

// Frequency ratio of n equal-tempered semitones: semitones (12) is 2, semitones (6) is the square
// root of 2, and semitones (-7) is about 0.6674, the down-tuning ratio used in several tests
// below.
double semitones (double n) { return std::pow (2.0, n / 12.0); }

// Linear search that returns the first filter with the slot, or nullptr when the chain lacks it.
// The pointer aims into the chain, so the chain must outlive it.
const FilterDesign* findSlot (const FilterChainDesign& chain, int slot)
{
    for (const auto& d : chain)
        if (d.slot == slot)
            return &d;

    return nullptr;
}

// Slots in the order the chain holds them. The last test shows processFilterChain runs filters in
// this same order, so these lists double as processing-order checks.
std::vector<int> slotsOf (const FilterChainDesign& chain)
{
    std::vector<int> slots;

    for (const auto& d : chain)
        slots.push_back (d.slot);

    return slots;
}

// One expected filter of a designed chain; a NaN value is not checked.
struct SlotCase
{
    std::string name;
    FilterChainDesign chain;
    // Bank slot the expected filter is looked up by. The kind must match exactly, while frequency,
    // width and gain are each compared only when they are not NaN.
    int slot;
    Kind kind;
    double frequency;
    double width;
    double gainDb;
};

void expectSlots (const std::vector<SlotCase>& cases)
{
    for (const auto& c : cases)
    {
        // The trace names the row and slot, so a failure inside the loop points at the row that
        // caused it.
        SCOPED_TRACE (c.name + ", slot " + std::to_string (c.slot));
        // ASSERT_ returns from this helper, not just from the current row. A pass-through chain or
        // a missing slot therefore ends checking of every later row in the same call.
        ASSERT_FALSE (c.chain.passThrough);
        const auto* d = findSlot (c.chain, c.slot);
        ASSERT_NE (d, nullptr);
        EXPECT_EQ (d->kind, c.kind);

        if (! std::isnan (c.frequency))
        {
            // Relative tolerance of 2 ppm plus 1 mHz. For 21846 Hz that allows 0.043692 + 0.001,
            // about 0.045 Hz, while small frequencies still get at least 1 mHz.
            EXPECT_NEAR (d->frequency, c.frequency, std::abs (c.frequency) * 2.0e-6 + 1.0e-3);
        }

        if (! std::isnan (c.width))
        {
            // Widths use a fixed absolute tolerance, since they are octave or Q figures of order
            // 0.05 to 3.24.
            EXPECT_NEAR (d->width, c.width, 1.0e-5);
        }

        if (! std::isnan (c.gainDb))
        {
            // Gains are compared to 1e-4 dB. That is tight enough to tell apart fractions like
            // 35/12 that many rows derive.
            EXPECT_NEAR (d->gainDb, c.gainDb, 1.0e-4);
        }
    }
}

// Each listed slot must be missing from the chain; the stream text names the slot when one is
// found.
void expectAbsent (const FilterChainDesign& chain, std::initializer_list<int> slots)
{
    for (int slot : slots)
        EXPECT_EQ (findSlot (chain, slot), nullptr) << "slot " << slot;
}
} // namespace

// ---------------------------------------------------------------------------------------------
// Fret curve

TEST (FretCurve, TwoLinesMeetAtFret12AndExtendOutsideTheNeck)
{
    // fretCurve (10, 20, 14, fret) runs one straight line from 10 at fret 0 to 20 at fret 12, with
    // slope 10/12, so fret 6 gives 15. A second line runs from 20 down to 14 at fret 24, with
    // slope -0.5, so fret 13 gives 19.5.
    struct Case { int fret; float expected; };

    // Frets outside the neck extend the nearer line instead of clamping. Fret -2 gives 10 - 2 *
    // 10/12 = 10 - 10/6, and fret 25 gives 14 - 0.5 = 13.5.
    const Case cases[] = {
        { 0, 10.0f }, { 6, 15.0f }, { 12, 20.0f }, { 13, 19.5f }, { 24, 14.0f },
        { -2, 10.0f - 10.0f / 6.0f }, { 25, 13.5f },
    };

    for (const auto& c : cases)
        EXPECT_NEAR (fretCurve (10.0f, 20.0f, 14.0f, c.fret), c.expected, 1.0e-5f) << "fret " << c.fret;
}

TEST (FretCurve, JumpStartsTheUpperLineFromItsOwnValue)
{
    // With the jump, fret 12 still returns the lower line's end, 27. Fret 13 is already on the
    // upper line, which starts from its own 13 and falls to 0 at fret 24, so it gives 13 - 13/12.
    EXPECT_FLOAT_EQ (fretCurveWithJump (9.0f, 27.0f, 13.0f, 0.0f, 12), 27.0f);
    EXPECT_NEAR (fretCurveWithJump (9.0f, 27.0f, 13.0f, 0.0f, 13), 13.0f - 13.0f / 12.0f, 1.0e-5f);
    EXPECT_FLOAT_EQ (fretCurveWithJump (9.0f, 27.0f, 13.0f, 0.0f, 24), 0.0f);
    // neckLine runs straight from its first value at fret 0 to its second at fret 24. Fret 12 is
    // halfway, (0.4 + 0.1) / 2 = 0.25, and fret 24 returns the second value exactly.
    EXPECT_FLOAT_EQ (neckLine (0.4f, 0.1f, 12), 0.25f);
    EXPECT_FLOAT_EQ (neckLine (7052.0f, 2227.0f, 24), 2227.0f);
}

// ---------------------------------------------------------------------------------------------
// Harmonic peak banks

TEST (HarmonicPeaks, SpotValuesFromEveryType)
{
    // The ratio for fret 6, half an octave above the open string.
    const double root2 = std::sqrt (2.0);

    // In the row comments, a number is a centre constant, with an optional [width], followed by
    // gains at frets 0, 12 and 24. A centre is the constant times the fret's semitone ratio: ×√2
    // at fret 6, ×2 at fret 12 (10923 becomes 21846) and ×4 at fret 24. Gains follow the fret
    // lines. For example, 26 dB at fret 0 falling to 0 dB at fret 12 gives 13 at fret 6, and the
    // 2979 Hz peak's 20 to 38 dB line gives 20 + 18/12 = 21.5 at fret 13.
    expectSlots ({
        // Classical, string 1 (note 76 + fret): 10923: 26/0/-, 8275 [0.23]: 26/0/-, 2979: 15/20/38.
        { "type 5 string 1 fret 0", designHarmonicPeaks (5, 1, 76, 1.0), 26, Kind::peak, 10923, 0.1, 26 },
        { "type 5 string 1 fret 6", designHarmonicPeaks (5, 1, 82, 1.0), 26, Kind::peak, 10923 * root2, 0.1, 13 },
        { "type 5 string 1 fret 12", designHarmonicPeaks (5, 1, 88, 1.0), 26, Kind::peak, 21846, 0.1, 0 },
        { "type 5 string 1 fret 6", designHarmonicPeaks (5, 1, 82, 1.0), 28, Kind::peak, 8275 * root2, 0.23, 13 },
        { "type 5 string 1 fret 13", designHarmonicPeaks (5, 1, 89, 1.0), 42, Kind::peak, 2979 * semitones (13), 0.1, 21.5 },
        { "type 5 string 1 fret 24", designHarmonicPeaks (5, 1, 100, 1.0), 42, Kind::peak, 2979 * 4, 0.1, 38 },
        // Classical, string 2: 6422 [0.2 up to fret 12, 0.1 above]: 35/35/0.
        { "type 5 string 2 fret 12", designHarmonicPeaks (5, 2, 83, 1.0), 29, Kind::peak, 12844, 0.2, 35 },
        { "type 5 string 2 fret 13", designHarmonicPeaks (5, 2, 84, 1.0), 29, Kind::peak, 6422 * semitones (13), 0.1, 35 - 35.0 / 12 },
        // Classical, string 4, fret 7 is note 69: 1480: 44/23.5/32*.
        { "type 5 string 4 fret 7", designHarmonicPeaks (5, 4, 69, 1.0), 47, Kind::peak, 1480 * semitones (7), 0.1, 44 - 20.5 * 7 / 12 },
        // Classical, string 5, fret 12 is note 69: 1100: -/18/18*, 990: -/33/28*.
        { "type 5 string 5 fret 12", designHarmonicPeaks (5, 5, 69, 1.0), 41, Kind::peak, 2200, 0.1, 18 },
        { "type 5 string 5 fret 12", designHarmonicPeaks (5, 5, 69, 1.0), 42, Kind::peak, 1980, 0.1, 33 },
        { "type 5 string 5 fret 24", designHarmonicPeaks (5, 5, 81, 1.0), 42, Kind::peak, 3960, 0.1, 28 },
        // Classical, string 7 (note 47 + fret): 4046.25: 10/10/0.
        { "type 5 string 7 fret 6", designHarmonicPeaks (5, 7, 53, 1.0), 26, Kind::peak, 4046.25 * root2, 0.1, 10 },
        // Acoustic pick, string 5: 3410 [0.2 up to 12, 0.1 above]: 48.4/34.4/0.
        { "type 4 string 5 fret 12", designHarmonicPeaks (4, 5, 69, 1.0), 33, Kind::peak, 6820, 0.2, 34.4 },
        { "type 4 string 5 fret 13", designHarmonicPeaks (4, 5, 70, 1.0), 33, Kind::peak, 3410 * semitones (13), 0.1, 34.4 - 34.4 / 12 },
        // Acoustic pick, string 3: 2940: 23/23/40 (index 13).
        { "type 4 string 3 fret 24", designHarmonicPeaks (4, 3, 91, 1.0), 39, Kind::peak, 11760, 0.1, 40 },
        { "type 4 string 3 fret 6", designHarmonicPeaks (4, 3, 73, 1.0), 39, Kind::peak, 2940 * root2, 0.1, 23 },
        // Acoustic finger: low-pass of string 1, 3211 first on string 2, the jump and the moving centre.
        { "type 3 string 1", designHarmonicPeaks (3, 1, 80, 1.0), 52, Kind::lowPass, 15000, 0.4, unused },
        { "type 3 string 2 fret 6", designHarmonicPeaks (3, 2, 77, 1.0), 26, Kind::peak, 3211 * root2, 0.1, -1 },
        { "type 3 string 2 fret 12", designHarmonicPeaks (3, 2, 83, 1.0), 32, Kind::peak, 10974, 0.1, 27 },
        { "type 3 string 2 fret 13", designHarmonicPeaks (3, 2, 84, 1.0), 32, Kind::peak, 5487 * semitones (13), 0.1, 13 - 13.0 / 12 },
        { "type 3 string 3 fret 0", designHarmonicPeaks (3, 3, 67, 1.0), 33, Kind::peak, 4116, 0.1, 14 },
        { "type 3 string 3 fret 6", designHarmonicPeaks (3, 3, 73, 1.0), 33, Kind::peak, 4312 * root2, 0.1, 16.25 },
        { "type 3 string 3 fret 12", designHarmonicPeaks (3, 3, 79, 1.0), 33, Kind::peak, 9016, 0.1, 18.5 },
        { "type 3 string 3 fret 13", designHarmonicPeaks (3, 3, 80, 1.0), 33, Kind::peak, 4508 * semitones (13), 0.1, 18.5 - 18.5 / 12 },
        { "type 3 string 4 fret 12", designHarmonicPeaks (3, 4, 74, 1.0), 37, Kind::peak, 5624, 0.1, 14 },
        { "type 3 string 5 fret 0", designHarmonicPeaks (3, 5, 57, 1.0), 26, Kind::peak, 9900, 1.0, 19 },
        // Electric: the jump of string 2, the full-octave peak of string 5, centres above Nyquist.
        { "type 2 string 2 fret 12", designHarmonicPeaks (2, 2, 83, 1.0), 39, Kind::peak, 5434, 0.1, 29 },
        { "type 2 string 2 fret 13", designHarmonicPeaks (2, 2, 84, 1.0), 39, Kind::peak, 2717 * semitones (13), 0.1, 27 - 7.0 / 12 },
        { "type 2 string 2", designHarmonicPeaks (2, 2, 71, 1.0), 52, Kind::lowPass, 5500, 0.4, unused },
        { "type 2 string 3 fret 11", designHarmonicPeaks (2, 3, 78, 1.0), 26, Kind::peak, 12568 * semitones (11), 0.1, 26.0 / 12 },
        { "type 2 string 5 fret 13", designHarmonicPeaks (2, 5, 70, 1.0), 26, Kind::peak, 2000 * semitones (13), 1.0, 1.75 },
        { "type 2 string 5 fret 24", designHarmonicPeaks (2, 5, 81, 1.0), 26, Kind::peak, 8000, 1.0, 21 },
        { "type 2 string 6 fret 0", designHarmonicPeaks (2, 6, 52, 1.0), 27, Kind::peak, 7864, 0.05, 20 },
        { "type 2 string 7 fret 24", designHarmonicPeaks (2, 7, 71, 1.0), 42, Kind::peak, 560.25 * 4, 0.1, 20 },
    });
}

TEST (HarmonicPeaks, LowPassComesFirstAndPeaksFollowTableOrder)
{
    // Type 2, string 1, open string: the low-pass in slot 52 comes first, then ten peaks in slots
    // 26 to 35, in table order.
    const auto chain = designHarmonicPeaks (2, 1, 76, 1.0);
    const std::vector<int> expected { 52, 26, 27, 28, 29, 30, 31, 32, 33, 34, 35 };
    EXPECT_EQ (slotsOf (chain), expected);

    // Without a low-pass, the chain opens directly on the first peak, slot 26.
    EXPECT_EQ (slotsOf (designHarmonicPeaks (5, 1, 76, 1.0)).front(), 26); // no low-pass on type 5
    EXPECT_EQ (slotsOf (designHarmonicPeaks (3, 2, 71, 1.0)).front(), 26); // none on type 3, string 2
}

TEST (HarmonicPeaks, PeaksEndingAtFret12AndNote69PeaksSwitchAtTheirFrets)
{
    // Type 5, string 1: 17 peaks up to fret 12, 11 above.
    EXPECT_EQ (designHarmonicPeaks (5, 1, 88, 1.0).size, 17);
    // String 1's open note is 76, so 88 is fret 12 and 89 is fret 13. The count drops by six as
    // the peaks that end at fret 12 leave the chain.
    EXPECT_EQ (designHarmonicPeaks (5, 1, 89, 1.0).size, 11);

    // Type 4, string 4: 24 peaks at once from fret 7 (note 69) to 12, 22 below fret 7.
    EXPECT_EQ (designHarmonicPeaks (4, 4, 68, 1.0).size, 22);
    // String 4's open note is 62, so notes 68, 69, 74 and 75 are frets 6, 7, 12 and 13. Two
    // note-69 peaks join at fret 7, and the count falls by four above fret 12.
    EXPECT_EQ (designHarmonicPeaks (4, 4, 69, 1.0).size, 24);
    EXPECT_EQ (designHarmonicPeaks (4, 4, 74, 1.0).size, 24);
    EXPECT_EQ (designHarmonicPeaks (4, 4, 75, 1.0).size, 20);

    // String 5: fret 11 has neither 1100 nor 990 Hz-constant peak, fret 12 both.
    for (int type = 2; type <= 5; ++type)
    {
        SCOPED_TRACE (type);
        // String 5's open note is 57, so 68 is fret 11 and 69 is fret 12. For each of the four
        // types, exactly two peaks are added between those frets.
        const auto atFret11 = designHarmonicPeaks (type, 5, 68, 1.0);
        const auto atFret12 = designHarmonicPeaks (type, 5, 69, 1.0);
        EXPECT_EQ (atFret12.size - atFret11.size, 2);
    }

    // Note 69 on string 3 is fret 2.
    EXPECT_EQ (findSlot (designHarmonicPeaks (5, 3, 68, 1.0), 42), nullptr);
    // Kept in a named variable so the pointer returned by findSlot stays valid while its gain is
    // read.
    const auto fret2Design = designHarmonicPeaks (5, 3, 69, 1.0);
    const auto* atFret2 = findSlot (fret2Design, 42);
    ASSERT_NE (atFret2, nullptr);
    // At fret 2 of string 3 the note-69 peak in slot 42 is present with 20.5 dB.
    EXPECT_NEAR (atFret2->gainDb, 20.5f, 1.0e-5f);

    // The one peak that ends at fret 12 with a gain other than 0 dB.
    expectAbsent (designHarmonicPeaks (3, 4, 75, 1.0), { 37 });
}

TEST (HarmonicPeaks, OutOfRangeStringFretOrTypePassesThrough)
{
    struct Case { int type, string, note; };

    // Strings 0 and 8 fall outside 1 to 7. Notes 75, 74 and 101 on string 1 (open note 76) are
    // frets -1, -2 and 25. Notes 46 and 72 on string 7 (open note 47) are frets -1 and 25. Types 1
    // and 6 lie outside 2 to 5. Every one of these gives an empty pass-through chain.
    const Case cases[] = {
        { 5, 0, 76 }, { 5, 8, 47 }, { 5, 1, 75 }, { 5, 1, 74 }, { 5, 1, 101 }, { 2, 7, 46 }, { 2, 7, 72 },
        { 1, 1, 76 }, { 6, 1, 76 },
    };

    for (const auto& c : cases)
    {
        const auto chain = designHarmonicPeaks (c.type, c.string, c.note, 1.0);
        EXPECT_TRUE (chain.passThrough) << c.type << "/" << c.string << "/" << c.note;
        EXPECT_EQ (chain.size, 0);
    }
}

TEST (HarmonicPeaks, DownTuningScalesEveryCentreButNotTheLowPass)
{
    // About 0.6674, seven semitones down.
    const double ratio = semitones (-7);

    for (int type = 2; type <= 5; ++type)
    {
        for (int string = 1; string <= 7; ++string)
        {
            for (int fret : { 0, 6, 12, 13, 24 })
            {
                SCOPED_TRACE (std::to_string (type) + "/" + std::to_string (string) + "/" + std::to_string (fret));
                // The note is rebuilt from the open note and the fret, so the walk covers frets 0,
                // 6, 12, 13 and 24 for every type from 2 to 5 and every string from 1 to 7.
                const int note = openNoteOfString (string) + fret;
                const auto plain = designHarmonicPeaks (type, string, note, 1.0);
                const auto tuned = designHarmonicPeaks (type, string, note, ratio);
                // The sizes must match before the two chains are indexed side by side, so tuning
                // may neither add nor drop filters.
                ASSERT_EQ (plain.size, tuned.size);

                for (int i = 0; i < plain.size; ++i)
                {
                    // Only the peak centres move with the tuning. The low-pass keeps its corner,
                    // so that is the value expected for it.
                    const double expected = plain[i].kind == Kind::lowPass ? plain[i].frequency : plain[i].frequency * ratio;
                    EXPECT_NEAR (tuned[i].frequency, expected, expected * 1.0e-6);
                    // Exact equality: tuning must leave gain and width bit for bit unchanged.
                    EXPECT_EQ (tuned[i].gainDb, plain[i].gainDb);
                    EXPECT_EQ (tuned[i].width, plain[i].width);
                }
            }
        }
    }
}

TEST (HarmonicPeakTables, ShapeOfTheTables)
{
    // Per-string reference frequencies F for strings 1 to 7. String 5's 110 gives 10 F = 1100 and
    // 9 F = 990, the Hz-constant peaks checked at fret 12 above, and string 7's 62.25 is string
    // 6's 83 times 0.75.
    const float fundamentals[] = { 331.0f, 247.0f, 196.0f, 148.0f, 110.0f, 83.0f, 62.25f };
    // Counters summed over the tables of all four types, not per table.
    int bandwidthCount023 = 0, bandwidthCount005 = 0, bandwidthCount1 = 0;

    for (int type = 2; type <= 5; ++type)
    {
        // Dereferenced without a null check, so each type from 2 to 5 must have a table.
        const auto& table = *harmonicPeakTableFor (type);

        // String 7's centre constants are string 6's times 0.75.
        ASSERT_EQ (table[6].numPeaks, table[5].numPeaks) << type;

        // Exact float comparison: each string-7 constant must equal string 6's constant at the
        // same index times 0.75.
        for (int i = 0; i < table[5].numPeaks; ++i)
            EXPECT_FLOAT_EQ (table[6].peaks[(std::size_t) i].centreAt0, table[5].peaks[(std::size_t) i].centreAt0 * 0.75f)
                << "type " << type << " peak " << i;

        for (int string = 1; string <= 7; ++string)
        {
            const auto& row = table[(std::size_t) (string - 1)];
            const float f = fundamentals[string - 1];

            for (int i = 0; i < row.numPeaks; ++i)
            {
                const auto& p = row.peaks[(std::size_t) i];
                // A constant counts as 10 F or 9 F only when it equals the float product exactly.
                const bool tenOrNineF = p.centreAt0 == 10.0f * f || p.centreAt0 == 9.0f * f;

                // On strings 3 to 7 the note-69 peaks are exactly the 10 F and 9 F ones.
                const bool expectedNote69 = string >= 3 && tenOrNineF;
                EXPECT_EQ (p.fromNote69, expectedNote69) << type << "/" << string << " K " << p.centreAt0;

                // Octave widths are matched exactly against the same float literals used in the
                // tables.
                bandwidthCount023 += p.octavesLower == 0.23f ? 1 : 0;
                bandwidthCount005 += p.octavesLower == 0.05f ? 1 : 0;
                bandwidthCount1 += p.octavesLower == 1.0f ? 1 : 0;
            }
        }
    }

    // Across all four tables, exactly one peak uses 0.23 octaves, two use 0.05 and four use 1.0.
    // These match the single 0.23-wide peak of type 5, string 1 and the wide peaks seen in the
    // spot values.
    EXPECT_EQ (bandwidthCount023, 1);
    EXPECT_EQ (bandwidthCount005, 2);
    EXPECT_EQ (bandwidthCount1, 4);
}

// ---------------------------------------------------------------------------------------------
// Decay shelves

TEST (DecayShelves, CutAndBoostGainsFromTheLevels)
{
    // At decay level 0.5, the type 5 cut reaches (1 - 0.5^18) * -48 dB, so level 1 gives 0 dB, as
    // the next test checks. The type 4, string 5 boost at fret 6 (note 63, open note 57) sits at
    // 1600 × √2 Hz. Type 3's boost corner doubles from 3400 to 6800 Hz between frets 0 and 12.
    // Type 2 uses a high shelf in slot 4 on string 1 but a low shelf on string 7.
    expectSlots ({
        { "type 5 string 1 level 0.5", designDecayShelves (5, 1, 76, 0.5f, 0.5f, 1.0), 2, Kind::highShelf,
          5000, 0.7, (1.0 - std::pow (0.5, 18)) * -48 },
        { "type 4 string 5 cut 1", designDecayShelves (4, 5, 63, 0.5f, 0.25f, 1.0), 2, Kind::highShelf, 4000, 0.7, -35.4375 },
        { "type 4 string 5 cut 2", designDecayShelves (4, 5, 63, 0.5f, 0.25f, 1.0), 3, Kind::highShelf, 4000, 0.7, -31.5 },
        { "type 4 string 5 boost", designDecayShelves (4, 5, 63, 0.5f, 0.25f, 1.0), 4, Kind::lowShelf,
          1600 * std::sqrt (2.0), 0.7, 5 },
        { "type 3 string 1 fret 0", designDecayShelves (3, 1, 76, 0.0f, 1.0f, 1.0), 4, Kind::lowShelf, 3400, 0.7, 10 },
        { "type 3 string 1 fret 12", designDecayShelves (3, 1, 88, 0.0f, 1.0f, 1.0), 4, Kind::lowShelf, 6800, 0.7, 10 },
        { "type 3 string 1 single cut", designDecayShelves (3, 1, 88, 0.0f, 1.0f, 1.0), 3, Kind::highShelf, 5000, 0.7, -36 },
        { "type 3 string 7 fret 24", designDecayShelves (3, 7, 71, 1.0f, 0.5f, 1.0), 4, Kind::lowShelf, 3720, 0.7, 20 },
        { "type 2 string 1 boost", designDecayShelves (2, 1, 76, 1.0f, 1.0f, 1.0), 4, Kind::highShelf, 3000, 0.7, 20 },
        { "type 2 string 7 boost", designDecayShelves (2, 7, 59, 1.0f, 0.5f, 1.0), 4, Kind::lowShelf, 1380, 0.7, 10 },
        { "type 2 string 6 cut 2", designDecayShelves (2, 6, 52, 0.0f, 0.0f, 1.0), 3, Kind::highShelf, 3000, 0.7, -36 },
    });

    // Type 5 and types 4 on strings 1 to 4 have no boost shelf; single cuts sit in slot 2.
    EXPECT_EQ (slotsOf (designDecayShelves (5, 4, 62, 0.5f, 0.5f, 1.0)), std::vector<int> { 2 });
    // Type 4, string 2 gets a single cut in slot 2. Type 4, string 3 has two cuts in slots 2 and
    // 3, and type 3, string 4 puts its single cut in slot 3 next to the boost in slot 4.
    EXPECT_EQ (slotsOf (designDecayShelves (4, 2, 71, 0.5f, 0.5f, 1.0)), std::vector<int> { 2 });
    EXPECT_EQ (slotsOf (designDecayShelves (4, 3, 67, 0.5f, 0.5f, 1.0)), (std::vector<int> { 2, 3 }));
    EXPECT_EQ (slotsOf (designDecayShelves (3, 4, 62, 0.5f, 0.5f, 1.0)), (std::vector<int> { 3, 4 }));
    // Type 2 can carry two cuts and a boost at once, slots 2, 3 and 4.
    EXPECT_EQ (slotsOf (designDecayShelves (2, 4, 62, 0.5f, 0.5f, 1.0)), (std::vector<int> { 2, 3, 4 }));
}

TEST (DecayShelves, LevelOneIsFlatOnEveryCutShelf)
{
    for (int type = 2; type <= 5; ++type)
    {
        for (int string = 1; string <= 7; ++string)
        {
            // A missing row for any type from 2 to 5 and any string from 1 to 7 stops the whole
            // test.
            ASSERT_NE (decayShelfRowFor (type, string), nullptr) << type << "/" << string;

            // Fret 5 on every string, with the first level at 1 and the second at 0.3. Every shelf
            // other than the boost must be exactly 0 dB whatever the second level is.
            for (const auto& d : designDecayShelves (type, string, openNoteOfString (string) + 5, 1.0f, 0.3f, 1.0))
            {
                if (d.slot != decayBoostSlot)
                {
                    EXPECT_EQ (d.gainDb, 0.0f) << type << "/" << string;
                }
            }
        }
    }
}

TEST (DecayShelves, DownTuningMovesEveryCorner)
{
    const double ratio = semitones (-7);
    // Type 2, string 5 at fret 5 has three shelves. Their corners, the boost included, all scale
    // by the ratio, while their gains stay bit for bit equal.
    const auto plain = designDecayShelves (2, 5, 62, 0.5f, 0.5f, 1.0);
    const auto tuned = designDecayShelves (2, 5, 62, 0.5f, 0.5f, ratio);
    ASSERT_EQ (plain.size, 3);

    for (int i = 0; i < plain.size; ++i)
    {
        EXPECT_NEAR (tuned[i].frequency, plain[i].frequency * ratio, plain[i].frequency * 1.0e-6);
        EXPECT_EQ (tuned[i].gainDb, plain[i].gainDb);
    }
}

TEST (DecayShelves, OutOfRangePassesThrough)
{
    // String 0, fret -1 on string 1, fret 25 on string 7 and type 1 each give a pass-through
    // chain.
    EXPECT_TRUE (designDecayShelves (5, 0, 76, 0.5f, 0.5f, 1.0).passThrough);
    EXPECT_TRUE (designDecayShelves (5, 1, 75, 0.5f, 0.5f, 1.0).passThrough);
    EXPECT_TRUE (designDecayShelves (4, 7, 72, 0.5f, 0.5f, 1.0).passThrough);
    EXPECT_TRUE (designDecayShelves (1, 1, 76, 0.5f, 0.5f, 1.0).passThrough);
}

TEST (RefreshPeriod, IntegerPeriodAndItsZeroGuard)
{
    // 44100 / 2000 = 22.05 is cut to 22 samples, so the sample count is floored rather than
    // rounded.
    EXPECT_EQ (refreshPeriod (44100.0, 2000), 22);
    // The count is a float, and a refresh falls on each whole multiple of the period: 0, 22 and 44
    // pass, while 21 does not.
    EXPECT_TRUE (isRefreshSample (0.0f, 22));
    EXPECT_TRUE (isRefreshSample (22.0f, 22));
    EXPECT_TRUE (isRefreshSample (44.0f, 22));
    EXPECT_FALSE (isRefreshSample (21.0f, 22));

    EXPECT_EQ (refreshPeriod (44100.0, 100), 441);
    EXPECT_TRUE (isRefreshSample (441.0f, 441));
    EXPECT_FALSE (isRefreshSample (440.0f, 441));

    EXPECT_EQ (refreshPeriod (48000.0, 20), 2400);
    // 44100 / 6000 = 7.35 becomes 7, another case of truncation.
    EXPECT_EQ (refreshPeriod (44100.0, 6000), 7);

    // A sample rate below the update rate redesigns on every sample.
    EXPECT_EQ (refreshPeriod (8000.0, 12000), 1);
    // With period 1 every count is a refresh.
    EXPECT_TRUE (isRefreshSample (5.0f, 1));
}

// ---------------------------------------------------------------------------------------------
// Pick noise and noise EQs

TEST (PickNoise, StrokeAndStringSettingsOfTheElectricAttack)
{
    // The third argument is 0 on rows named down and 10 on rows named up, and the fourth is the
    // value the names call H. String 1 keeps its 200 Hz low-pass on both strokes, while its 730 Hz
    // peak in slot 27 reads 20 dB down and 26 dB up. With H at 100, strings 2 and 3 show a 4.6 dB
    // peak in slot 26. String 5 with H at -7 puts its up-stroke peak at 706 Hz.
    expectSlots ({
        { "down string 1", designPickNoiseType1And2 (1, 76, 0, 0.0f), 52, Kind::lowPass, 200, 0.7, unused },
        { "down string 1", designPickNoiseType1And2 (1, 80, 0, 0.0f), 27, Kind::peak, 730, 3, 20 },
        { "up string 1", designPickNoiseType1And2 (1, 76, 10, 0.0f), 52, Kind::lowPass, 200, 0.7, unused },
        { "up string 1", designPickNoiseType1And2 (1, 76, 10, 0.0f), 27, Kind::peak, 730, 3, 26 },
        { "up string 1", designPickNoiseType1And2 (1, 76, 10, 0.0f), 26, Kind::peak, 1200, 0.7, 0 },
        { "up string 1", designPickNoiseType1And2 (1, 76, 10, 0.0f), 28, Kind::peak, 2700, 0.5, 5 },
        { "down string 3, H 100", designPickNoiseType1And2 (3, 70, 0, 100.0f), 26, Kind::peak, 1100, 2, 4.6 },
        { "down string 2, H 100", designPickNoiseType1And2 (2, 71, 0, 100.0f), 26, Kind::peak, 1000, 2, 4.6 },
        { "down string 2, H 100", designPickNoiseType1And2 (2, 71, 0, 100.0f), 28, Kind::peak, 3100, 1, 5 },
        { "up string 5, H -7", designPickNoiseType1And2 (5, 57, 10, -7.0f), 26, Kind::peak, 706, 3, 15 },
        { "up string 7", designPickNoiseType1And2 (7, 47, 10, 0.0f), 26, Kind::peak, 713, 3, 20 },
        { "up string 4", designPickNoiseType1And2 (4, 62, 10, 0.0f), 26, Kind::peak, 1200, 0.7, 15 },
        { "down string 7", designPickNoiseType1And2 (7, 71, 0, 0.0f), 25, Kind::highShelf, 500, 0.7, 5 },
    });

    // After the low-pass, slots run in descending order. String 3 on the up stroke has no slot 28.
    EXPECT_EQ (slotsOf (designPickNoiseType1And2 (2, 71, 0, 0.0f)), (std::vector<int> { 52, 28, 27, 26, 25 }));
    EXPECT_EQ (slotsOf (designPickNoiseType1And2 (3, 67, 10, 0.0f)), (std::vector<int> { 52, 27, 26, 25 }));
    // String 0, fret -2 on string 1 and fret 25 on string 1 pass through.
    EXPECT_TRUE (designPickNoiseType1And2 (0, 76, 0, 0.0f).passThrough);
    EXPECT_TRUE (designPickNoiseType1And2 (1, 74, 0, 0.0f).passThrough);
    EXPECT_TRUE (designPickNoiseType1And2 (1, 101, 10, 0.0f).passThrough);
}

TEST (NoiseEqs, FixedChainsInProcessingOrder)
{
    // Each of these chains leads with slot 52 and then descends. Only the two pick-noise chains
    // end on slot 24, the 345 Hz high-pass.
    EXPECT_EQ (slotsOf (designPickNoiseType3And4()), (std::vector<int> { 52, 27, 26, 24 }));
    EXPECT_EQ (slotsOf (designPickNoiseType5()), (std::vector<int> { 52, 29, 28, 27, 26, 24 }));
    EXPECT_EQ (slotsOf (designNoiseEqArticulation52 (0)), (std::vector<int> { 52, 32, 30, 29, 28, 27, 26 }));
    EXPECT_EQ (slotsOf (designNoiseBodyEqType3And4 (0.5f)), (std::vector<int> { 52, 30, 29, 28, 27, 26 }));
    EXPECT_EQ (slotsOf (designNoiseBodyEqType5 (0.5f)), (std::vector<int> { 52, 31, 30, 29, 28, 27, 26 }));

    // The stop-noise peak in slot 29 moves one hertz per offset step around 462: 462 - 50 = 412
    // and 462 + 49 = 511. The body peaks sit 16 and 26 semitones below 440 Hz, 440 × 2^(-4/3) ≈
    // 174.614 and 440 × 2^(-13/6) ≈ 97.999, the same figures given for type 5. A level of 1
    // instead of 0.5 lifts slot 26 from 10 to 12 dB.
    expectSlots ({
        { "strum 3/4", designPickNoiseType3And4(), 24, Kind::highPass, 345, 0.7, unused },
        { "strum 3/4", designPickNoiseType3And4(), 27, Kind::peak, 5500, 3.24, -25 },
        { "strum 5", designPickNoiseType5(), 26, Kind::peak, 400, 1, 36 },
        { "strum 5", designPickNoiseType5(), 52, Kind::lowPass, 13100, 0.7, unused },
        { "stop 52, offset -50", designNoiseEqArticulation52 (-50), 29, Kind::peak, 412, 0.4, 15 },
        { "stop 52, offset 49", designNoiseEqArticulation52 (49), 29, Kind::peak, 511, 0.4, 15 },
        { "stop 52", designNoiseEqArticulation52 (0), 26, Kind::lowShelf, 223, 1, 24 },
        { "stop 52", designNoiseEqArticulation52 (0), 27, Kind::peak, 30, 2.65, 26 },
        { "body 3/4, level 0.5", designNoiseBodyEqType3And4 (0.5f), 27, Kind::peak, 440 * std::pow (2.0, -4.0 / 3.0), 0.1, 4.5 },
        { "body 3/4, level 0.5", designNoiseBodyEqType3And4 (0.5f), 26, Kind::peak, 440 * std::pow (2.0, -13.0 / 6.0), 0.1, 10 },
        { "body 3/4", designNoiseBodyEqType3And4 (0.5f), 52, Kind::lowPass, 13500, 0.7, unused },
        { "body 5, level 0.5", designNoiseBodyEqType5 (0.5f), 27, Kind::peak, 174.614, 0.1, 4.5 },
        { "body 5, level 0.5", designNoiseBodyEqType5 (0.5f), 26, Kind::peak, 97.999, 0.1, 10 },
        { "body 5, level 1", designNoiseBodyEqType5 (1.0f), 26, Kind::peak, unused, 0.1, 12 },
        { "body 5", designNoiseBodyEqType5 (1.0f), 31, Kind::peak, 1000, 0.28, 7.5 },
    });
}

TEST (HarmonicComb, GlideOfTheTeeth)
{
    const double rate = 44100.0;
    const float duration = 2.0f;
    // 2 s at 44100 Hz is a count of 88200 samples, where the glide ends.
    const float atEnd = (float) (duration * rate);

    // At count 0 each tooth sits four times higher than at the end. Slot 12 glides from 7040 to
    // 1760 Hz and slot 26 from 440 to 110 Hz, with their gains fixed. The slot-35 sweep goes from
    // 300 to 100 Hz and reads 200 halfway, even on the row that passes a 0.5 ratio.
    expectSlots ({
        { "note 57 start", designHarmonicCombUpper (57, 0.0f, duration, rate, 1.0), 12, Kind::peak, 7040, 0.1, 6 },
        { "note 57 after D", designHarmonicCombUpper (57, atEnd, duration, rate, 1.0), 12, Kind::peak, 1760, 0.1, 6 },
        { "note 57 start", designHarmonicCombUpper (57, 0.0f, duration, rate, 1.0), 5, Kind::peak, 9 * 440, 0.1, 10.2 },
        { "note 57 start", designHarmonicCombLower (57, 0.0f, duration, rate, 1.0), 26, Kind::peak, 440, 0.1, 25.2 },
        { "note 57 after D", designHarmonicCombLower (57, atEnd, duration, rate, 1.0), 26, Kind::peak, 110, 0.1, 25.2 },
        { "note 57 start, -12", designHarmonicCombLower (57, 0.0f, duration, rate, 0.5), 33, Kind::peak, 1760, 0.1, 10.8 },
        { "sweep start", designHarmonicCombUpper (57, 0.0f, duration, rate, 1.0), 35, Kind::peak, 300, 0.4, 16 },
        { "sweep after D", designHarmonicCombUpper (57, atEnd, duration, rate, 1.0), 35, Kind::peak, 100, 0.4, 16 },
        { "sweep halfway", designHarmonicCombUpper (57, atEnd / 2, duration, rate, 0.5), 35, Kind::peak, 200, 0.4, 16 },
        { "upper low-pass", designHarmonicCombUpper (57, 0.0f, duration, rate, 1.0), 52, Kind::lowPass, 1600, 1, unused },
        { "upper body", designHarmonicCombUpper (57, 0.0f, duration, rate, 1.0), 34, Kind::peak, 3500, 0.4, 16 },
        { "fixed", designHarmonicCombFixed(), 1, Kind::peak, 397, 1.75, 13.6 },
    });

    // The upper half holds the low-pass, the sweep, the body peak and teeth 12 down to 5. The
    // lower half holds teeth 33 down to 26, and the fixed comb holds slots 4 down to 0.
    EXPECT_EQ (slotsOf (designHarmonicCombUpper (50, 0.0f, 1.0f, rate, 1.0)),
               (std::vector<int> { 52, 35, 34, 12, 11, 10, 9, 8, 7, 6, 5 }));
    EXPECT_EQ (slotsOf (designHarmonicCombLower (50, 0.0f, 1.0f, rate, 1.0)),
               (std::vector<int> { 33, 32, 31, 30, 29, 28, 27, 26 }));
    EXPECT_EQ (slotsOf (designHarmonicCombFixed()), (std::vector<int> { 4, 3, 2, 1, 0 }));
    // The glide factor is 4 at count 0, which matches the four-to-one fall of the teeth above.
    EXPECT_DOUBLE_EQ (harmonicCombGlide (0.0f, duration, rate), 4.0);
}

TEST (HarmonicComb, HalvesRefreshHalfAPeriodApart)
{
    struct Case { float count; bool upper, lower; };

    // refreshPeriod (44100, 1000) truncates 44.1 to 44. The upper half refreshes at 0, 44 and 88,
    // and the lower half half a period later, at 22, 66 and 110. Counts 21 and 23 refresh neither
    // half.
    const Case cases[] = {
        { 0, true, false }, { 22, false, true }, { 44, true, false }, { 66, false, true },
        { 88, true, false }, { 110, false, true }, { 21, false, false }, { 23, false, false },
    };

    for (const auto& c : cases)
    {
        const auto refresh = harmonicCombRefreshAt (c.count, refreshPeriod (44100.0, 1000));
        EXPECT_EQ (refresh.upperHalf, c.upper) << c.count;
        EXPECT_EQ (refresh.lowerHalf, c.lower) << c.count;
    }

    // With period 1, both halves refresh on the same sample, here count 7.
    const auto everySample = harmonicCombRefreshAt (7.0f, 1);
    EXPECT_TRUE (everySample.upperHalf && everySample.lowerHalf);
}

// ---------------------------------------------------------------------------------------------
// Attack filters

TEST (AttackFilters, OnsetLowPassIsTheSameEverywhere)
{
    for (int string = 1; string <= 7; ++string)
    {
        for (int fret : { 0, 12, 24 })
        {
            // The onset low-pass is a single 833 Hz filter of width 0.7 in slot 0 of the
            // attackFilters bank, the same at frets 0, 12 and 24 on every string.
            const auto chain = designOnsetLowPass (string, openNoteOfString (string) + fret);
            ASSERT_EQ (chain.size, 1);
            EXPECT_EQ (chain.bank, ToneFilterBank::attackFilters);
            EXPECT_EQ (chain[0].slot, 0);
            EXPECT_EQ (chain[0].kind, Kind::lowPass);
            EXPECT_FLOAT_EQ (chain[0].frequency, 833.0f);
            EXPECT_FLOAT_EQ (chain[0].width, 0.7f);
        }
    }

    // String 8, fret -1 on string 1 and fret 25 on string 7 pass through.
    EXPECT_TRUE (designOnsetLowPass (8, 47).passThrough);
    EXPECT_TRUE (designOnsetLowPass (1, 75).passThrough);
    EXPECT_TRUE (designOnsetLowPass (7, 72).passThrough);
}

TEST (AttackFilters, SecondStageLowPasses)
{
    // Type 3, string 1 runs from 5500 Hz at fret 0 to 9000 at fret 12. Fret 6 is 5500 + 1750 =
    // 7250, and fret -2 extends the line to 5500 - 3500/6. Fret 13 jumps to an upper line: 3000 +
    // 2000/12. String 0 for type 3 and string 8 for type 4 still yield a 12000 Hz low-pass instead
    // of passing through. Type 4's width also varies by string and fret, from 0.1 to 0.7.
    expectSlots ({
        { "type 3 string 1 fret 12", designAttackLowPassType3 (1, 88), 1, Kind::lowPass, 9000, 0.7, unused },
        { "type 3 string 1 fret 13", designAttackLowPassType3 (1, 89), 1, Kind::lowPass, 3000 + 2000.0 / 12, 0.7, unused },
        { "type 3 string 1 fret 6", designAttackLowPassType3 (1, 82), 1, Kind::lowPass, 7250, 0.7, unused },
        { "type 3 string 4 fret 6", designAttackLowPassType3 (4, 68), 1, Kind::lowPass, 4250, 0.7, unused },
        { "type 3 string 7 fret 24", designAttackLowPassType3 (7, 71), 1, Kind::lowPass, 5000, 0.7, unused },
        { "type 3 string 1 fret -2", designAttackLowPassType3 (1, 74), 1, Kind::lowPass, 5500 - 3500.0 / 6, 0.7, unused },
        { "type 3 string 0", designAttackLowPassType3 (0, 60), 1, Kind::lowPass, 12000, 0.7, unused },
        { "type 4 string 4 fret 6", designAttackLowPassType4 (4, 68), 1, Kind::lowPass, 12500, 0.55, unused },
        { "type 4 string 1 fret 6", designAttackLowPassType4 (1, 82), 1, Kind::lowPass, 20000, 0.3, unused },
        { "type 4 string 2 fret 18", designAttackLowPassType4 (2, 89), 1, Kind::lowPass, 18000, 0.325, unused },
        { "type 4 string 3 fret 24", designAttackLowPassType4 (3, 91), 1, Kind::lowPass, 18000, 0.1, unused },
        { "type 4 string 6 fret 12", designAttackLowPassType4 (6, 64), 1, Kind::lowPass, 6200, 0.7, unused },
        { "type 4 string 7 fret 13", designAttackLowPassType4 (7, 60), 1, Kind::lowPass, 6200 + 3800.0 / 12, 0.7, unused },
        { "type 4 string 5 fret 0", designAttackLowPassType4 (5, 57), 1, Kind::lowPass, 12000, 0.7, unused },
        { "type 4 string 8", designAttackLowPassType4 (8, 60), 1, Kind::lowPass, 12000, 0.7, unused },
    });
}

TEST (AttackFilters, ClassicalClickFilters)
{
    // String 3's slot 6 peak grows from fret 12 onward: 7 dB at fret 18 and 14 dB at fret 24.
    // String 2's slot 2 width is 0.2 + 0.8/12 at fret 13. Strings 5 and 6 use a high-shelf cut in
    // slot 4, where string 1 uses a low-shelf boost.
    expectSlots ({
        { "string 1 fret 6", designAttackFiltersType5 (1, 82), 5, Kind::lowPass, 11600, 0.1, unused },
        { "string 1 fret 6", designAttackFiltersType5 (1, 82), 4, Kind::lowShelf, 3000, 0.7, 9 },
        { "string 1 fret 6", designAttackFiltersType5 (1, 82), 2, Kind::peak, 9000, 0.8, -2 },
        { "string 1 fret 6", designAttackFiltersType5 (1, 82), 3, Kind::peak, 14000, 0.3, 7 },
        { "string 2 fret 24", designAttackFiltersType5 (2, 95), 1, Kind::peak, 1000, 2, 15 },
        { "string 2 fret 13", designAttackFiltersType5 (2, 84), 2, Kind::peak, 6000, 0.2 + 0.8 / 12, -8.5 },
        { "string 5 fret 0", designAttackFiltersType5 (5, 57), 4, Kind::highShelf, 5000, 0.7, -36 },
        { "string 5 fret 12", designAttackFiltersType5 (5, 69), 1, Kind::peak, 2000, 2, -8 },
        { "string 7 fret 13", designAttackFiltersType5 (7, 60), 5, Kind::lowPass, 13000, 0.7, unused },
        { "string 6 fret 12", designAttackFiltersType5 (6, 64), 4, Kind::highShelf, 5000, 0.7, -18 },
        { "string 3 fret 24", designAttackFiltersType5 (3, 91), 6, Kind::peak, 1000, 2, 14 },
        { "string 3 fret 18", designAttackFiltersType5 (3, 85), 6, Kind::peak, 1000, 2, 7 },
        { "string 3 fret 24", designAttackFiltersType5 (3, 91), 1, Kind::peak, 4000, 2, -18 },
    });

    // Note 79 is fret 12 on string 3 and note 80 is fret 13. Slot 6 appears only above fret 12 and
    // runs after the other five. String 4 at note 80 (fret 18) has no slot 6.
    EXPECT_EQ (slotsOf (designAttackFiltersType5 (3, 79)), (std::vector<int> { 5, 4, 3, 2, 1 }));
    EXPECT_EQ (slotsOf (designAttackFiltersType5 (3, 80)), (std::vector<int> { 5, 4, 3, 2, 1, 6 }));
    EXPECT_EQ (slotsOf (designAttackFiltersType5 (4, 80)), (std::vector<int> { 5, 4, 3, 2, 1 }));
    EXPECT_TRUE (designAttackFiltersType5 (0, 60).passThrough);
    EXPECT_TRUE (designAttackFiltersType5 (8, 60).passThrough);
    EXPECT_FALSE (designAttackFiltersType5 (1, 74).passThrough); // fret -2 extends the lines
}

// ---------------------------------------------------------------------------------------------
// Articulation EQs

TEST (ArticulationEq, EnvelopeShelvesAreFlatAtLevelOne)
{
    // Every envelope is at level 1.
    const EqEnvelopeLevels ones { 1.0f, 1.0f, 1.0f, 1.0f, 1.0f };

    for (int string = 1; string <= 7; ++string)
    {
        // Both chains are checked, the three-shelf chain at fret 0 and the two-and-four chain at
        // fret 24. The ASSERT_GT on the size keeps an empty chain from passing the loop vacuously.
        for (const auto& chain : { designArticulation3Shelf (string, openNoteOfString (string), ones),
                                   designArticulation2And4Eq (string, openNoteOfString (string) + 24, ones) })
        {
            ASSERT_GT (chain.size, 0) << string;

            for (const auto& d : chain)
                EXPECT_EQ (d.gainDb, 0.0f) << string;
        }
    }
}

TEST (ArticulationEq, EnvelopeShelvesFollowTheirEnvelopes)
{
    // The row names call the five levels E0 to E4 in this order, so E0 is 0.1 and E3 is 0.0. The
    // E3 rows therefore show each shelf's full cut: -34, -26 or -36 dB.
    const EqEnvelopeLevels levels { 0.1f, 0.5f, 0.25f, 0.0f, 0.75f };

    expectSlots ({
        { "string 4 E0 0.1", designArticulation2And4Eq (4, 62, levels), 7, Kind::highShelf, 500, 1, -40.5 },
        { "string 1 E2", designArticulation3Shelf (1, 76, levels), 9, Kind::peak, 200, 0.7, -12 },
        { "string 1 E3", designArticulation3Shelf (1, 76, levels), 10, Kind::highShelf, 220, 0.7, -34 },
        { "string 2 E0", designArticulation3Shelf (2, 71, levels), 7, Kind::highShelf, 660, 1, -32.4 },
        { "string 5 E2", designArticulation2And4Eq (5, 57, levels), 9, Kind::peak, 280, 0.7, -28.5 },
        { "string 6 E1", designArticulation2And4Eq (6, 52, levels), 8, Kind::lowShelf, 160, 1, -1 },
        { "string 6 E3", designArticulation3Shelf (6, 52, levels), 10, Kind::highShelf, 175, 1, -26 },
        { "string 7 E1", designArticulation3Shelf (7, 47, levels), 8, Kind::lowShelf, 160, 1, -6 },
        { "string 7 E3 chopped", designArticulation3Shelf (7, 47, levels), 10, Kind::highShelf, 175, 1, -36 },
        { "string 7 E3 mute", designArticulation2And4Eq (7, 47, levels), 10, Kind::highShelf, 175, 1, -26 },
        { "string 7 E4", designArticulation2And4Eq (7, 47, levels), 11, Kind::highShelf, 600, 1, -9 },
    });

    // String 5's three-shelf chain skips slot 8, while string 7 has slots 7 to 11. This agrees
    // with the masks below, where string 5 has bit 1 clear and string 7 has all five bits set.
    EXPECT_EQ (slotsOf (designArticulation3Shelf (5, 57, levels)), (std::vector<int> { 7, 9, 10, 11 }));
    EXPECT_EQ (slotsOf (designArticulation3Shelf (7, 47, levels)), (std::vector<int> { 7, 8, 9, 10, 11 }));
}

TEST (ArticulationEq, EnvelopesAdvancedPerString)
{
    // Indexed by string, 0 to 8. Strings 0 and 8 fall outside the neck and give 0, and strings 6
    // and 7 set all five bits.
    const int expectedMasks[] = { 0, 0b11100, 0b11001, 0b11001, 0b11001, 0b11101, 0b11111, 0b11111, 0 };

    for (int string = 0; string <= 8; ++string)
        EXPECT_EQ (articulationShelfEnvelopeMask (string), expectedMasks[string]) << string;
}

TEST (ArticulationEq, FixedBanks)
{
    // About 0.6674, seven semitones down.
    const double d = semitones (-7);

    // Peak centres scale with the tuning ratio (7000 becomes 7000 × d), but the slot-52 low-pass
    // keeps 2250 Hz. String 7's slot-51 high shelf follows neckLine across the neck even when d is
    // passed: 7052 Hz at fret 0, 2227 at fret 24 and (7052 + 2227) / 2 = 4639.5 at fret 12.
    expectSlots ({
        { "4 string 2 fret 12", designArticulation4EqType1And2 (2, 83, 1.0), 35, Kind::peak, 7000, 0.7, -6.5 },
        { "4 string 2 fret 12", designArticulation4EqType1And2 (2, 83, 1.0), 34, Kind::peak, 6640, 0.2, 4.15 },
        { "4 string 2 fret 12", designArticulation4EqType1And2 (2, 83, 1.0), 30, Kind::peak, 1144, 2.39, 26.5 },
        { "4 string 2 fret 12, tuned", designArticulation4EqType1And2 (2, 83, d), 35, Kind::peak, 7000 * d, 0.7, -6.5 },
        { "4 string 2 tuned", designArticulation4EqType1And2 (2, 71, d), 51, Kind::highShelf, 8564, 0.5, -35.7 },
        { "4 string 1", designArticulation4EqType1And2 (1, 76, d), 27, Kind::highPass, 670, 1, unused },
        { "4 string 7 fret 0", designArticulation4EqType1And2 (7, 47, d), 51, Kind::highShelf, 7052, 1, -36 },
        { "4 string 7 fret 12", designArticulation4EqType1And2 (7, 59, d), 51, Kind::highShelf, 4639.5, 1, -36 },
        { "4 string 7 fret 24", designArticulation4EqType1And2 (7, 71, d), 51, Kind::highShelf, 2227, 1, -36 },
        { "4 string 7 fret 6", designArticulation4EqType1And2 (7, 53, 1.0), 29, Kind::peak, 692, 0.8, 15 },
        { "3 string 1", designArticulation3Peaks (1, 80, 1.0), 52, Kind::lowPass, 2250, 1, unused },
        { "3 string 1 tuned", designArticulation3Peaks (1, 80, d), 52, Kind::lowPass, 2250, 1, unused },
        { "3 string 1 tuned", designArticulation3Peaks (1, 80, d), 29, Kind::peak, 1624 * d, 3.06, 22 },
        { "3 string 4", designArticulation3Peaks (4, 62, 1.0), 28, Kind::peak, 650, 1.7, 36 },
        { "3 string 5 tuned", designArticulation3Peaks (5, 81, d), 26, Kind::lowShelf, 500, 1, -7.2 },
        { "3 string 7", designArticulation3Peaks (7, 47, 1.0), 36, Kind::peak, 7000, 0.26, 6 },
        { "release body", designReleaseNoiseBodyEq (3, 70), 51, Kind::highShelf, 3100, 1, -36 },
        { "release body", designReleaseNoiseBodyEq (6, 76), 27, Kind::peak, 60, 1.6, 10 },
        { "release body", designReleaseNoiseBodyEq (1, 76), 26, Kind::lowShelf, 500, 1, 16 },
    });

    // The articulation and release-body chains also put their low-pass or high-shelf slot first
    // and then descend through the peaks.
    EXPECT_EQ (slotsOf (designArticulation3Peaks (1, 76, 1.0)), (std::vector<int> { 52, 35, 34, 32, 31, 30, 29, 28 }));
    EXPECT_EQ (slotsOf (designArticulation4EqType1And2 (4, 62, 1.0)), (std::vector<int> { 51, 36, 35, 34, 33, 32, 30, 29, 27, 26 }));
    EXPECT_EQ (slotsOf (designReleaseNoiseBodyEq (2, 71)), (std::vector<int> { 51, 28, 27, 26 }));
}

TEST (ArticulationEq, OutOfRangePassesThrough)
{
    const EqEnvelopeLevels levels { 0.5f, 0.5f, 0.5f, 0.5f, 0.5f };

    // String 0, string 8, fret -1 on string 1 and fret 25 on string 7 pass through in all five
    // designers.
    for (const auto& [string, note] : { std::pair { 0, 60 }, { 8, 47 }, { 1, 75 }, { 7, 72 } })
    {
        EXPECT_TRUE (designArticulation3Peaks (string, note, 1.0).passThrough);
        EXPECT_TRUE (designArticulation4EqType1And2 (string, note, 1.0).passThrough);
        EXPECT_TRUE (designArticulation3Shelf (string, note, levels).passThrough);
        EXPECT_TRUE (designArticulation2And4Eq (string, note, levels).passThrough);
        EXPECT_TRUE (designReleaseNoiseBodyEq (string, note).passThrough);
    }
}

// ---------------------------------------------------------------------------------------------
// Release-noise peak banks

TEST (ReleaseNoisePeaks, SpotValues)
{
    const double half = 0.5;

    // String 6's slot-30 peak is 4000 Hz at fret 12 and 4000 + 800/12 at fret 13, where its gain
    // jumps from 10 to 13 dB. For type 5, string 1 with the 0.5 ratio, slot 26 is 975 Hz at fret
    // 12 and 1300 + 1300 × 0.5 / 12 at fret 13. The swept slot-24 peak of string 4 at fret 6 reads
    // 921 + 185 × 0.5 × 0.5.
    expectSlots ({
        { "3/4 string 1 fret 6", designNoisePeaksType3And4 (1, 82, 1.0), 33, Kind::peak, 3285 * 1.5, 0.1, 6.5 },
        { "3/4 string 1 fret 0", designNoisePeaksType3And4 (1, 76, 1.0), 52, Kind::lowPass, 1500, 0.1, unused },
        { "3/4 string 1 fret 24", designNoisePeaksType3And4 (1, 100, 1.0), 51, Kind::highShelf, 326, 0.56, 12 },
        { "3/4 string 6 fret 12", designNoisePeaksType3And4 (6, 64, 1.0), 30, Kind::peak, 4000, 0.1, 10 },
        { "3/4 string 6 fret 13", designNoisePeaksType3And4 (6, 65, 1.0), 30, Kind::peak, 4000 + 800.0 / 12, 0.1, 13 },
        { "3/4 string 6 fret 12", designNoisePeaksType3And4 (6, 64, 1.0), 34, Kind::peak, 652, 0.1, 12.5 },
        { "3/4 string 6 fret 24", designNoisePeaksType3And4 (6, 76, 1.0), 51, Kind::highShelf, 7210, 0.7, 12 },
        { "3/4 string 7 fret 24", designNoisePeaksType3And4 (7, 71, 1.0), 51, Kind::highShelf, 7210, 0.7, 10 },
        { "3/4 string 7 fret 0", designNoisePeaksType3And4 (7, 47, 1.0), 30, Kind::peak, 3333 * 0.75, 0.1, 0 },
        { "3/4 string 7 fret 0", designNoisePeaksType3And4 (7, 47, 1.0), 52, Kind::lowPass, 3300, 0.1, unused },
        { "3/4 string 4 fret 6, d 0.5", designNoisePeaksType3And4 (4, 68, half), 28, Kind::peak, 286, 0.1, 8 },
        { "3/4 string 4 fret 6, d 0.5", designNoisePeaksType3And4 (4, 68, half), 24, Kind::peak, 921 + 185 * 0.5 * 0.5, 0.1, 28 },
        { "3/4 string 5 fret 13", designNoisePeaksType3And4 (5, 70, 1.0), 27, Kind::peak, 1500 + 310.0 / 12, 0.15, 40 + 2.0 / 12 },
        { "5 string 6 fret 12", designNoisePeaksType5 (6, 64, 1.0), 30, Kind::peak, 2442, 0.17, 13 },
        { "5 string 6 fret 13", designNoisePeaksType5 (6, 65, 1.0), 30, Kind::peak, 2442 + 558.0 / 12, 0.17, 10.0 / 12 },
        { "5 string 1 fret 12, d 0.5", designNoisePeaksType5 (1, 88, half), 26, Kind::peak, 975, 0.1, 23 },
        { "5 string 1 fret 13, d 0.5", designNoisePeaksType5 (1, 89, half), 26, Kind::peak, 1300 + 1300 * 0.5 / 12, 0.1, 23 + 5.0 / 12 },
        { "5 string 1 fret 12", designNoisePeaksType5 (1, 88, half), 33, Kind::peak, 239, 0.7, 12 },
        { "5 string 7 fret 0", designNoisePeaksType5 (7, 47, 1.0), 26, Kind::peak, 252, 0.5, 19 },
        { "5 string 7 fret 0, d 0.5", designNoisePeaksType5 (7, 47, half), 34, Kind::peak, 2933.25 * 0.5, 0.4, 16 },
        { "5 string 3 fret 12", designNoisePeaksType5 (3, 79, 1.0), 28, Kind::peak, 1580, 0.1, 22 },
        { "5 string 3 fret 13", designNoisePeaksType5 (3, 80, 1.0), 28, Kind::peak, 1580 + 541.0 / 12, 0.1, 30 - 17.0 / 12 },
        { "5 string 5 fret 24", designNoisePeaksType5 (5, 81, 1.0), 51, Kind::highShelf, 5000, 0.7, 20 },
        { "5 string 4 fret 24", designNoisePeaksType5 (4, 86, 1.0), 35, Kind::peak, 4845, 0.1, 18 },
    });
}

TEST (ReleaseNoisePeaks, ProcessingOrderPerString)
{
    struct Case { int bank, string; std::vector<int> order; };

    // Each row is the expected processing order at fret 3. For types 3 and 4, string 4 runs 26
    // before 27 and ends on slot 24. Type 5 strings 1, 6 and 7 have no slot 51.
    const std::vector<Case> cases {
        { 34, 1, { 52, 51, 33, 32, 31, 30, 29, 28, 27, 26 } },
        { 34, 2, { 52, 51, 30, 29, 28, 27, 26 } },
        { 34, 3, { 52, 51, 31, 30, 29, 28, 27, 26 } },
        { 34, 4, { 52, 51, 33, 32, 31, 30, 29, 28, 26, 27, 24 } },
        { 34, 5, { 52, 51, 35, 33, 32, 31, 30, 29, 28, 27, 26 } },
        { 34, 6, { 52, 51, 35, 34, 31, 30, 29, 28, 27, 26 } },
        { 34, 7, { 52, 51, 35, 34, 31, 30, 29, 28, 27, 26 } },
        { 5, 1, { 52, 33, 31, 30, 29, 28, 27, 26 } },
        { 5, 2, { 52, 51, 30, 29, 28, 27, 26 } },
        { 5, 3, { 52, 51, 31, 30, 29, 28, 27, 26 } },
        { 5, 4, { 52, 51, 35, 34, 33, 32, 31, 30, 29, 28, 27, 26 } },
        { 5, 5, { 52, 51, 31, 30, 29, 28, 27, 26 } },
        { 5, 6, { 52, 34, 31, 30, 29, 28, 27, 26 } },
        { 5, 7, { 52, 34, 31, 30, 29, 28, 27, 26 } },
    };

    for (const auto& c : cases)
    {
        // Fret 3 on each string.
        const int note = openNoteOfString (c.string) + 3;
        // A bank of 5 selects the type 5 designer, and any other value selects the designer for
        // types 3 and 4.
        const auto chain = c.bank == 5 ? designNoisePeaksType5 (c.string, note, 1.0)
                                       : designNoisePeaksType3And4 (c.string, note, 1.0);
        EXPECT_EQ (slotsOf (chain), c.order) << c.bank << "/" << c.string;
    }
}

TEST (ReleaseNoisePeaks, DownTuningMovesOnlyWhatTheTablesMark)
{
    // Constants without the tuning mark and the pass filters stay; marked constants scale wholly.
    const auto plain = designNoisePeaksType3And4 (4, 62, 1.0);
    const auto tuned = designNoisePeaksType3And4 (4, 62, 0.5);
    // Exact equality: both pass filters keep their corners bit for bit.
    EXPECT_EQ (findSlot (tuned, 52)->frequency, findSlot (plain, 52)->frequency);
    EXPECT_EQ (findSlot (tuned, 51)->frequency, findSlot (plain, 51)->frequency);
    EXPECT_FLOAT_EQ (findSlot (tuned, 26)->frequency, 143.5f);
    // At fret 0 the swept peaks sit at their untuned starting values.
    EXPECT_EQ (findSlot (tuned, 33)->frequency, 6690.0f);
    EXPECT_EQ (findSlot (tuned, 24)->frequency, 921.0f);
}

TEST (ReleaseNoisePeaks, OutOfRangePassesThrough)
{
    // Note 51 on string 6 is fret -1, and 101 on string 1 is fret 25. Both designers pass through
    // for these and for strings 0 and 8.
    for (const auto& [string, note] : { std::pair { 0, 60 }, { 8, 47 }, { 1, 75 }, { 1, 101 }, { 6, 51 } })
    {
        EXPECT_TRUE (designNoisePeaksType3And4 (string, note, 1.0).passThrough);
        EXPECT_TRUE (designNoisePeaksType5 (string, note, 1.0).passThrough);
    }
}

// ---------------------------------------------------------------------------------------------
// Applying a chain to a bank of biquads

namespace
{
// Records the last set call as text instead of filtering, with the frequency cut to an integer.
// Pass filters log the sample rate, while shelves and peaks log the gain.
struct RecordingBiquad
{
    std::string lastCall;
    float offset = 0.0f; // processSample adds it, so the order of a chain shows in the result

    void setLowPass (float f, float q, float sr) { lastCall = "lp " + std::to_string ((int) f) + " " + std::to_string (q) + " " + std::to_string ((int) sr); }
    void setHighPass (float f, float q, float sr) { lastCall = "hp " + std::to_string ((int) f) + " " + std::to_string (q) + " " + std::to_string ((int) sr); }
    void setLowShelf (float f, float q, float g, float) { lastCall = "ls " + std::to_string ((int) f) + " " + std::to_string (q) + " " + std::to_string (g); }
    void setHighShelf (float f, float q, float g, float) { lastCall = "hs " + std::to_string ((int) f) + " " + std::to_string (q) + " " + std::to_string (g); }
    void setPeak (float f, float o, float g, float) { lastCall = "pk " + std::to_string ((int) f) + " " + std::to_string (o) + " " + std::to_string (g); }
    // Scaling by 10 before adding the offset moves each earlier offset one decimal place left, so
    // the digits of the result spell the run order.
    float processSample (float x) { return x * 10.0f + offset; }
};
} // namespace

TEST (FilterChainDesign, ConfiguresTheNamedSlotsAndRunsThemInOrder)
{
    // 66 recorders indexed directly by slot, so slot 52 is bank[52]. lastCall starts empty, which
    // marks slots that were never configured.
    std::array<RecordingBiquad, 66> bank {};
    const auto chain = designPickNoiseType3And4();
    configureFilterChain (bank, chain, 48000.0f);

    // The width and gain go through std::to_string the same way the recorder formats them, so the
    // text compares exactly.
    EXPECT_EQ (bank[52].lastCall, "lp 10200 " + std::to_string (0.7f) + " 48000");
    EXPECT_EQ (bank[27].lastCall, "pk 5500 " + std::to_string (3.24f) + " " + std::to_string (-25.0f));
    EXPECT_EQ (bank[24].lastCall, "hp 345 " + std::to_string (0.7f) + " 48000");
    // Slot 25 is not in the chain, so configuring the chain must leave it untouched.
    EXPECT_TRUE (bank[25].lastCall.empty());

    bank[52].offset = 1.0f;
    bank[27].offset = 2.0f;
    bank[26].offset = 3.0f;
    bank[24].offset = 4.0f;
    // The chain runs in the order 52, 27, 26, 24, so from input 0 the result goes 1, 12, 123,
    // 1234. Any other order would give different digits.
    EXPECT_FLOAT_EQ (processFilterChain (bank, chain, 0.0f), 1234.0f);

    // String 0 gives a pass-through chain. The input 0.25 comes back unchanged even though the
    // bank's offsets are still set.
    const auto unchanged = designHarmonicPeaks (2, 0, 60, 1.0);
    EXPECT_FLOAT_EQ (processFilterChain (bank, unchanged, 0.25f), 0.25f);
}
