// The voice's tonal render filters: the harmonic peak banks and decay shelves that colour the
// wavetable layer of a sustained or muted note, and the refresh test of envelope-driven filters.

#include "engine/Sampler.h"
#include "tone/DecayShelf.h"
#include "tone/HarmonicPeakBank.h"
#include "tone/RenderFilterChain.h"

#include <algorithm>
#include <cmath>


namespace
{
// The note's peak bank, given to its biquads; null when the note lies outside the tone model.
const FilterChainDesign* harmonicPeakChain (SamplerVoice& voice, int guitarType, int string, int note)
{
    auto& cached = voice.harmonicPeakDesign;
    const double downTuning = downTuningOf (voice);

    if (cached.guitarType != guitarType || cached.string != string || cached.note != note
        || cached.downTuningRatio != downTuning)
    {
        cached.chain = designHarmonicPeaks (guitarType, string, note, downTuning);
        cached.guitarType = guitarType;
        cached.string = string;
        cached.note = note;
        cached.downTuningRatio = downTuning;
        cached.configuredRate = 0.0f;
    }

    if (cached.chain.passThrough)
        return nullptr;

    const auto rate = (float) voice.getSampleRate();

    if (cached.configuredRate != rate)
    {
        configureFilterChain (voice.toneFilters, cached.chain, rate);
        cached.configuredRate = rate;
    }

    return &cached.chain;
}

float harmonicPeaks (SamplerVoice& voice, int guitarType, float x, int string, int note)
{
    const auto* chain = harmonicPeakChain (voice, guitarType, string, note);
    return chain != nullptr ? processFilterChain (voice.toneFilters, *chain, x) : x;
}

// The note's shelves without their gains, known without designing them so that the samples
// between refreshes cost only the biquads.
SamplerVoice::DecayShelfLookup& decayShelfLookupOf (SamplerVoice& voice, int guitarType, int string, int note)
{
    auto& lookup = voice.decayShelfLookup;

    if (lookup.guitarType == guitarType && lookup.string == string && lookup.note == note)
        return lookup;

    lookup = {};
    lookup.guitarType = guitarType;
    lookup.string = string;
    lookup.note = note;
    lookup.shelves = decayShelfNote (guitarType, string, note);
    return lookup;
}

// Sets the note's shelves for the envelope levels of a refresh sample, as designDecayShelves
// gives them; the gains are worked out again only when a level has moved.
void redesignDecayShelves (SamplerVoice& voice, SamplerVoice::DecayShelfLookup& lookup, float decayLevel, float boostLevel)
{
    const auto& note = lookup.shelves;

    if (! (lookup.gainsKnown && decayLevel == lookup.decayLevel && boostLevel == lookup.boostLevel))
    {
        for (int i = 0; i < note.size; ++i)
            lookup.gainDb[i] = decayShelfGainDb (note, i, decayLevel, boostLevel);

        lookup.gainsKnown = true;
        lookup.decayLevel = decayLevel;
        lookup.boostLevel = boostLevel;
    }

    const double downTuning = downTuningOf (voice);
    const auto rate = (float) voice.getSampleRate();

    for (int i = 0; i < note.size; ++i)
    {
        auto design = note.shelves[(std::size_t) i];
        design.frequency = (float) (note.cornerHz[(std::size_t) i] * downTuning);
        design.gainDb = lookup.gainDb[i];
        applyFilterDesign (voice.decayShelfFilters[(std::size_t) design.slot], design, rate);
    }
}

float decayShelves (SamplerVoice& voice, int guitarType, float x, int string, int note)
{
    auto& lookup = decayShelfLookupOf (voice, guitarType, string, note);

    if (lookup.shelves.row == nullptr)
        return x;

    // Both envelopes run at the sample rate, even where the boost level goes unused.
    voice.shelfDecayLevel = voice.shelfDecayEnvelope.getNextSample();
    voice.shelfBoostLevel = voice.shelfBoostEnvelope.getNextSample();

    if (voice.isFilterRefreshSample())
        redesignDecayShelves (voice, lookup, voice.shelfDecayLevel, voice.shelfBoostLevel);

    for (int i = 0; i < lookup.shelves.size; ++i)
        x = voice.decayShelfFilters[lookup.shelves.shelves[(std::size_t) i].slot].processSample (x);

    return x;
}

// Samples from the one at `counter` up to the next refresh sample after it, at most `limit`; the
// counter moves past them, stepping by 1.0f per sample as the voice's does.
int stepToNextRefresh (float& counter, int period, int limit)
{
    // Below 2^24 the counter holds whole numbers exactly and each step adds exactly 1.
    if (counter >= 0.0f && counter + (float) limit < 16777216.0f && counter == std::floor (counter))
    {
        const int length = std::min (period - (int) counter % period, limit);
        counter += (float) length;
        return length;
    }

    int length = 1;

    for (counter += 1.0f; length < limit && ! isRefreshSample (counter, period); counter += 1.0f)
        ++length;

    return length;
}

// The filters `peaks` (the harmonic peak bank) and then decayShelves over a run of samples: the
// envelopes step on every sample and the shelves are redesigned on the refresh samples, as there.
// The shelves run side by side over the run, each taking a redesign from its refresh sample on,
// and where they can, in the same pass as the peaks before them.
void peaksAndDecayShelvesRun (SamplerVoice& voice, int guitarType, BiquadFilter* const* peaks, int numPeaks, float* x,
                              int numSamples)
{
    auto& lookup = decayShelfLookupOf (voice, guitarType, voice.stringNumber, voice.playedNote);
    const auto& note = lookup.shelves;

    if (note.row == nullptr)
    {
        BiquadFilter::processSeries (peaks, numPeaks, x, numSamples);
        return;
    }

    BiquadFilter* shelves[3] {};

    for (int i = 0; i < note.size; ++i)
        shelves[i] = &voice.decayShelfFilters[note.shelves[(std::size_t) i].slot];

    const int period = refreshPeriod (voice.getSampleRate(), voice.updateRate);
    float counter = voice.sampleCounter;

    // The shelves' coefficients from the start of a stretch of the run and from each refresh in it
    // (a whole run takes one stretch at the usual refresh rates).
    constexpr int designsAtOnce = 24;
    BiquadFilter::SeriesDesign designs[designsAtOnce];

    auto take = [&] (BiquadFilter::SeriesDesign& design, int from)
    {
        design.from = from;

        for (int i = 0; i < note.size; ++i)
            design.take (i, *shelves[i]);
    };

    // Both envelopes step over a stretch of the run at once; the refresh samples in it take
    // their levels from there.
    constexpr int levelsAtOnce = SamplerVoice::tonalRunLength;
    float decayLevels[levelsAtOnce], boostLevels[levelsAtOnce];

    for (int levelsFrom = 0; levelsFrom < numSamples; levelsFrom += levelsAtOnce)
    {
        const int levelsTo = std::min (numSamples, levelsFrom + levelsAtOnce);
        const int count = levelsTo - levelsFrom;
        voice.shelfDecayEnvelope.getNextSamples (decayLevels, count);
        voice.shelfBoostEnvelope.getNextSamples (boostLevels, count);
        voice.shelfDecayLevel = decayLevels[count - 1];
        voice.shelfBoostLevel = boostLevels[count - 1];

        for (int from = levelsFrom; from < levelsTo;)
        {
            take (designs[0], 0);
            int numDesigns = 1;
            int to = from;

            while (to < levelsTo)
            {
                // A refresh starts a stretch of its own.
                const bool refresh = isRefreshSample (counter, period);

                if (refresh && to > from && numDesigns == designsAtOnce)
                    break;

                const int length = stepToNextRefresh (counter, period, levelsTo - to);

                if (refresh)
                {
                    redesignDecayShelves (voice, lookup, decayLevels[to - levelsFrom], boostLevels[to - levelsFrom]);
                    take (designs[to > from ? numDesigns++ : 0], to - from);
                }

                to += length;
            }

            BiquadFilter::processSeriesThenRedesigned (peaks, numPeaks, shelves, note.size, x + from, to - from, designs,
                                                       numDesigns);
            from = to;
        }
    }
}
} // namespace

