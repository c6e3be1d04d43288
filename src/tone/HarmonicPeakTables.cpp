/*
 * Defines the four harmonic peak tables, one row per string, in the compact notation explained
 * below. Small constexpr builders turn each notation into a HarmonicPeak. peak sets the common
 * defaults: the same centre at frets 0 and 12, the upper gain line starting at g12, and 0.1 octave
 * in both halves. Every other builder calls peak and then changes only the fields its notation
 * names. row packs a low-pass pair and the peak list into a HarmonicPeakString, and the list order
 * becomes the order and slot numbering that designHarmonicPeaks uses.
 */
#include "tone/HarmonicPeakBank.h"

// Each row lists the peaks of one string in order of application. A peak is written
// peak (K, g0, g12, g24): centre constant K in Hz and gains in dB at frets 0, 12 and 24, with a
// bandwidth of 0.1 octave unless a fifth argument gives another. dash as g24: the peak is not
// applied above fret 12; dash as g0: the peak has no lower line (it can only sound from fret 12).
// note69Peak: applied only to notes 69 and higher. peakWithJump (K, g0, g12, g12', g24): the upper
// line starts from g12'. movingPeak (K0, K12, ...): K runs from K0 to K12 up to fret 12 and stays
// at K12 above.

namespace
{
// Empty tag type: writing dash in the g24 or g0 position picks a different overload at compile
// time, and it carries no value.
struct Dash
{
};

// The one instance written in the tables; any Dash value would select the same overloads.
constexpr Dash dash;

// A row's fixed low-pass as a cutoff and Q pair, copied straight into HarmonicPeakString's
// lowPassHz and lowPassQ.
struct LowPassSpec
{
    // Cutoff in Hz; 0 means the row has no low-pass, since hasLowPass tests for a value above 0.
    float hz = 0.0f;
    // Q of the low-pass, passed on unchanged.
    float q = 0.0f;
};

// Both fields are 0, so designHarmonicPeaks adds no filter to harmonicLowPassSlot for such a row.
// The classical and acoustic pick tables use it on every string.
constexpr LowPassSpec noLowPass {};

// The cutoff is stored as given and designHarmonicPeaks does not scale it by fret or tuning, so
// lowPass (4600, 0.7f) stays at 4600 Hz on every fret.
constexpr LowPassSpec lowPass (float hz, float q) { return { hz, q }; }

// Separate widths in octaves for frets 0 to 12 and for frets above 12. designHarmonicPeaks picks
// octavesUpper only when the fret exceeds 12, so fret 12 itself uses the lower width.
struct Bandwidth
{
    // The defaults equal peak's plain 0.1 octave, so bandwidth is only needed when the two halves
    // differ.
    float lower = 0.1f;
    float upper = 0.1f;
};

constexpr Bandwidth bandwidth (float upToFret12, float above) { return { upToFret12, above }; }

constexpr HarmonicPeak peak (float k, float g0, float g12, float g24, Bandwidth octaves = {})
{
    HarmonicPeak p;
    p.centreAt0 = k;
    // With equal centres, the interpolation in designHarmonicPeaks gives K itself at every fret;
    // only movingPeak changes this.
    p.centreAt12 = k;
    p.octavesLower = octaves.lower;
    p.octavesUpper = octaves.upper;
    p.gainAt0 = g0;
    p.gainAt12 = g12;
    // Starting the upper line at g12 means there is no jump at fret 12 unless peakWithJump
    // overrides it.
    p.gainUpperAt12 = g12;
    p.gainAt24 = g24;
    return p;
}

// A plain number as the fifth argument sets one width for both halves; peak (3803, 13, 27, 0,
// 0.22f) lands here directly and dash peaks with a width arrive through the Dash overload. The
// choice is unambiguous because Bandwidth has no constructor from float, so a float fifth argument
// cannot match the Bandwidth overload.
constexpr HarmonicPeak peak (float k, float g0, float g12, float g24, float octaves)
{
    // Both halves get the same value, so the width does not change at fret 12.
    return peak (k, g0, g12, g24, Bandwidth { octaves, octaves });
}

// Selected when dash stands in the g24 position. For example, peak (10923, 26, 0, dash) on
// classical string 1 stores 26 dB at fret 0 and 0 dB at fret 12, and the peak is dropped above
// fret 12. The width defaults to 0.1 octave, and an integer fifth argument converts to float, so
// peak (9900, 19, 0, dash, 1) is one octave wide.
constexpr HarmonicPeak peak (float k, float g0, float g12, Dash, float octaves = 0.1f)
{
    // g24 takes g12's value. Because endsAtFret12 makes designHarmonicPeaks skip the peak on every
    // fret above 12, the peak is never added for frets 13 to 24.
    auto p = peak (k, g0, g12, g12, octaves);
    p.endsAtFret12 = true;
    return p;
}

// Marks a peak that designHarmonicPeaks skips for any sounding note below 69, whatever the fret.
// For example, note69Peak (1960, 20, 23, 25) on string 3 is absent for notes up to 68 and
// otherwise acts as peak (1960, 20, 23, 25).
constexpr HarmonicPeak note69Peak (float k, float g0, float g12, float g24)
{
    // No form of note69Peak accepts a width, so it always keeps the plain 0.1 octave.
    auto p = peak (k, g0, g12, g24);
    p.fromNote69 = true;
    return p;
}

// Without g0 the lower line is flat at g12; such a peak is only reached at fret 12 (string 5).
constexpr HarmonicPeak note69Peak (float k, Dash, float g12, float g24)
{
    // For note69Peak (990, dash, 33, 28) this stores gainAt0 and gainAt12 as 33 dB and gainAt24 as
    // 28 dB.
    return note69Peak (k, g12, g12, g24);
}

// Gives a gain step at fret 12: gainAt12 ends the lower line and g12Upper starts the upper one,
// and both are handed to fretCurveWithJump. Acoustic finger string 2 writes peakWithJump (5487, 9,
// 27, 13, 0): a lower line from 9 to 27 dB, then an upper line from 13 to 0 dB.
constexpr HarmonicPeak peakWithJump (float k, float g0, float g12, float g12Upper, float g24)
{
    auto p = peak (k, g0, g12, g24);
    // Only this field differs from peak's defaults; the bandwidth stays at 0.1 octave because no
    // width can be passed.
    p.gainUpperAt12 = g12Upper;
    return p;
}

// Gives a centre that travels with the fret on top of the fret ratio. With movingPeak (4116, 4508,
// 14, 18.5f, 0), designHarmonicPeaks uses K = 4116 + 392 x 7/12 ≈ 4344.7 at fret 7, and 4508 at
// fret 12 and every fret above. It then multiplies K by the fret ratio and the down-tuning.
constexpr HarmonicPeak movingPeak (float k0, float k12, float g0, float g12, float g24)
{
    // centreAt0 is K0, so at fret 0 a moving peak sits exactly where a fixed peak with centre K0
    // would.
    auto p = peak (k0, g0, g12, g24);
    // Only centreAt12 is set here; the gains and the 0.1 octave width come from peak, since there
    // is no width argument.
    p.centreAt12 = k12;
    return p;
}

// Builds one string's row from a low-pass spec and the peaks in application order. The list order
// fixes slot numbers: the first peak goes to slot firstHarmonicPeakSlot (26) and the tenth to 35,
// so reordering a row moves peaks between filter slots.
constexpr HarmonicPeakString row (LowPassSpec lp, std::initializer_list<HarmonicPeak> peaks)
{
    // The braces pick HarmonicPeakString's constexpr constructor, which copies the peaks into its
    // fixed array of maxPeaks (24) entries and counts them in numPeaks. Entries past numPeaks keep
    // their default values, and designHarmonicPeaks never reads them because its loop stops at
    // numPeaks. Acoustic pick string 4 fills all 24 entries.
    return { lp.hz, lp.q, peaks };
}
} // namespace

