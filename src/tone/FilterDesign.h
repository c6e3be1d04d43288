#pragma once

#include "processor/BiquadFilter.h"
#include "tone/FretCurves.h"

#include <array>
#include <cassert>
#include <cstddef>
#include <cstdint>

// Settings of one biquad of a voice's filter bank, as the tone model designs it for a guitar type,
// string and fret. A chain of these, in processing order, describes one render filter.
struct FilterDesign
{
    enum class Kind
    {
        lowPass,
        highPass,
        lowShelf,
        highShelf,
        peak
    };

    Kind kind = Kind::peak;
    int slot = 0;             // index into the voice's filter array the chain names
    float frequency = 440.0f; // cut-off, corner or centre in Hz
    float width = 1.0f;       // Q of a pass or shelf filter, bandwidth in octaves of a peak
    float gainDb = 0.0f;      // not used by the pass filters
};

// The voice's filter arrays that a chain's slot numbers index.
enum class ToneFilterBank
{
    toneFilters,
    attackFilters,
    decayShelfFilters
};

// A render filter's designs in processing order. passThrough means that the string or fret lies
// outside the tone model's range: the caller sets no filter and returns its input unchanged.
struct FilterChainDesign
{
    static constexpr int capacity = 25;

    ToneFilterBank bank = ToneFilterBank::toneFilters;
    bool passThrough = false;
    int size = 0;
    std::array<FilterDesign, capacity> filters {};

    static FilterChainDesign unchanged (ToneFilterBank b)
    {
        FilterChainDesign chain;
        chain.bank = b;
        chain.passThrough = true;
        return chain;
    }

    void add (const FilterDesign& design)
    {
        assert (size < capacity);

        if (size < capacity)
            filters[(std::size_t) size++] = design;
    }

    const FilterDesign& operator[] (int index) const { return filters[(std::size_t) index]; }
    const FilterDesign* begin() const { return filters.data(); }
    const FilterDesign* end() const { return filters.data() + size; }
};

using taliq::tone::openNoteOfString;

// True when the string is 1 to 7 and the note lies from its open note to 24 semitones above,
// the range in which the tone model's render filters act.
constexpr bool isToneModelNote (int string, int note)
{
    return taliq::tone::isValidString (string) && taliq::tone::isFretOnNeck (note - openNoteOfString (string));
}

// Samples between two redesigns of an envelope-driven stage: (int) sampleRate / updatesPerSecond
// in integer division. A sample rate below the update rate would give 0; the stage then redesigns
// on every sample.
inline int refreshPeriod (double sampleRate, int updatesPerSecond)
{
    if (updatesPerSecond <= 0)
        return 1;

    const int period = (int) sampleRate / updatesPerSecond;
    return period > 0 ? period : 1;
}

inline bool isRefreshSample (float sampleCounter, int period)
{
    return ((int) sampleCounter) % period == 0;
}

// Sets one biquad from a design through the cookbook setters (which keep the coefficients when
// every argument equals the cached value).
template <typename Biquad>
void applyFilterDesign (Biquad& filter, const FilterDesign& design, float sampleRate)
{
    switch (design.kind)
    {
        case FilterDesign::Kind::lowPass:   filter.setLowPass (design.frequency, design.width, sampleRate); break;
        case FilterDesign::Kind::highPass:  filter.setHighPass (design.frequency, design.width, sampleRate); break;
        case FilterDesign::Kind::lowShelf:  filter.setLowShelf (design.frequency, design.width, design.gainDb, sampleRate); break;
        case FilterDesign::Kind::highShelf: filter.setHighShelf (design.frequency, design.width, design.gainDb, sampleRate); break;
        case FilterDesign::Kind::peak:      filter.setPeak (design.frequency, design.width, design.gainDb, sampleRate); break;
    }
}

// Sets every filter of the chain in the bank (an array of biquads indexed by slot).
template <typename BiquadArray>
void configureFilterChain (BiquadArray& bank, const FilterChainDesign& chain, float sampleRate)
{
    for (const auto& design : chain)
        applyFilterDesign (bank[(std::size_t) design.slot], design, sampleRate);
}

// Runs a sample through the chain's filters in processing order; a pass-through chain returns it.
template <typename BiquadArray>
float processFilterChain (BiquadArray& bank, const FilterChainDesign& chain, float x)
{
    for (const auto& design : chain)
        x = bank[(std::size_t) design.slot].processSample (x);

    return x;
}

// The chain's filters in processing order into `filters` (room for FilterChainDesign::capacity);
// false when a slot comes twice, so that the filters cannot run side by side.
template <typename BiquadArray>
bool distinctChainFilters (BiquadArray& bank, const FilterChainDesign& chain, BiquadFilter** filters)
{
    std::uint64_t seen[4] {}; // slots 0 to 255, one bit each
    bool distinct = true;

    for (int k = 0; k < chain.size; ++k)
    {
        const auto slot = (unsigned) chain[k].slot;
        filters[k] = &bank[(std::size_t) slot];
        const auto bit = std::uint64_t { 1 } << (slot & 63u);
        auto& word = seen[(slot >> 6) & 3u];
        distinct = distinct && slot < 256u && (word & bit) == 0;
        word |= bit;
    }

    return distinct;
}

// Runs a block of samples in place through the chain's filters in processing order, with the same
// result as processFilterChain on each sample in turn; the filters work side by side where the
// chain names each slot once.
template <typename BiquadArray>
void processFilterChainBlock (BiquadArray& bank, const FilterChainDesign& chain, float* samples, int numSamples)
{
    BiquadFilter* filters[FilterChainDesign::capacity];

    if (distinctChainFilters (bank, chain, filters))
    {
        BiquadFilter::processSeries (filters, chain.size, samples, numSamples);
        return;
    }

    for (int k = 0; k < chain.size; ++k)
        for (int i = 0; i < numSamples; ++i)
            samples[i] = filters[k]->processSample (samples[i]);
}
