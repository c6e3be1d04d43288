// The voice's tonal render filters: the harmonic peak banks and decay shelves that colour the
// wavetable layer of a sustained or muted note, and the refresh test of envelope-driven filters.

#include "engine/Sampler.h"
#include "tone/DecayShelf.h"
#include "tone/HarmonicPeakBank.h"
#include "tone/RenderFilterChain.h"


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

// The note's row and its shelves in processing order (cut 1, cut 2, boost, as far as it has
// them), known without designing them so that the samples between refreshes cost only the biquads.
const SamplerVoice::DecayShelfLookup& decayShelfLookupOf (SamplerVoice& voice, int guitarType, int string, int note)
{
    auto& lookup = voice.decayShelfLookup;

    if (lookup.guitarType == guitarType && lookup.string == string && lookup.note == note)
        return lookup;

    lookup = {};
    lookup.guitarType = guitarType;
    lookup.string = string;
    lookup.note = note;
    lookup.row = isToneModelNote (string, note) ? decayShelfRowFor (guitarType, string) : nullptr;

    if (lookup.row == nullptr)
        return lookup;

    const auto& row = *lookup.row;

    if (row.cuts.count == 2)
    {
        lookup.slots[lookup.size++] = firstDecayCutSlot;
        lookup.slots[lookup.size++] = secondDecayCutSlot;
    }
    else if (row.cuts.count == 1)
    {
        lookup.slots[lookup.size++] = guitarType == 3 ? secondDecayCutSlot : firstDecayCutSlot;
    }

    if (row.boost.kind != DecayBoostShelf::Kind::none)
        lookup.slots[lookup.size++] = decayBoostSlot;

    return lookup;
}

float decayShelves (SamplerVoice& voice, int guitarType, float x, int string, int note)
{
    const auto& lookup = decayShelfLookupOf (voice, guitarType, string, note);

    if (lookup.row == nullptr)
        return x;

    // Both envelopes run at the sample rate, even where the boost level goes unused.
    voice.shelfDecayLevel = voice.shelfDecayEnvelope.getNextSample();
    voice.shelfBoostLevel = voice.shelfBoostEnvelope.getNextSample();

    if (voice.isFilterRefreshSample())
        configureFilterChain (voice.decayShelfFilters,
                              designDecayShelves (guitarType, string, note, voice.shelfDecayLevel,
                                                  voice.shelfBoostLevel, downTuningOf (voice)),
                              (float) voice.getSampleRate());

    for (int i = 0; i < lookup.size; ++i)
        x = voice.decayShelfFilters[lookup.slots[i]].processSample (x);

    return x;
}
// decayShelves over a run of samples: the envelopes step on every sample and the shelves are
// redesigned on the refresh samples, as there; between two refreshes each shelf runs over the
// whole stretch before the next one takes it.
void decayShelvesRun (SamplerVoice& voice, int guitarType, float* x, int numSamples)
{
    const auto& lookup = decayShelfLookupOf (voice, guitarType, voice.stringNumber, voice.playedNote);

    if (lookup.row == nullptr)
        return;

    const int period = refreshPeriod (voice.getSampleRate(), voice.updateRate);
    float counter = voice.sampleCounter;

    for (int from = 0; from < numSamples;)
    {
        int to = from;

        do
        {
            // A refresh starts a stretch of its own.
            const bool refresh = isRefreshSample (counter, period);

            if (refresh && to > from)
                break;

            voice.shelfDecayLevel = voice.shelfDecayEnvelope.getNextSample();
            voice.shelfBoostLevel = voice.shelfBoostEnvelope.getNextSample();

            if (refresh)
            {
                configureFilterChain (voice.decayShelfFilters,
                                      designDecayShelves (guitarType, voice.stringNumber, voice.playedNote,
                                                          voice.shelfDecayLevel, voice.shelfBoostLevel,
                                                          downTuningOf (voice)),
                                      (float) voice.getSampleRate());
            }

            counter += 1.0f;
            ++to;
        } while (to < numSamples);

        for (int i = 0; i < lookup.size; ++i)
        {
            auto& filter = voice.decayShelfFilters[lookup.slots[i]];

            for (int n = from; n < to; ++n)
                x[n] = filter.processSample (x[n]);
        }

        from = to;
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

    if (const auto* chain = harmonicPeakChain (*this, type, stringNumber, playedNote))
        processFilterChainBlock (toneFilters, *chain, upper, numSamples);

    decayShelvesRun (*this, type, upper, numSamples);
}

bool SamplerVoice::isFilterRefreshSample() const
{
    return isRefreshSample (sampleCounter, refreshPeriod (getSampleRate(), updateRate));
}
