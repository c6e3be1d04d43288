#include "engine/Sampler.h"
#include "tone/DecayShelf.h"
#include "tone/RenderFilterTiming.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr double rate48k = 48000.0;

// A voice at a rate, reading its playing settings from its own settings voice.
struct TestVoice
{
    std::unique_ptr<SamplerVoice> settings = std::make_unique<SamplerVoice>();
    std::unique_ptr<SamplerVoice> voice = std::make_unique<SamplerVoice>();

    explicit TestVoice (double rate = rate48k)
    {
        voice->setCurrentPlaybackSampleRate (rate);
        voice->audioP = settings.get();
    }

    SamplerVoice* operator->() { return voice.get(); }
    SamplerVoice& operator*() { return *voice; }
};

bool isConstructedFilter (const BiquadFilter& f)
{
    return f.a0 == 1.0f && f.a1 == 0.0f && f.a2 == 0.0f && f.b0 == 1.0f && f.b1 == 0.0f && f.b2 == 0.0f
        && f.freq == 440.0f && f.bandwidth == 0.7f && f.q == 1.0f && f.gainDb == 0.0f
        && f.sampleRate == 44100.0f && f.x1 == 0.0f && f.x2 == 0.0f && f.y1 == 0.0f && f.y2 == 0.0f;
}

template <size_t N>
bool allConstructed (const BiquadFilter (&bank)[N])
{
    for (const auto& f : bank)
        if (! isConstructedFilter (f))
            return false;

    return true;
}

bool coefficientsEqual (const BiquadFilter& a, const BiquadFilter& b)
{
    return a.a0 == b.a0 && a.a1 == b.a1 && a.a2 == b.a2 && a.b0 == b.b0 && a.b1 == b.b1 && a.b2 == b.b2;
}

// Starts an envelope that holds a level from its first sample on.
void holdAt (MultiStageEnvelope& e, float level, double rate)
{
    MultiStageEnvelope::Parameters p;
    p.attack = 0.0f;
    p.decay1 = 0.0f;
    p.level1 = p.level2 = p.level3 = p.sustain = level;
    e.sampleRate = rate;
    e.setParameters (p);
    e.noteOn();
}

// Starts an envelope that falls linearly from 1 to 0 over the given time.
void fallFromOne (MultiStageEnvelope& e, float seconds, double rate)
{
    MultiStageEnvelope::Parameters p;
    p.attack = 0.0f;
    p.decay1 = seconds;
    p.level1 = p.level2 = p.level3 = p.sustain = 0.0f;
    e.sampleRate = rate;
    e.setParameters (p);
    e.noteOn();
}

using StringNoteFilter = float (SamplerVoice::*) (float, int, int);

struct NamedFilter
{
    const char* name;
    StringNoteFilter method;
};

// Every render filter that takes a string and a note and checks both.
const NamedFilter rangeCheckedFilters[] = {
    { "applyHarmonicPeaksType2", &SamplerVoice::applyHarmonicPeaksType2 },
    { "applyHarmonicPeaksType3", &SamplerVoice::applyHarmonicPeaksType3 },
    { "applyHarmonicPeaksType4", &SamplerVoice::applyHarmonicPeaksType4 },
    { "applyHarmonicPeaksType5", &SamplerVoice::applyHarmonicPeaksType5 },
    { "applyDecayShelfType2", &SamplerVoice::applyDecayShelfType2 },
    { "applyDecayShelfType3", &SamplerVoice::applyDecayShelfType3 },
    { "applyDecayShelfType4", &SamplerVoice::applyDecayShelfType4 },
    { "applyDecayShelfType5", &SamplerVoice::applyDecayShelfType5 },
    { "filterPickNoiseType1And2", &SamplerVoice::filterPickNoiseType1And2 },
    { "applyStringResonanceType3", &SamplerVoice::applyStringResonanceType3 },
    { "applyStringResonanceType4", &SamplerVoice::applyStringResonanceType4 },
    { "applyStringResonanceType5", &SamplerVoice::applyStringResonanceType5 },
    { "applyArticulation3Peaks", &SamplerVoice::applyArticulation3Peaks },
    { "applyArticulation3Shelf", &SamplerVoice::applyArticulation3Shelf },
    { "applyArticulation4EqType1And2", &SamplerVoice::applyArticulation4EqType1And2 },
    { "applyArticulation2And4Eq", &SamplerVoice::applyArticulation2And4Eq },
    { "applyArticulation6Eq", &SamplerVoice::applyArticulation6Eq },
    { "applyNoisePeaksType3And4", &SamplerVoice::applyNoisePeaksType3And4 },
    { "applyNoisePeaksType5", &SamplerVoice::applyNoisePeaksType5 },
};

