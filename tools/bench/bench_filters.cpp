// Prints the cost of each of the voice's render filters per sample, in nanoseconds, measured on
// white noise at 48 kHz for a note in the middle of the neck, as a sounding note runs them: the
// settings recomputed on every call, the coefficients kept by the biquads' cache, the envelopes
// running and the envelope-driven filters redesigned once per refresh period.
//
// Usage: taliq-bench-filters [one-second passes per filter, default 10]

#include "engine/Sampler.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

namespace
{
constexpr double sampleRate = 48000.0;

void fallFromOne (MultiStageEnvelope& e, float seconds)
{
    MultiStageEnvelope::Parameters p;
    p.attack = 0.0f;
    p.decay1 = seconds;
    p.level1 = p.level2 = p.level3 = p.sustain = 0.0f;
    e.sampleRate = sampleRate;
    e.setParameters (p);
    e.noteOn();
}

struct Bench
{
    const char* name;
    std::function<float (SamplerVoice&, float)> run;
};

// One pass over the noise; returns ns per sample.
double timeOnePass (const Bench& bench, SamplerVoice& voice, const std::vector<float>& noise)
{
    float sink = 0.0f;
    const auto start = std::chrono::steady_clock::now();

    for (const float x : noise)
    {
        sink += bench.run (voice, x);
        voice.sampleCounter += 1.0f;
    }

    const auto elapsed = std::chrono::duration<double, std::nano> (std::chrono::steady_clock::now() - start).count();

    // Keep the result alive so that the loop is not optimised away.
    if (sink == 12345.678f)
        std::printf (" ");

    return elapsed / (double) noise.size();
}

// The fastest of several one-second passes, so that a busy machine disturbs the figure less.
double nanosecondsPerSample (const Bench& bench, const std::vector<float>& noise, int passes)
{
    juce::ScopedNoDenormals noDenormals;

    auto settings = std::make_unique<SamplerVoice>();
    auto voice = std::make_unique<SamplerVoice>();
    voice->setCurrentPlaybackSampleRate (sampleRate);
    voice->audioP = settings.get();
    voice->updateRate = 2000;            // a refresh period of 24 samples
    voice->articulation7Duration = 4.0f;

    fallFromOne (voice->shelfDecayEnvelope, 30.0f);
    fallFromOne (voice->shelfBoostEnvelope, 30.0f);

    for (auto& e : voice->shelfEnvelopes)
        fallFromOne (e, 30.0f);

    double fastest = 1.0e30;

    for (int pass = 0; pass < passes; ++pass)
        fastest = std::min (fastest, timeOnePass (bench, *voice, noise));

    return fastest;
}

// The biquads alone, designed once, as a reference for what the filters' own work adds.
template <int Count>
float biquadsAlone (SamplerVoice& v, float x)
{
    if (v.sampleCounter == 0.0f)
        for (int i = 0; i < Count; ++i)
            v.spareFilters[i % 10].setPeak (1000.0f + 100.0f * (float) i, 0.1f, 6.0f, (float) sampleRate);

    for (int i = 0; i < Count; ++i)
        x = v.spareFilters[i % 10].processSample (x);

    return x;
}
} // namespace

int main (int argc, char** argv)
{
    const int passes = argc > 1 ? std::max (1, std::atoi (argv[1])) : 10;

    std::vector<float> noise ((size_t) sampleRate);
    juce::Random random (42);

    for (auto& x : noise)
        x = random.nextFloat() * 2.0f - 1.0f;

    // String 4, fret 7 (note 69) unless the filter takes no note; the banks of the largest size
    // are on type 4 string 4 (24 peaks at frets 7 to 12).
    const Bench benches[] = {
        { "reference: 1 biquad", [] (SamplerVoice& v, float x) { return biquadsAlone<1> (v, x); } },
        { "reference: 10 biquads", [] (SamplerVoice& v, float x) { return biquadsAlone<10> (v, x); } },
        { "applyHarmonicPeaksType2  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyHarmonicPeaksType2 (x, 4, 69); } },
        { "applyHarmonicPeaksType3  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyHarmonicPeaksType3 (x, 4, 69); } },
        { "applyHarmonicPeaksType4  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyHarmonicPeaksType4 (x, 4, 69); } },
        { "applyHarmonicPeaksType5  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyHarmonicPeaksType5 (x, 4, 69); } },
        { "applyDecayShelfType2     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyDecayShelfType2 (x, 4, 69); } },
        { "applyDecayShelfType3     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyDecayShelfType3 (x, 4, 69); } },
        { "applyDecayShelfType4     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyDecayShelfType4 (x, 4, 69); } },
        { "applyDecayShelfType5     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyDecayShelfType5 (x, 4, 69); } },
        { "filterPickNoiseType1And2 (s4 f7)", [] (SamplerVoice& v, float x) { return v.filterPickNoiseType1And2 (x, 4, 69); } },
        { "filterPickNoiseType3And4", [] (SamplerVoice& v, float x) { return v.filterPickNoiseType3And4 (x); } },
        { "filterPickNoiseType5", [] (SamplerVoice& v, float x) { return v.filterPickNoiseType5 (x); } },
        { "applyStringResonanceType3 (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyStringResonanceType3 (x, 4, 69); } },
        { "applyAttackLowPassType3  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyAttackLowPassType3 (x, 4, 69); } },
        { "applyAttackLowPassType4  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyAttackLowPassType4 (x, 4, 69); } },
        { "applyAttackFiltersType5  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyAttackFiltersType5 (x, 4, 69); } },
        { "applyArticulation3Peaks  (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyArticulation3Peaks (x, 4, 69); } },
        { "applyArticulation3Shelf  (s6 f7)", [] (SamplerVoice& v, float x) { return v.applyArticulation3Shelf (x, 6, 59); } },
        { "applyArticulation4EqType1And2 (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyArticulation4EqType1And2 (x, 4, 69); } },
        { "applyArticulation2And4Eq (s6 f7)", [] (SamplerVoice& v, float x) { return v.applyArticulation2And4Eq (x, 6, 59); } },
        { "applyArticulation6Eq     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyArticulation6Eq (x, 4, 69); } },
        { "applyNoisePeaksType3And4 (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyNoisePeaksType3And4 (x, 4, 69); } },
        { "applyNoisePeaksType5     (s4 f7)", [] (SamplerVoice& v, float x) { return v.applyNoisePeaksType5 (x, 4, 69); } },
        { "applyHarmonicComb        (note 57)", [] (SamplerVoice& v, float x) { return v.applyHarmonicComb (x, 57); } },
        { "applyNoiseEqArticulation52", [] (SamplerVoice& v, float x) { return v.applyNoiseEqArticulation52 (x); } },
        { "applyNoiseBodyEqType3And4", [] (SamplerVoice& v, float x) { return v.applyNoiseBodyEqType3And4 (x, 0.7f); } },
        { "applyNoiseBodyEqType5", [] (SamplerVoice& v, float x) { return v.applyNoiseBodyEqType5 (x, 0.7f); } },
    };

    std::printf ("Render filter cost at %.0f Hz: fastest of %d one-second passes each\n", sampleRate, passes);
    std::printf ("%-40s %10s\n", "filter", "ns/sample");

    for (const auto& bench : benches)
        std::printf ("%-40s %10.1f\n", bench.name, nanosecondsPerSample (bench, noise, passes));

    return 0;
}