// Guitar type 5 (Classical).
constexpr HarmonicPeakTable classicalHarmonicPeaks { {
    // String 1 (331 Hz)
    row (noLowPass,
      { peak (10923, 26, 0, dash), peak (9930, 28, 0, dash), peak (8275, 26, 0, dash, 0.23f), peak (7613, 11, 0, dash),
        peak (6951, 11, 0, dash), peak (6620, 22, 0, dash), peak (6289, 16, 17, 0), peak (5958, 7, 27, 0),
        peak (5627, 18, 5, 0), peak (5296, 27, 27, 0), peak (4965, 12, 12, 0), peak (4634, 23, 27, 0),
        peak (4303, 11, 11, 38), peak (3972, 16, 24, 33), peak (3641, 36, 18, 18), peak (3310, 35, 25, 35),
        peak (2979, 15, 20, 38) }),
    // String 2 (247 Hz)
    row (noLowPass,
      { peak (10374, 22, 0, dash), peak (9139, 22, 0, dash), peak (7410, 19, 0, dash), peak (6422, 35, 35, 0, bandwidth (0.2f, 0.1f)),
        peak (5187, 21, 13, 0), peak (4693, 20, 18, 0), peak (4446, 0, 3, 0), peak (4199, 15, 19, 0),
        peak (3952, 20, 4, 0), peak (3705, 11, 15, 0), peak (3458, 12, 21, 33), peak (3211, 29, 31, 17),
        peak (2964, 14, 7, 23), peak (2717, 27, 19, 27), peak (2470, 17, 27, 10), peak (2223, 33, 24, 35) }),
    // String 3 (196 Hz)
    row (noLowPass,
      { peak (10192, 24, 0, dash), peak (9016, 14, 0, dash), peak (8036, 19, 0, dash, 0.15f), peak (7056, 21, 0, dash, 0.15f),
        peak (6076, 16, 22, 0), peak (5292, 16, 33, 0, 0.4f), peak (4116, 22, 22, 0), peak (3920, 16, 13, 0),
        peak (3724, 7, 15, 0), peak (3332, 23, 17, 23), peak (3136, 23, 22, 24), peak (2940, 6, 16, 22),
        peak (2744, 15, 11, 9), peak (2548, 8, 23, 12), peak (2352, 23, 16, 29), peak (2156, 30, 23, 21),
        note69Peak (1960, 20, 23, 25), note69Peak (1764, 16, 19, 40) }),
    // String 4 (148 Hz)
    row (noLowPass,
      { peak (7844, 22, 0, dash), peak (7252, 22, 0, dash), peak (6512, 27, 0, dash), peak (5920, 16, 0, dash),
        peak (5328, 30, 28, -2), peak (4736, 16, 17.5f, 1.5f), peak (4292, 12, 19, 7), peak (3848, 20, 8, -12),
        peak (3552, 12, 17, 5), peak (3256, 2, 2, 0), peak (3108, 23, 16, 14), peak (2960, 2, 22, 15),
        peak (2812, 15, 12, 17), peak (2664, 3, 7, 14), peak (2516, 15, 16, 18), peak (2368, 11, 1, 6),
        peak (2220, 21, 13, 25), peak (2072, 8, 17, 19), peak (1924, 18, 8, 17), peak (1776, 43, 23, 28),
        peak (1628, 30, 7, 18), note69Peak (1480, 44, 23.5f, 32), note69Peak (1332, 40, 46, 40) }),
    // String 5 (110 Hz)
    row (noLowPass,
      { peak (5280, 15, 10, 0), peak (4840, 19, 7, 0), peak (4290, 12, 0, dash), peak (3850, 34.5f, 17, 0),
        peak (3190, 28.5f, 4, 20), peak (2750, 25, 15, 10), peak (2090, 32, 15, 10), peak (1980, 8, 19, 15),
        peak (1870, 9, -4, -4), peak (1760, 21, 14, 10), peak (1650, 16.5f, -4, 6), peak (1540, 16.5f, 11, 16),
        peak (1430, 21, -9, 4), peak (1320, 34, 49, 41), peak (1210, 35, 8, 13), note69Peak (1100, dash, 18, 18),
        note69Peak (990, dash, 33, 28) }),
    // String 6 (83 Hz)
    row (noLowPass,
      { peak (5395, 10, 10, 0), peak (5063, 18, 19, 0), peak (4648, 20, 7, 0), peak (4316, 18, 13, 0),
        peak (3818, 20, 17, 0), peak (3486, 20, 12, 0), peak (3071, 20, 8, 0), peak (2739, 25, 21, 19),
        peak (2324, 20, 24, 19), peak (1992, 32, 25, 26), peak (1743, 14, 12, 14), peak (1577, 25, 16, 22),
        peak (1494, 15, 7, 9), peak (1328, 23, 31, 14), peak (1245, 31, 13, 20), peak (1162, 22, 5, 21),
        peak (1090, 4, 11, 11), peak (996, 38, 27, 28), peak (913, 42, 6, 22), note69Peak (830, dash, 25, 26.4f),
        note69Peak (747, dash, 36, 18.6f) }),
    // String 7 (62.25 Hz)
    row (noLowPass,
      { peak (4046.25f, 10, 10, 0), peak (3797.25f, 18, 19, 0), peak (3486, 20, 7, 0), peak (3237, 18, 13, 0),
        peak (2863.5f, 20, 17, 0), peak (2614.5f, 20, 12, 0), peak (2303.25f, 20, 8, 0), peak (2054.25f, 25, 21, 19),
        peak (1743, 20, 24, 19), peak (1494, 32, 25, 26), peak (1307.25f, 14, 12, 14), peak (1182.75f, 25, 16, 22),
        peak (1120.5f, 15, 7, 9), peak (996, 23, 31, 14), peak (933.75f, 31, 13, 20), peak (871.5f, 22, 5, 21),
        peak (817.5f, 4, 11, 11), peak (747, 38, 27, 28), peak (684.75f, 42, 6, 22), note69Peak (622.5f, dash, 25, 26.4f),
        note69Peak (560.25f, dash, 36, 18.6f) }),
} };

