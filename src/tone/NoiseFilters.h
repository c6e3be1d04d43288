#pragma once

#include "tone/FilterSpec.h"

// Filters of the pure-noise sounds: the electric pick attack, the strum noise of chord plucks on
// the acoustic and classical types, the stop noise EQs and the noise-mode comb. All use the
// voice's toneFilters.

// ---- Pick attack of guitar types 1 and 2 (down- and up-stroke), per string.

struct PickNoisePeak
{
    bool used = false;
    float frequency = 0.0f;        // Hz
    bool plusHumanize = false;     // the voice's humanize offset is added to the frequency
    float octaves = 0.0f;
    float gainDb = 0.0f;
};

struct PickNoiseRow
{
    int firstString = 0;
    int lastString = 0;
    float lowPassHz = 0.0f;        // slot 52, Q pickNoiseLowPassQ
    PickNoisePeak slot28;
    PickNoisePeak slot27;
    PickNoisePeak slot26;
};

extern const std::array<PickNoiseRow, 3> pickNoiseDownStroke; // articulation 0
extern const std::array<PickNoiseRow, 5> pickNoiseUpStroke;   // articulation 10
extern const FilterSpec pickNoiseHighShelf;                   // slot 25, every string and stroke
constexpr float pickNoiseLowPassQ = 0.7f;

// Slots 52, 28 (strings 1 and 2 only), 27, 26, 25 in that order. Articulation 10 selects the
// up-stroke settings, any other the down-stroke. The fret does not matter, but a string outside
// 1 to 7 or a note outside its 25 semitones passes through.
FilterChainDesign designPickNoiseType1And2 (int string, int note, int articulation, float humanizeFreqOffset);

// ---- Fixed chains.

extern const FilterSpecList<4> strumNoiseType3And4;
extern const FilterSpecList<6> strumNoiseType5;
extern const FilterSpecList<7> stopNoiseEqArticulation52;
constexpr int stopNoiseOffsetSlot = 29; // its centre is the table's plus the voice's noise offset

FilterChainDesign designPickNoiseType3And4();
FilterChainDesign designPickNoiseType5();

// The stop-noise EQ of guitar types 1 and 2; the slot 29 peak sits at 462 + noiseFreqOffset Hz.
FilterChainDesign designNoiseEqArticulation52 (int noiseFreqOffset);

// ---- Body EQs of the stop noise of guitar types 3 to 5: fixed filters and then two low peaks at
// 440 x 2^exponent Hz whose gains rise with the note's level (gainAtZero + gainPerLevel x level).

struct LevelPeak
{
    int slot = 0;
    double exponent = 0.0; // of 2, times 440 Hz
    float octaves = 0.1f;
    float gainAtZero = 0.0f;
    float gainPerLevel = 0.0f;
};

struct NoiseBodyEq
{
    FilterSpecList<5> fixedFilters;
    std::array<LevelPeak, 2> levelPeaks;
};

extern const NoiseBodyEq noiseBodyEqType3And4;
extern const NoiseBodyEq noiseBodyEqType5;

FilterChainDesign designNoiseBodyEqType3And4 (float level);
FilterChainDesign designNoiseBodyEqType5 (float level);

// ---- Noise-mode comb: sixteen narrow peaks on the harmonics of a pitch that glides from twice
// the note's frequency down two octaves over the noise-mode duration D (and on), a low-pass, a
// falling body peak and fixed body peaks. The upper half is redesigned at remainder 0 of the
// refresh period, the lower half at remainder period / 2, the fixed peaks on every call.

struct CombTooth
{
    int slot = 0;
    int harmonic = 0; // multiple of the glide base c
    float gainDb = 0.0f;
};

extern const FilterSpec combLowPass;                     // slot 52
extern const FilterSpec combSweepPeak;                   // slot 35, frequency falling from its table value
extern const float combSweepDropHz;                      // ... by this much over D
extern const FilterSpec combUpperBodyPeak;               // slot 34
extern const std::array<CombTooth, 8> combUpperTeeth;    // slots 12 to 5
extern const std::array<CombTooth, 8> combLowerTeeth;    // slots 33 to 26
extern const float combToothOctaves;
extern const FilterSpecList<5> combFixedPeaks;           // slots 4 to 0
extern const std::array<int, 24> harmonicCombProcessingOrder;

// The glide g = 2^((24 - t / (D x R) x 24) / 12): 4 at the start, 1 after D seconds.
double harmonicCombGlide (float renderCount, float noiseModeDuration, double sampleRate);

// The base c = g x (440 x 2^((note - 69) / 12) x 0.5 x downTuningRatio), in float.
float harmonicCombBaseHz (int note, float renderCount, float noiseModeDuration, double sampleRate, double downTuningRatio);

struct HarmonicCombRefresh
{
    bool upperHalf = false;
    bool lowerHalf = false;
};

// Which halves to redesign at a render count, for a refresh period of at least 1.
HarmonicCombRefresh harmonicCombRefreshAt (float renderCount, int period);

// Slots 52, 35, 34, 12 to 5 at the render count.
FilterChainDesign designHarmonicCombUpper (int note, float renderCount, float noiseModeDuration,
                                           double sampleRate, double downTuningRatio);
// Slots 33 to 26 at the render count.
FilterChainDesign designHarmonicCombLower (int note, float renderCount, float noiseModeDuration,
                                           double sampleRate, double downTuningRatio);
// Slots 4 to 0, the same on every call.
FilterChainDesign designHarmonicCombFixed();