//==============================================================================
// Magnitude response of a filter, estimated from white noise by averaging cross- and auto-spectra
// over overlapping Hann-windowed segments.

void fft (std::vector<std::complex<double>>& a)
{
    const size_t n = a.size();

    for (size_t i = 1, j = 0; i < n; ++i)
    {
        size_t bit = n >> 1;

        for (; (j & bit) != 0; bit >>= 1)
            j ^= bit;

        j ^= bit;

        if (i < j)
            std::swap (a[i], a[j]);
    }

    for (size_t len = 2; len <= n; len <<= 1)
    {
        const auto step = std::polar (1.0, -2.0 * juce::MathConstants<double>::pi / (double) len);

        for (size_t i = 0; i < n; i += len)
        {
            std::complex<double> w (1.0);

            for (size_t k = 0; k < len / 2; ++k)
            {
                const auto u = a[i + k];
                const auto v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

struct Response
{
    double binHz = 0.0;
    std::vector<double> magnitude;

    double strongestBetween (double loHz, double hiHz) const
    {
        size_t best = 0;

        for (size_t k = 1; k < magnitude.size(); ++k)
        {
            const double f = (double) k * binHz;

            if (f >= loHz && f <= hiHz && (best == 0 || magnitude[k] > magnitude[best]))
                best = k;
        }

        return (double) best * binHz;
    }
};

Response measureResponse (const std::function<float (float)>& filter, double rate)
{
    constexpr size_t segment = 4096;
    constexpr size_t hop = segment / 2;
    constexpr size_t segments = 64;
    const size_t total = hop * (segments + 1);

    juce::Random random (1234);
    std::vector<double> in (total), out (total);

    for (size_t i = 0; i < total; ++i)
    {
        const float x = random.nextFloat() * 2.0f - 1.0f;
        in[i] = x;
        out[i] = filter (x);
    }

    std::vector<std::complex<double>> cross (segment / 2);
    std::vector<double> power (segment / 2);

    for (size_t s = 0; s < segments; ++s)
    {
        std::vector<std::complex<double>> x (segment), y (segment);

        for (size_t i = 0; i < segment; ++i)
        {
            const double w = 0.5 - 0.5 * std::cos (2.0 * juce::MathConstants<double>::pi * (double) i / (double) segment);
            x[i] = in[s * hop + i] * w;
            y[i] = out[s * hop + i] * w;
        }

        fft (x);
        fft (y);

        for (size_t k = 0; k < segment / 2; ++k)
        {
            cross[k] += std::conj (x[k]) * y[k];
            power[k] += std::norm (x[k]);
        }
    }

    Response r;
    r.binHz = rate / (double) segment;
    r.magnitude.resize (segment / 2);

    for (size_t k = 0; k < segment / 2; ++k)
        r.magnitude[k] = power[k] > 0.0 ? std::abs (cross[k]) / power[k] : 0.0;

    return r;
}
} // namespace

//==============================================================================
// Range checks

TEST (RenderFilters, OutOfRangeStringOrFretPassesTheSampleUntouched)
{
    struct Place { int string; int note; };

    // Strings 0 and 8; fret -1 and 25 on string 1 (open 76); fret -2 on string 7 (open 47).
    const Place places[] = { { 0, 60 }, { 8, 60 }, { 1, 75 }, { 1, 101 }, { 7, 45 } };

    for (const auto& filter : rangeCheckedFilters)
    {
        for (const auto& place : places)
        {
            TestVoice v;
            v->updateRate = 2000;
            holdAt (v->shelfDecayEnvelope, 0.5f, rate48k);
            holdAt (v->shelfBoostEnvelope, 0.5f, rate48k);

            for (auto& e : v->shelfEnvelopes)
                holdAt (e, 0.5f, rate48k);

            const auto label = std::string (filter.name) + " string " + std::to_string (place.string)
                             + " note " + std::to_string (place.note);

            EXPECT_EQ ((*v.*filter.method) (0.375f, place.string, place.note), 0.375f) << label;
            EXPECT_EQ ((*v.*filter.method) (-1.0f, place.string, place.note), -1.0f) << label;

            EXPECT_TRUE (allConstructed (v->toneFilters)) << label;
            EXPECT_TRUE (allConstructed (v->attackFilters)) << label;
            EXPECT_TRUE (allConstructed (v->decayShelfFilters)) << label;

            // No envelope moved: an advanced one would have stored its level of 0.5.
            EXPECT_EQ (v->shelfDecayLevel, 0.0f) << label;
            EXPECT_EQ (v->shelfBoostLevel, 0.0f) << label;

            for (int i = 0; i < 5; ++i)
                EXPECT_EQ (v->shelfEnvLevel[i], 0.0f) << label << " eq envelope " << i;
        }
    }
}

// A noise-mode note below its string's open note gets no set-up and so no glide length: the comb
// passes it unchanged instead of designing from a length of 0. So does a voice never given one.
TEST (RenderFilters, HarmonicCombPassesANoteWithoutANoiseModeSetUp)
{
    struct Case { int string; int note; float duration; };
    const Case cases[] = { { 6, 51, 0.0f }, { 7, 46, 0.0f }, { 6, 51, 4.0f }, { 7, 45, 4.0f }, { 7, 50, 0.0f } };

    for (const auto& c : cases)
    {
        TestVoice v;
        v->stringNumber = c.string;
        v->articulation7Duration = c.duration;

        const auto label = "string " + std::to_string (c.string) + " note " + std::to_string (c.note)
                         + " duration " + std::to_string (c.duration);

        for (int i = 0; i < 100; ++i)
        {
            EXPECT_EQ (v->applyHarmonicComb (0.375f, c.note), 0.375f) << label;
            v->sampleCounter += 1.0f;
        }

        EXPECT_TRUE (allConstructed (v->toneFilters)) << label;
    }
}

TEST (RenderFilters, ClickFiltersCheckOnlyTheString)
{
    // String 9: the type 5 set passes through; the two low-passes fall back to 12 kHz.
    {
        TestVoice v;
        EXPECT_EQ (v->applyAttackFiltersType5 (0.5f, 9, 60), 0.5f);
        EXPECT_TRUE (allConstructed (v->attackFilters));
    }

    for (auto method : { &SamplerVoice::applyAttackLowPassType3, &SamplerVoice::applyAttackLowPassType4 })
    {
        TestVoice v;
        (*v.*method) (0.5f, 9, 60);
        EXPECT_EQ (v->attackFilters[1].freq, 12000.0f);
        EXPECT_EQ (v->attackFilters[1].q, 0.7f);
    }

    // Fret -1 on string 1 extends the type 3 line below the open string: 5500 - 3500 / 12 Hz.
    TestVoice v;
    v->applyAttackLowPassType3 (0.5f, 1, 75);
    EXPECT_NEAR (v->attackFilters[1].freq, 5500.0f - 3500.0f / 12.0f, 1.0e-2f);
}

//==============================================================================
// Refresh period

TEST (RenderFilters, RefreshSamplesFollowTheIntegerPeriod)
{
    struct Case { double rate; int updateRate; int period; };

    const Case cases[] = {
        { 44100.0, 2000, 22 },   // 22.05 truncated
        { 48000.0, 20, 2400 },   // string 7 at the lowest quality
        { 44100.0, 6000, 7 },    // string 1 at quality 50
        { 44100.0, 100, 441 },
        { 1000.0, 2000, 1 },     // more updates than samples: every sample
    };

    for (const auto& c : cases)
    {
        TestVoice v (c.rate);
        v->updateRate = c.updateRate;

        for (int count = 0; count <= 3 * c.period + 1; ++count)
        {
            v->sampleCounter = (float) count;
            EXPECT_EQ (v->isFilterRefreshSample(), count % c.period == 0)
                << c.rate << " Hz, " << c.updateRate << " per second, counter " << count;
        }
    }
}

TEST (RenderFilters, EnvelopeShelvesRedesignOnlyOnRefreshSamples)
{
    // String 4 of the muted tone: slot 7 follows E0 with 45 x (E0 - 1) dB. 48 kHz and 20 updates
    // per second give a period of 2400 samples.
    TestVoice v;
    v->updateRate = 20;
    fallFromOne (v->shelfEnvelopes[0], 1.0f, rate48k);
    holdAt (v->shelfEnvelopes[3], 1.0f, rate48k);
    holdAt (v->shelfEnvelopes[4], 1.0f, rate48k);
    holdAt (v->shelfEnvelopes[1], 0.25f, rate48k); // not used by string 4

    std::vector<int> designSamples;
    float lastGain = 1.0e9f;

    for (int count = 0; count <= 4801; ++count)
    {
        v->sampleCounter = (float) count;
        v->applyArticulation2And4Eq (0.1f, 4, 62);

        if (v->toneFilters[7].gainDb != lastGain)
        {
            designSamples.push_back (count);
            lastGain = v->toneFilters[7].gainDb;
            EXPECT_NEAR (lastGain, 45.0f * (v->shelfEnvLevel[0] - 1.0f), 1.0e-4f) << "counter " << count;
        }
    }

    EXPECT_EQ (designSamples, (std::vector<int> { 0, 2400, 4800 }));

    // E0 ran at the sample rate between the refreshes; E1 was never advanced.
    EXPECT_NEAR (v->shelfEnvLevel[0], 1.0f - 4802.0f / 48000.0f, 1.0e-3f);
    EXPECT_EQ (v->shelfEnvLevel[1], 0.0f);
}

TEST (RenderFilters, DecayShelvesAdvanceEverySampleAndRedesignOnRefresh)
{
    // Classical string 1: one cut shelf at 5000 Hz, (1 - level^18) x -48 dB. 44100 Hz and 2000
    // updates per second: period 22.
    TestVoice v (44100.0);
    v->updateRate = 2000;
    fallFromOne (v->shelfDecayEnvelope, 0.01f, 44100.0);
    holdAt (v->shelfBoostEnvelope, 0.5f, 44100.0);

    std::vector<int> designSamples;
    float lastGain = 1.0e9f;

    for (int count = 0; count < 50; ++count)
    {
        v->sampleCounter = (float) count;
        v->applyDecayShelfType5 (0.1f, 1, 76);

        if (v->decayShelfFilters[2].gainDb != lastGain)
        {
            designSamples.push_back (count);
            lastGain = v->decayShelfFilters[2].gainDb;
        }
    }

    EXPECT_EQ (designSamples, (std::vector<int> { 0, 22, 44 }));
    EXPECT_NEAR (v->shelfDecayLevel, 1.0f - 50.0f / 441.0f, 1.0e-4f);
    EXPECT_EQ (v->shelfBoostLevel, 0.5f);
    EXPECT_EQ (v->decayShelfFilters[2].freq, 5000.0f);
    EXPECT_TRUE (isConstructedFilter (v->decayShelfFilters[3]));
    EXPECT_TRUE (isConstructedFilter (v->decayShelfFilters[4]));
}

TEST (RenderFilters, DecayShelvesRunTheStringsShelvesInOrder)
{
    // Impulse response of the stage against the designed shelves run through a bank of our
    // own: the same slots in the same order give the same samples.
    for (int type = 2; type <= 5; ++type)
    {
        for (int string = 1; string <= 7; ++string)
        {
            const int note = taliq::tone::openNoteOfString (string) + 5;
            TestVoice v;
            v->updateRate = 1;   // one design, on the first sample
            holdAt (v->shelfDecayEnvelope, 0.3f, rate48k);
            holdAt (v->shelfBoostEnvelope, 0.6f, rate48k);

            BiquadFilter reference[8];
            const auto chain = designDecayShelves (type, string, note, 0.3f, 0.6f, 1.0);
            configureFilterChain (reference, chain, (float) rate48k);

            using Method = float (SamplerVoice::*) (float, int, int);
            const Method methods[] = { &SamplerVoice::applyDecayShelfType2, &SamplerVoice::applyDecayShelfType3,
                                       &SamplerVoice::applyDecayShelfType4, &SamplerVoice::applyDecayShelfType5 };

            for (int i = 0; i < 64; ++i)
            {
                v->sampleCounter = (float) i;
                const float x = i == 0 ? 1.0f : 0.0f;
                const float expected = processFilterChain (reference, chain, x);
                EXPECT_FLOAT_EQ ((*v.*methods[type - 2]) (x, string, note), expected)
                    << "type " << type << " string " << string << " sample " << i;
            }
        }
    }
}

TEST (RenderFilters, HarmonicCombRedesignsItsHalvesHalfAPeriodApart)
{
    // 44100 Hz, 1000 updates per second: P = 44. Upper teeth (slot 12 = 16 c) at 0, 44, 88; lower
    // teeth (slot 33 = 8 c) at 22, 66.
    TestVoice v (44100.0);
    v->updateRate = 1000;
    v->articulation7Duration = 0.01f;

    std::vector<int> upper, lower;
    float lastUpper = -1.0f, lastLower = -1.0f;

    for (int count = 0; count <= 100; ++count)
    {
        v->sampleCounter = (float) count;
        v->applyHarmonicComb (0.1f, 57);

        if (v->toneFilters[12].freq != lastUpper)
        {
            upper.push_back (count);
            lastUpper = v->toneFilters[12].freq;
        }

        if (v->toneFilters[33].freq != lastLower)
        {
            lower.push_back (count);
            lastLower = v->toneFilters[33].freq;
        }
    }

    EXPECT_EQ (upper, (std::vector<int> { 0, 44, 88 }));
    EXPECT_EQ (lower, (std::vector<int> { 0, 22, 66 })); // 0: the reset value, first seen
}

TEST (RenderFilters, HarmonicCombStartsTwoOctavesUpAndReachesTheNote)
{
    // Note 57 (110 Hz as played): the top tooth sits at 16 x 2 x 110 at the start and at
    // 16 x 110 / 2 after the noise-mode duration.
    TestVoice v;
    v->updateRate = 48000;
    v->articulation7Duration = 0.5f;

    v->sampleCounter = 0.0f;
    v->applyHarmonicComb (0.0f, 57);
    EXPECT_NEAR (v->toneFilters[12].freq, 7040.0f, 0.05f);
    EXPECT_NEAR (v->toneFilters[35].freq, 300.0f, 1.0e-3f);

    v->sampleCounter = 24000.0f;
    v->applyHarmonicComb (0.0f, 57);
    EXPECT_NEAR (v->toneFilters[12].freq, 1760.0f, 0.05f);
    EXPECT_NEAR (v->toneFilters[35].freq, 100.0f, 1.0e-3f);
}

//==============================================================================
// Pick-attack windows

TEST (RenderFilters, ElectricPickNoiseRunsUpToItsWindowThenEnds)
{
    using taliq::tone::PickNoiseStage;
    using taliq::tone::pickNoiseStageAt;

    struct Case { int type; double velocity; double offset; double lastNoise; };

    // W(0.11) = (0.11 x 48000 - offset) x velocity.
    const Case cases[] = {
        { 2, 1.0, 0.0, 5280.0 },
        { 2, 0.5, 0.0, 2640.0 },    // a half-velocity attack lasts 0.055 s
        { 2, 1.0, 480.0, 4800.0 },  // an onset offset of 10 ms shortens it
        { 1, 1.0, 0.0, 5280.0 },
    };

    for (const auto& c : cases)
    {
        EXPECT_EQ (pickNoiseStageAt (c.type, 0.0, rate48k, c.offset, c.velocity), PickNoiseStage::electricNoise);
        EXPECT_EQ (pickNoiseStageAt (c.type, c.lastNoise, rate48k, c.offset, c.velocity), PickNoiseStage::electricNoise);
        EXPECT_EQ (pickNoiseStageAt (c.type, c.lastNoise + 1.0, rate48k, c.offset, c.velocity), PickNoiseStage::end);
    }

    // An offset longer than the window ends the voice on its first sample.
    EXPECT_EQ (pickNoiseStageAt (2, 0.0, rate48k, 6000.0, 1.0), PickNoiseStage::end);
}

TEST (RenderFilters, AcousticPickAttackHasTwoBurstsThenEnds)
{
    using taliq::tone::PickNoiseStage;
    using taliq::tone::pickNoiseStageAt;

    // Full velocity at 48 kHz: onset up to W(0.05) = 2400, nothing up to W(0.051) = 2448, the
    // click up to W(0.056) = 2688, nothing up to W(0.057) = 2736, where the voice ends.
    struct Span { double first; double last; PickNoiseStage stage; };

    const Span spans[] = {
        { 0, 2400, PickNoiseStage::onset },
        { 2401, 2447, PickNoiseStage::pause },
        { 2448, 2688, PickNoiseStage::click },
        { 2689, 2735, PickNoiseStage::pause },
        { 2736, 3000, PickNoiseStage::end },
    };

    for (int type = 3; type <= 5; ++type)
        for (const auto& span : spans)
            for (double t = span.first; t <= span.last; t += 1.0)
                ASSERT_EQ (pickNoiseStageAt (type, t, rate48k, 0.0, 1.0), span.stage) << "type " << type << " sample " << t;

    // Half velocity halves every window; an onset offset shifts them before the scaling.
    EXPECT_EQ (pickNoiseStageAt (3, 1200.0, rate48k, 0.0, 0.5), PickNoiseStage::onset);
    EXPECT_EQ (pickNoiseStageAt (3, 1201.0, rate48k, 0.0, 0.5), PickNoiseStage::pause);
    EXPECT_EQ (pickNoiseStageAt (3, 1224.0, rate48k, 0.0, 0.5), PickNoiseStage::click);
    EXPECT_EQ (pickNoiseStageAt (3, 1368.0, rate48k, 0.0, 0.5), PickNoiseStage::end);
    EXPECT_EQ (pickNoiseStageAt (4, 1920.0, rate48k, 480.0, 1.0), PickNoiseStage::onset);
    EXPECT_EQ (pickNoiseStageAt (4, 1921.0, rate48k, 480.0, 1.0), PickNoiseStage::pause);
    EXPECT_EQ (pickNoiseStageAt (5, 2256.0, rate48k, 480.0, 1.0), PickNoiseStage::end);

    // Other guitar types render nothing and are never ended by the window.
    EXPECT_EQ (pickNoiseStageAt (0, 100000.0, rate48k, 0.0, 1.0), PickNoiseStage::pause);
    EXPECT_EQ (pickNoiseStageAt (6, 0.0, rate48k, 0.0, 1.0), PickNoiseStage::pause);
}

//==============================================================================
// Measured responses

TEST (RenderFilters, HarmonicPeakBanksPeakAtTheirTableCentres)
{
    using Method = float (SamplerVoice::*) (float, int, int);

    struct Case { const char* name; Method method; int string; int fret; double downTuning; double centreHz; };

    // The strongest peak of each case stands several dB above the rest of its bank.
    const Case cases[] = {
        { "electric string 6 fret 3", &SamplerVoice::applyHarmonicPeaksType2, 6, 3, 1.0, 1245.0 * std::pow (2.0, 3.0 / 12.0) },
        { "acoustic finger string 5 fret 0", &SamplerVoice::applyHarmonicPeaksType3, 5, 0, 1.0, 2970.0 },
        { "acoustic pick string 5 fret 0", &SamplerVoice::applyHarmonicPeaksType4, 5, 0, 1.0, 1980.0 },
        { "classical string 4 fret 0", &SamplerVoice::applyHarmonicPeaksType5, 4, 0, 1.0, 1776.0 },
        { "classical string 4 fret 0 an octave down", &SamplerVoice::applyHarmonicPeaksType5, 4, 0, 0.5, 888.0 },
    };

    for (const auto& c : cases)
    {
        TestVoice v;
        v.settings->downTuningRatio = c.downTuning;
        const int note = taliq::tone::openNoteOfString (c.string) + c.fret;

        const auto response = measureResponse ([&] (float x) { return (*v.*c.method) (x, c.string, note); }, rate48k);
        const double peak = response.strongestBetween (50.0, 20000.0);

        EXPECT_NEAR (peak, c.centreHz, c.centreHz * 0.02) << c.name;
    }
}

TEST (RenderFilters, OnsetLowPassMeasuresAsALowPass)
{
    TestVoice v;
    const auto response = measureResponse ([&] (float x) { return v->applyStringResonanceType4 (x, 3, 70); }, rate48k);

    auto at = [&] (double hz) { return response.magnitude[(size_t) std::lround (hz / response.binHz)]; };
    EXPECT_NEAR (at (100.0), 1.0, 0.05);
    EXPECT_NEAR (at (833.0), 0.7, 0.05);   // Q 0.7 at the corner
    EXPECT_LT (at (8330.0), 0.02);         // about 40 dB down a decade above
}

//==============================================================================
// Settings the filters read

TEST (RenderFilters, DownTuningMovesOnlyWhatFollowsIt)
{
    // Each case runs one sample with the settings voice's ratio at 1 and at 0.5 (the voice's
    // own field is set to a wrong value to show it is not read) and compares one filter.
    enum class Tuning { fixed, follows };

    struct Case
    {
        const char* name;
        std::function<void (SamplerVoice&)> call;
        std::function<const BiquadFilter& (SamplerVoice&)> filter;
        Tuning tuning;
    };

    const auto tone = [] (int slot) { return [slot] (SamplerVoice& v) -> const BiquadFilter& { return v.toneFilters[slot]; }; };
    const auto attack = [] (int slot) { return [slot] (SamplerVoice& v) -> const BiquadFilter& { return v.attackFilters[slot]; }; };
    const auto shelf = [] (int slot) { return [slot] (SamplerVoice& v) -> const BiquadFilter& { return v.decayShelfFilters[slot]; }; };

    const auto peaks3 = [] (SamplerVoice& v) { v.applyHarmonicPeaksType3 (0.1f, 3, 72); };
    const auto decay2 = [] (SamplerVoice& v) { v.applyDecayShelfType2 (0.1f, 1, 81); };
    const auto chop = [] (SamplerVoice& v) { v.applyArticulation3Peaks (0.1f, 1, 76); };
    const auto partner = [] (SamplerVoice& v) { v.applyArticulation4EqType1And2 (0.1f, 2, 83); };
    const auto release34 = [] (SamplerVoice& v) { v.applyNoisePeaksType3And4 (0.1f, 4, 62); };
    const auto release5 = [] (SamplerVoice& v) { v.applyNoisePeaksType5 (0.1f, 6, 60); };
    const auto comb = [] (SamplerVoice& v) { v.applyHarmonicComb (0.1f, 57); };

    const Case cases[] = {
        { "harmonic peak", peaks3, tone (26), Tuning::follows },
        { "harmonic low-pass", peaks3, tone (52), Tuning::fixed },
        { "decay cut shelf", decay2, shelf (2), Tuning::follows },
        { "decay boost shelf", decay2, shelf (4), Tuning::follows },
        { "chop peak", chop, tone (35), Tuning::follows },
        { "chop low-pass", chop, tone (52), Tuning::fixed },
        { "partner peak", partner, tone (36), Tuning::follows },
        { "partner high shelf", partner, tone (51), Tuning::fixed },
        { "release peak marked tuned", release34, tone (28), Tuning::follows },
        { "release peak at the open string", release34, tone (33), Tuning::fixed },
        { "release low-pass", release34, tone (52), Tuning::fixed },
        { "classical release peak marked tuned", release5, tone (34), Tuning::follows },
        { "comb tooth", comb, tone (12), Tuning::follows },
        { "comb sweep peak", comb, tone (35), Tuning::fixed },
        { "comb body peak", comb, tone (4), Tuning::fixed },
        { "release body EQ", [] (SamplerVoice& v) { v.applyArticulation6Eq (0.1f, 3, 70); }, tone (51), Tuning::fixed },
        { "electric pick noise", [] (SamplerVoice& v) { v.filterPickNoiseType1And2 (0.1f, 3, 70); }, tone (27), Tuning::fixed },
        { "strum noise", [] (SamplerVoice& v) { v.filterPickNoiseType5 (0.1f); }, tone (26), Tuning::fixed },
        { "electric stop noise", [] (SamplerVoice& v) { v.applyNoiseEqArticulation52 (0.1f); }, tone (32), Tuning::fixed },
        { "stop noise body", [] (SamplerVoice& v) { v.applyNoiseBodyEqType5 (0.1f, 0.5f); }, tone (26), Tuning::fixed },
        { "onset low-pass", [] (SamplerVoice& v) { v.applyStringResonanceType3 (0.1f, 3, 70); }, attack (0), Tuning::fixed },
        { "click low-pass", [] (SamplerVoice& v) { v.applyAttackLowPassType4 (0.1f, 3, 70); }, attack (1), Tuning::fixed },
        { "click peak", [] (SamplerVoice& v) { v.applyAttackFiltersType5 (0.1f, 3, 70); }, attack (3), Tuning::fixed },
    };

    for (const auto& c : cases)
    {
        float frequencies[2] {};
        const double ratios[2] { 1.0, 0.5 };

        for (int i = 0; i < 2; ++i)
        {
            TestVoice v;
            v->updateRate = 2000;
            v->articulation7Duration = 1.0f;
            v->downTuningRatio = 3.0;
            v.settings->downTuningRatio = ratios[i];
            c.call (*v);
            frequencies[i] = c.filter (*v).freq;
        }

        if (c.tuning == Tuning::follows)
            EXPECT_NEAR (frequencies[1], frequencies[0] * 0.5f, frequencies[0] * 1.0e-6f) << c.name;
        else
            EXPECT_EQ (frequencies[1], frequencies[0]) << c.name;
    }

    // Along the neck only the part that grows with the fret follows: types 3 and 4, string 1,
    // slot 33 runs 3285 -> 6570 over the first twelve frets.
    TestVoice v;
    v.settings->downTuningRatio = 0.5;
    v->applyNoisePeaksType3And4 (0.1f, 1, 88);
    EXPECT_NEAR (v->toneFilters[33].freq, 3285.0f + 3285.0f * 0.5f, 0.01f);
}

TEST (RenderFilters, VoiceFieldsTheFiltersRead)
{
    struct Case
    {
        const char* name;
        std::function<void (SamplerVoice&)> run;
        int slot;
        float frequency;
        float gainDb;
    };

    const Case cases[] = {
        // The stroke direction comes from the voice's articulation; the humanize offset moves
        // the marked peaks only.
        { "down-stroke string 1", [] (SamplerVoice& v) { v.articulation = 0; v.humanizeOffset = 0.0f; v.filterPickNoiseType1And2 (0.1f, 1, 76); }, 27, 730.0f, 20.0f },
        { "up-stroke string 1", [] (SamplerVoice& v) { v.articulation = 10; v.humanizeOffset = 0.0f; v.filterPickNoiseType1And2 (0.1f, 1, 76); }, 27, 730.0f, 26.0f },
        { "humanized down-stroke string 3", [] (SamplerVoice& v) { v.articulation = 0; v.humanizeOffset = 100.0f; v.filterPickNoiseType1And2 (0.1f, 3, 70); }, 26, 1100.0f, 4.6f },
        { "humanize leaves string 2's flat peak", [] (SamplerVoice& v) { v.articulation = 0; v.humanizeOffset = 100.0f; v.filterPickNoiseType1And2 (0.1f, 2, 71); }, 26, 1000.0f, 4.6f },
        // The stop noise's random peak uses the note's noise offset.
        { "stop noise offset -50", [] (SamplerVoice& v) { v.humanizeCents = -50; v.applyNoiseEqArticulation52 (0.1f); }, 29, 412.0f, 15.0f },
        { "stop noise offset 49", [] (SamplerVoice& v) { v.humanizeCents = 49; v.applyNoiseEqArticulation52 (0.1f); }, 29, 511.0f, 15.0f },
        // The body EQs' low peaks rise with the level argument.
        { "acoustic stop body", [] (SamplerVoice& v) { v.applyNoiseBodyEqType3And4 (0.1f, 0.5f); }, 26, 97.999f, 10.0f },
        { "classical stop body", [] (SamplerVoice& v) { v.applyNoiseBodyEqType5 (0.1f, 0.5f); }, 27, 174.614f, 4.5f },
    };

    for (const auto& c : cases)
    {
        TestVoice v;
        c.run (*v);
        EXPECT_NEAR (v->toneFilters[c.slot].freq, c.frequency, 0.01f) << c.name;
        EXPECT_NEAR (v->toneFilters[c.slot].gainDb, c.gainDb, 1.0e-4f) << c.name;
        EXPECT_EQ (v->toneFilters[c.slot].sampleRate, 48000.0f) << c.name;
    }
}

TEST (RenderFilters, UnchangedDesignsKeepTheirCoefficientsAndHistory)
{
    // A sustained note sets the same peaks on every sample; only the history moves.
    TestVoice v;
    v->applyHarmonicPeaksType4 (1.0f, 2, 74);

    BiquadFilter first;
    first.a0 = v->toneFilters[26].a0;
    first.a1 = v->toneFilters[26].a1;
    first.a2 = v->toneFilters[26].a2;
    first.b0 = v->toneFilters[26].b0;
    first.b1 = v->toneFilters[26].b1;
    first.b2 = v->toneFilters[26].b2;

    v->applyHarmonicPeaksType4 (0.0f, 2, 74);
    EXPECT_TRUE (coefficientsEqual (v->toneFilters[26], first));
    EXPECT_NE (v->toneFilters[26].y1, 0.0f);

    // A new rate redesigns every filter of the bank on the next sample.
    v->setCurrentPlaybackSampleRate (96000.0);
    v->applyHarmonicPeaksType4 (0.0f, 2, 74);
    EXPECT_FALSE (coefficientsEqual (v->toneFilters[26], first));
    EXPECT_EQ (v->toneFilters[26].sampleRate, 96000.0f);
}