// Guitar type 4 (Acoustic Pick).
constexpr HarmonicPeakTable acousticPickHarmonicPeaks { {
    // String 1 (331 Hz)
    row (noLowPass,
      { peak (9268, 35, 0, dash), peak (8937, 20.3f, 0, dash), peak (7944, 18.6f, 0, dash), peak (7613, 26.8f, 0, dash),
        peak (7282, 21.6f, 0, dash), peak (6951, 10.9f, 0, dash), peak (6289, 22, 35, 0), peak (5958, 14.5f, 15.8f, 0),
        peak (5627, 18.2f, 19, 0), peak (5296, 18.5f, 22, 0), peak (4965, 15.5f, 5, 0), peak (4634, 31.5f, 24.5f, 0),
        peak (4303, 19, 19, 0), peak (3972, 22.5f, 27, 34.6f), peak (3641, 20.8f, 25, 35), peak (3310, 18.7f, 26, 15),
        peak (2979, 30.7f, 25.5f, 41.5f) }),
    // String 2 (247 Hz)
    row (noLowPass,
      { peak (11115, 46, 0, dash), peak (9386, 41, 0, dash), peak (7904, 28, 0, dash), peak (7410, 31, 0, dash),
        peak (6175, 23, 25.6f, 0), peak (5928, 27, 28.3f, 0), peak (4940, 30, 41.2f, 0), peak (4693, 11.7f, 2.2f, 0),
        peak (4446, 16, 14, 0), peak (4199, 22.4f, 26, 0), peak (3952, 0, -2, 0), peak (3705, 35, 35, 28),
        peak (3458, 24.6f, 14.6f, 13), peak (3211, 20.8f, 13.5f, 15.2f), peak (2964, 18.5f, 10.3f, 1.7f), peak (2717, 0, 34, 27),
        peak (2470, 26.7f, 25, 8), peak (2223, 19, 13, 22.5f) }),
    // String 3 (196 Hz)
    row (noLowPass,
      { peak (10192, 39, 0, dash), peak (8820, 36, 0, dash), peak (7840, 35, 0, dash), peak (6860, 30, 0, dash),
        peak (6664, 16, 0, dash), peak (5684, 27, 24, 0), peak (5488, 14, 5, 0), peak (5292, 17, 9, 0),
        peak (4704, 36, 34, 0), peak (3920, 35, 17, 0), peak (3724, 8, 12, 0), peak (3332, 30, 26, 21),
        peak (3136, 19, 13, 1), peak (2940, 23, 23, 40), peak (2744, 23, 4, -3), peak (2548, 26, 17, 17),
        peak (2352, -2, 15, 21), peak (2156, 29, 32, 28), note69Peak (1960, 27, 29.4f, 23.6f), note69Peak (1764, 36, 28.4f, 27.4f) }),
    // String 4 (148 Hz)
    row (noLowPass,
      { peak (10064, 34, 0, dash), peak (9176, 31, 0, dash), peak (8140, 27, 0, dash), peak (7104, 47, 0, dash),
        peak (6068, 32, 44, 0), peak (5328, 30, 21.5f, 0), peak (5032, 20, 31, 0), peak (4292, 31.5f, 33.5f, 0),
        peak (3996, 24, 24, 0), peak (3552, 13.5f, 17.5f, 0), peak (3256, 41, 21, 0), peak (3108, 17.5f, 18.5f, 22.5f),
        peak (2960, 15.5f, -7.4f, 5.5f), peak (2812, 10, 28, 23), peak (2664, -13, 19, 10), peak (2516, 36, 11, 25),
        peak (2368, 7, 27, 11), peak (2220, 15, 19, 14), peak (2072, 30, 22, 17), peak (1924, 0, 19, 25),
        peak (1776, 2, 20, 18), peak (1628, 30, 22, 13), note69Peak (1480, 20, 14.5f, 19), note69Peak (1332, 40, 35, 33) }),
    // String 5 (110 Hz)
    row (noLowPass,
      { peak (9130, 33, 0, dash), peak (7700, 33, 0, dash), peak (6820, 26.4f, 24.2f, 0), peak (5940, 23.4f, 28.5f, 0),
        peak (5170, 24.6f, 25, 0, bandwidth (0.2f, 0.1f)), peak (4620, 14.2f, 26, 0), peak (4180, 34.2f, 11, 0), peak (3410, 48.4f, 34.4f, 0, bandwidth (0.2f, 0.1f)),
        peak (3080, 0, 18, 36), peak (2530, 25.6f, 30.6f, 30.6f), peak (2200, 0, 29, 25), peak (2090, 13.8f, -11, 8),
        peak (1980, 50, 25, 15), peak (1870, 1, 12.6f, 20), peak (1760, 10, 0, dash), peak (1650, 28, 34, 34),
        peak (1540, -5, 1, 1), peak (1430, 14.7f, 24.7f, 15), peak (1320, 13, 10, 25), peak (1210, 20, 7, 9),
        note69Peak (1100, dash, 18, 29), note69Peak (990, dash, 46, 30) }),
    // String 6 (83 Hz)
    row (noLowPass,
      { peak (10000, 32, 0, dash), peak (8675, 38, 0, dash), peak (7536, 33, 0, dash), peak (6777, 33, 17, 0),
        peak (5810, 15, 27, 0), peak (5395, 36, 8, 0), peak (4233, 50, 20, 0), peak (3652, 36, 16, 27),
        peak (3154, 20, 21, 28), peak (2739, 45, 32, 31), peak (2158, 8, 17, 23), peak (1992, 47, 38, 18),
        peak (1660, 27, 26, 18.5f), peak (1411, 36, 28, 24.5f), peak (1245, 24, 19, 7), peak (1162, 20, 0, 15),
        peak (1090, 20, 20, 20), peak (996, 25, 38, 31), peak (913, 22, 12, 18), note69Peak (830, dash, 25, 18),
        note69Peak (747, dash, 20, 18) }),
    // String 7 (62.25 Hz)
    row (noLowPass,
      { peak (7500, 32, 0, dash), peak (6506.25f, 38, 0, dash), peak (5652, 33, 0, dash), peak (5082.75f, 33, 17, 0),
        peak (4357.5f, 15, 27, 0), peak (4046.25f, 36, 8, 0), peak (3174.75f, 50, 20, 0), peak (2739, 36, 16, 27),
        peak (2365.5f, 20, 21, 28), peak (2054.25f, 45, 32, 31), peak (1618.5f, 8, 17, 23), peak (1494, 47, 38, 18),
        peak (1245, 27, 26, 18.5f), peak (1058.25f, 36, 28, 24.5f), peak (933.75f, 24, 19, 7), peak (871.5f, 20, 0, 15),
        peak (817.5f, 20, 20, 20), peak (747, 25, 38, 31), peak (684.75f, 22, 12, 18), note69Peak (622.5f, dash, 25, 18),
        note69Peak (560.25f, dash, 20, 18) }),
} };