float SamplerVoice::applyHarmonicPeaksType2 (float x, int string, int note) { return harmonicPeaks (*this, 2, x, string, note); }
float SamplerVoice::applyHarmonicPeaksType3 (float x, int string, int note) { return harmonicPeaks (*this, 3, x, string, note); }
float SamplerVoice::applyHarmonicPeaksType4 (float x, int string, int note) { return harmonicPeaks (*this, 4, x, string, note); }
float SamplerVoice::applyHarmonicPeaksType5 (float x, int string, int note) { return harmonicPeaks (*this, 5, x, string, note); }

float SamplerVoice::applyDecayShelfType2 (float x, int string, int note) { return decayShelves (*this, 2, x, string, note); }
float SamplerVoice::applyDecayShelfType3 (float x, int string, int note) { return decayShelves (*this, 3, x, string, note); }
float SamplerVoice::applyDecayShelfType4 (float x, int string, int note) { return decayShelves (*this, 4, x, string, note); }
float SamplerVoice::applyDecayShelfType5 (float x, int string, int note) { return decayShelves (*this, 5, x, string, note); }

// Guitar types 1 and 2 share the electric tables.
void SamplerVoice::filterUpperHarmonicsRun (float* upper, int numSamples)
{
    const int type = juce::jmax (2, static_cast<int> (audioP->guitarType));

    BiquadFilter* peaks[FilterChainDesign::capacity];
    int numPeaks = 0;

    if (const auto* chain = harmonicPeakChain (*this, type, stringNumber, playedNote))
    {
        if (distinctChainFilters (toneFilters, *chain, peaks))
            numPeaks = chain->size;
        else
            processFilterChainBlock (toneFilters, *chain, upper, numSamples);
    }

    peaksAndDecayShelvesRun (*this, type, peaks, numPeaks, upper, numSamples);
}

bool SamplerVoice::isFilterRefreshSample() const
{
    return isRefreshSample (sampleCounter, refreshPeriod (getSampleRate(), updateRate));
}