// Guitar type 3 (Acoustic Finger).
constexpr HarmonicPeakTable acousticFingerHarmonicPeaks { {
    // String 1 (331 Hz)
    row (lowPass (15000, 0.4f),
      { peak (11916, 28, 0, dash), peak (10261, 20, 0, dash), peak (9268, 9.5f, 0, dash), peak (7613, 23, 0, dash),
        peak (6951, 10.5f, 0, dash), peak (6620, 5, 11, 0), peak (5958, 13.5f, 22.5f, 0), peak (5627, 5.4f, 0, dash),
        peak (5296, 7, 9, 0), peak (4965, 9.4f, 9.4f, 0), peak (4634, 6, -1, 0), peak (4303, 0, 14.5f, 0),
        peak (3972, 11, -2, 0), peak (3641, 6.3f, 4.5f, 21), peak (3310, 1, 12, 8), peak (2979, 15, -3, 18) }),
    // String 2 (247 Hz)
    row (noLowPass,
      { peak (3211, -17, 15, 8), peak (11115, 26, 0, dash), peak (9386, 27.5f, 0, dash), peak (7904, 26, 26, 3),
        peak (7163, 15, 12, 0), peak (5681, 13, 13, 0), peakWithJump (5487, 9, 27, 13, 0), peak (4693, 14, 14, 0),
        peak (4199, 13, 19, 0), peak (3952, 9.5f, 14, 0), peak (3705, 14, 6, 20), peak (3458, 14, -3, 21),
        peak (2964, 20, 21, 3), peak (2717, 23, -7, 29), peak (2470, 5, 3, 12), peak (2223, 14.5f, 10, 20) }),
    // String 3 (196 Hz)
    row (lowPass (4600, 0.7f),
      { peak (9992, 36, 0, dash), peak (8816, 21, 0, dash), peak (7836, 25, 0, dash), peak (7252, 17.3f, 0, dash),
        peak (6272, 15.3f, 0, dash), peak (5880, 18, 33, 0), peak (4900, 22, 43, 0), movingPeak (4116, 4508, 14, 18.5f, 0),
        peak (3920, 14.4f, 11, 0), peak (3724, 15, 23, 0), peak (3332, -12.4f, 21, 0), peak (2744, 19, 19, 27),
        peak (2548, 13.5f, 11.5f, 28.5f), peak (2352, 8, 13, 26), peak (2156, -5, 25, 25), note69Peak (1960, 20, 1.4f, 8.6f),
        note69Peak (1764, 10.4f, 10.4f, 24.4f) }),
    // String 4 (148 Hz)
    row (lowPass (4600, 0.7f),
      { peak (9900, 40, 0, dash), peak (8800, 30, 0, dash), peak (7800, 26, 0, dash), peak (6808, 36, 32, 0),
        peak (5772, 23, 32, 0), peak (4884, 25, 28, 0), peak (4736, 15, 17.5f, 0), peak (3996, 23, 20.5f, 0),
        peak (3700, 20, 13, 0), peak (3108, 19, 16.5f, 13.5f), peak (2960, 6.6f, 22, 33), peak (2812, 14, 14, dash),
        peak (2368, 19, 25, 36.4f), peak (2220, 16, 11.5f, 0), peak (2072, 13, 17, 11.5f), peak (1776, 13, 2, 29),
        peak (1628, 0, 10.4f, 14.4f), note69Peak (1480, 8, 13, 11.7f), note69Peak (1332, 21, 0, 25) }),
    // String 5 (110 Hz)
    row (lowPass (4600, 0.7f),
      { peak (9900, 19, 0, dash, 1), peak (8250, 13.5f, 0, dash), peak (7370, 12, 0, dash), peak (6490, 19, 33, 0),
        peak (5830, 15, 26, 0), peak (4950, 18, 30, 0), peak (4400, 18, 28, 0), peak (3630, 16, 28, 23),
        peak (3300, -20, -10, 15), peak (2970, 42, 42, 50), peak (2530, -15, -15, -15), peak (2420, 20, 20, 28),
        peak (2310, 7, 13, 13), peak (2200, 13, 27, 41), peak (1650, 17, 17, 40), peak (1540, 4, 4, 12),
        peak (1430, 13, 13, 10), peak (1320, -9, 9, 10), peak (1210, 12, 12, 0), note69Peak (1100, dash, 18, 15),
        note69Peak (990, dash, 20, 36) }),
    // String 6 (83 Hz)
    row (lowPass (5500, 0.4f),
      { peak (10000, 18, 0, dash), peak (8675, 31.5f, 0, dash), peak (7536, 32, 0, dash), peak (6777, 29, 29, 0),
        peak (5810, 34.8f, 32, 0), peak (4980, 23.5f, 41, 8), peak (4233, 32, 25.5f, 0), peak (3403, 28, 9, 9),
        peak (3154, 29.7f, 29.3f, 25), peak (2739, 34, 26, 26), peak (2324, 14.5f, 17, 8), peak (2158, 15.5f, 35, 20),
        peak (1660, 19, 30, 28), peak (1411, 27, 20, 10), peak (1245, 20, 11, 11), peak (1162, 7.5f, 8, -4),
        peak (1079, 13, 9, 15), peak (913, 6, 25, 20), note69Peak (830, dash, 30, 0) }),
    // String 7 (62.25 Hz)
    row (lowPass (4600, 0.7f),
      { peak (7500, 18, 0, dash), peak (6506.25f, 31.5f, 0, dash), peak (5652, 32, 0, dash), peak (5082.75f, 29, 29, 0),
        peak (4357.5f, 34.8f, 32, 0), peak (3735, 23.5f, 41, 8), peak (3174.75f, 32, 25.5f, 0), peak (2552.25f, 28, 9, 9),
        peak (2365.5f, 29.7f, 29.3f, 25), peak (2054.25f, 34, 26, 26), peak (1743, 14.5f, 17, 8), peak (1618.5f, 15.5f, 35, 20),
        peak (1245, 19, 30, 28), peak (1058.25f, 27, 20, 10), peak (933.75f, 20, 11, 11), peak (871.5f, 7.5f, 8, -4),
        peak (809.25f, 13, 9, 15), peak (684.75f, 6, 25, 20), note69Peak (622.5f, dash, 30, 0) }),
} };

// Guitar type 2 (Electric).
constexpr HarmonicPeakTable electricHarmonicPeaks { {
    // String 1 (331 Hz)
    row (lowPass (5000, 0.4f),
      { peak (9268, 16, 0, dash), peak (7613, 18, 0, dash), peak (7282, 16, 0, dash), peak (6951, 16, 0, dash),
        peak (4965, 14, 14, 0), peak (4634, 17, 17, 0), peak (3972, 19, 19, 0), peak (3641, 22, 22, 0),
        peak (3310, 25, 25, 25), peak (2979, 30, 12, 27) }),
    // String 2 (247 Hz)
    row (lowPass (5500, 0.4f),
      { peak (11253, 21, 0, dash), peak (9702, 13, 0, dash), peak (7904, 17, 0, dash), peak (7163, 13, 23, 0),
        peak (5928, 9.8f, 26, 0), peak (5681, 16.4f, 16.4f, 0), peak (5434, 11, 11, 0), peak (4446, 8.4f, 12, 0),
        peak (4199, 3.5f, 7, 0), peak (3952, 18.4f, 11, 21), peak (3705, 12.4f, 9, 16), peak (3458, 10.4f, 16, 21),
        peak (2964, 22.5f, 6, 10.5f), peakWithJump (2717, 22, 29, 27, 20), peak (2470, 24, 27, 0), peak (2223, 22, 11, 0) }),
    // String 3 (196 Hz)
    row (lowPass (4600, 0.7f),
      { peak (12568, 26, 0, dash), peak (9287, 19.5f, 0, dash), peak (7996, 15.5f, 0, dash), peak (7256, 19, 27, 0),
        peak (5938, 9, 29, 0), peak (4704, 23, 22, 0), peak (4212, 21, 9, 0), peak (3528, 16, 9, 0),
        peak (3136, 6, 1.5f, 11), peak (2940, 12, 12, 8), peak (2744, 11, 20, 12), peak (2352, 21, 21, -6),
        peak (2156, 23, 31, 19), note69Peak (1960, 15, 25, 0), note69Peak (1764, 25, 11, 0) }),
    // String 4 (148 Hz)
    row (lowPass (4600, 0.7f),
      { peak (9900, 21, 0, dash), peak (8726, 23, 0, dash), peak (6410, 19, 0, dash), peak (5624, 20, 26, 0),
        peak (4588, 27, 22, 0), peak (4144, 16, 27, 0), peak (3552, 21, 13, 0), peak (3256, 17, 17, 0),
        peak (3108, 9, 17, 0), peak (2368, 23, 16, 27), peak (2220, 12, 8, 16), peak (2072, 8, 8, 7),
        peak (1776, 18, 18, 12), peak (1628, 28, 28, 26), note69Peak (1480, 30, 22, 10), note69Peak (1332, 26, 8, 12) }),
    // String 5 (110 Hz)
    row (lowPass (4600, 0.7f),
      { peak (2000, -8, 0, 21, 1), peak (4320, -13.5f, -13.5f, -13.5f), peak (9500, 19, 0, dash), peak (7700, 24, 0, dash),
        peak (6600, 20, 0, dash), peak (5500, 12, 15, 0), peak (4730, 21, 23, 0), peak (3803, 13, 27, 0, 0.22f),
        peak (3190, 29, 0, dash), peak (2970, 12, -18, 0), peak (2530, 18, 28, 18), peak (2420, 13, -3, -15),
        peak (2310, 17, 17, 16), peak (1650, 22, 31, 3), peak (1540, 17, 11, -2), peak (1430, 19, 0, 8),
        peak (1320, 0, 30, -6), peak (1210, 33, 33, 1), note69Peak (1100, dash, 3.5f, 18), note69Peak (990, dash, 16, 8.6f) }),
    // String 6 (83 Hz)
    row (lowPass (4600, 0.7f),
      { peak (1500, -6, 24, 0, 1), peak (7864, 20, 0, dash, 0.05f), peak (6059, 14, 0, dash), peak (5229, 20, 24, 0),
        peak (4316, 14, 14, 0), peak (3652, 18, 8, 0), peak (2988, 23, 8, 0), peak (2573, 21, 21, 0),
        peak (2324, 18, 0, 13), peak (1909, 22, 4, -3), peak (1743, 18, -10, 11), peak (1245, 31, 12, 13),
        peak (1162, 11, 8, 3), peak (1079, 14, 8, 2), peak (913, 22, 26, 10), note69Peak (830, dash, 26, 2),
        note69Peak (747, dash, 11, 20) }),
    // String 7 (62.25 Hz)
    row (lowPass (4600, 0.7f),
      { peak (1125, -6, 24, 0, 1), peak (5898, 13, 0, dash, 0.05f), peak (4544.25f, 14, 0, dash), peak (3921.75f, 20, 24, 0),
        peak (3237, 14, 14, 0), peak (2739, 18, 8, 0), peak (2241, 23, 8, 0), peak (1929.75f, 21, 21, 0),
        peak (1743, 18, 0, 13), peak (1431.75f, 22, 4, -3), peak (1307.25f, 18, -10, 11), peak (933.75f, 31, 12, 13),
        peak (871.5f, 11, 8, 3), peak (809.25f, 14, 8, 2), peak (684.75f, 22, 26, 10), note69Peak (622.5f, dash, 26, 2),
        note69Peak (560.25f, dash, 11, 20) }),
} };

