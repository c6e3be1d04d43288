/*
 * Tests the sampler's sound and voice: which notes and channels a SamplerSound answers, the values
 * a fresh SamplerVoice starts from, its random sources and waveform helpers, and how its filter
 * resets, envelope stop and note stop change its state. The helpers envelopesOf and filtersOf
 * gather every envelope and filter member of a voice into lists of named pointers, so one loop can
 * drive them all and a failure names the member. Those lists point into the voice and must not
 * outlive it. The note tests build a Synthesiser holding one SamplerVoice and one SamplerSound,
 * start a note through play, then drive the voice directly.
 */
#include "engine/Sampler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
// Pairs a printable member name with a pointer into a voice, so a failing check inside a loop
// reports which envelope it was; the pointer does not own the envelope.
struct NamedEnvelope
{
    std::string name;
    MultiStageEnvelope* envelope;
};

struct NamedFilter
{
    std::string name;
    BiquadFilter* filter;
};

// N is deduced from the array's type, so every element is listed; an array of three named "x"
// gives "x[0]", "x[1]" and "x[2]".
template <typename Item, typename T, size_t N>
void addAll (std::vector<Item>& list, const std::string& name, T (&array)[N])
{
    for (size_t i = 0; i < N; ++i)
        list.push_back ({ name + "[" + std::to_string (i) + "]", &array[i] });
}

// Later tests match entries by these exact names and pin the list's length at 97, so adding an
// envelope member, resizing one of these arrays or renaming an entry means updating those tests
// too. partialEnvelopes comes first, which makes partialEnvelopes[0] the list's front.
std::vector<NamedEnvelope> envelopesOf (SamplerVoice& v)
{
    std::vector<NamedEnvelope> list;
    addAll (list, "partialEnvelopes", v.partialEnvelopes);
    list.push_back ({ "upperTableEnvelope", &v.upperTableEnvelope });
    list.push_back ({ "shelfDecayEnvelope", &v.shelfDecayEnvelope });
    list.push_back ({ "shelfBoostEnvelope", &v.shelfBoostEnvelope });
    list.push_back ({ "spareToneEnvelope", &v.spareToneEnvelope });
    list.push_back ({ "voiceEnvelope", &v.voiceEnvelope });
    addAll (list, "sourceEnvelopes", v.sourceEnvelopes);
    list.push_back ({ "onsetEnvelope", &v.onsetEnvelope });
    addAll (list, "brightnessEnvelopes", v.brightnessEnvelopes);
    addAll (list, "componentEnvelopes", v.componentEnvelopes);
    list.push_back ({ "lowStringEnvelope", &v.lowStringEnvelope });
    list.push_back ({ "attackEnvelope", &v.attackEnvelope });
    addAll (list, "shelfEnvelopes", v.shelfEnvelopes);
    addAll (list, "sineEnvelopes", v.sineEnvelopes);
    return list;
}

// The names here are matched against the list of filters that resetFilters keeps, and the length
// is pinned at 105, so the strings and the array sizes must stay in step with those tests.
std::vector<NamedFilter> filtersOf (SamplerVoice& v)
{
    std::vector<NamedFilter> list;
    list.push_back ({ "spareFilter", &v.spareFilter });
    addAll (list, "decayShelfFilters", v.decayShelfFilters);
    addAll (list, "spareFilters", v.spareFilters);
    addAll (list, "attackFilters", v.attackFilters);
    addAll (list, "brightnessFilters", v.brightnessFilters);
    addAll (list, "toneFilters", v.toneFilters);
    addAll (list, "noiseFilters", v.noiseFilters);
    return list;
}

// Compares every coefficient, design value and state word exactly against the literals a newly
// built filter holds: b0 and a0 at 1 and the rest at 0, so the filter passes its input through
// unchanged. Exact equality is used because each value is compared with the same literal, not with
// a computed result.
bool isConstructedFilter (const BiquadFilter& f)
{
    return f.a0 == 1.0f && f.a1 == 0.0f && f.a2 == 0.0f && f.b0 == 1.0f && f.b1 == 0.0f && f.b2 == 0.0f
        && f.freq == 440.0f && f.bandwidth == 0.7f && f.q == 1.0f && f.gainDb == 0.0f
        && f.sampleRate == 44100.0f && f.x1 == 0.0f && f.x2 == 0.0f && f.y1 == 0.0f && f.y2 == 0.0f;
}

// Both the sound tests and the note tests use this mask, so note 76 in play falls inside it.
juce::BigInteger guitarNoteMask()
{
    juce::BigInteger notes;
    notes.setRange (45, 82, true);   // notes 45 to 126
    return notes;
}

// A sound of another type that accepts every note and channel, so when canPlaySound rejects it,
// the rejection can only come from the sound's type.
class OtherSound : public SynthesiserSound
{
public:
    bool appliesToNote (int) override { return true; }
    bool appliesToChannel (int) override { return true; }
};

// A guitar note on string 1 with the caller's settings voice.
SynthesiserVoice* play (Synthesiser& s, SamplerVoice* settings)
{
    // Returns the voice the synthesiser started. With one voice added, the tests expect it to be
    // that voice; passing nullptr as settings gives the note that fails its checks.
    return s.noteOn (1, 76, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f, 0.0f, 0.0f,
                     settings, false, 1, 1, 0, 1);
}
} // namespace

//==============================================================================
TEST (SamplerSound, AnswersTheNotesOfItsMaskOnEveryChannel)
{
    // The two numbers end up as the sound's attack and release, as the next test checks.
    SamplerSound sound (guitarNoteMask(), 0.001, 0.02);

    struct Case { int note; bool applies; };
    // Probes both edges of the mask (44/45 and 126/127), plus a negative note and one far past
    // 127, which answer false rather than failing.
    const Case cases[] = { { 44, false }, { 45, true }, { 100, true }, { 126, true }, { 127, false },
                           { -1, false }, { 0, false }, { 1000, false } };

    for (const auto& c : cases)
        EXPECT_EQ (sound.appliesToNote (c.note), c.applies) << "note " << c.note;

    // Channel 0 and channel 17 lie outside MIDI's 1 to 16 and are still accepted.
    for (int channel : { 0, 1, 16, 17 })
        EXPECT_TRUE (sound.appliesToChannel (channel)) << "channel " << channel;

    // With an empty mask no note applies, not even 0.
    SamplerSound empty ({}, 0.1, 0.1);
    EXPECT_FALSE (empty.appliesToNote (0));
}

TEST (SamplerSound, KeepsItsUnusedDescription)
{
    SamplerSound sound (guitarNoteMask(), 0.001, 0.02);
    // A default-built Parameters gives the reference for the fields the sound's constructor leaves
    // alone.
    const MultiStageEnvelope::Parameters defaults;

    EXPECT_TRUE (sound.name.isEmpty());
    EXPECT_EQ (sound.data, nullptr);
    EXPECT_EQ (sound.length, 0);
    // Equals the lowest note set in the mask, 45.
    EXPECT_EQ (sound.midiRootNote, 45);
    EXPECT_EQ (sound.params.attack, 0.001f);
    EXPECT_EQ (sound.params.release, 0.02f);
    EXPECT_EQ (sound.params.decay1, defaults.decay1);
    EXPECT_EQ (sound.params.sustain, defaults.sustain);
}

//==============================================================================
TEST (SamplerVoice, ConstructedStateHoldsTheStartingValues)
{
    // A record of every starting value; changing an initialiser in the voice means changing the
    // matching row here.
    SamplerVoice v;

    EXPECT_FALSE (v.isVoiceActive());
    EXPECT_EQ (v.getCurrentlyPlayingSound(), nullptr);
    EXPECT_EQ (v.getSampleRate(), 44100.0);
    EXPECT_EQ (v.audioP, nullptr);

    struct IntCase { const char* name; int value, expected; };
    // msSamples is one millisecond at the default 44100 Hz, rounded down: 44100 / 1000 = 44.1,
    // stored as 44.
    const IntCase ints[] = {
        { "partialCount", v.partialCount, 10 }, { "updateRate", v.updateRate, 2000 },
        { "wavetableIndex", v.wavetableIndex, 7 }, { "msSamples", v.msSamples, 44 },
        { "msCounter", v.msCounter, 0 }, { "stringNumber", v.stringNumber, 7 },
        { "guitarType", v.guitarType, 2 }, { "soundQuality", v.soundQuality, 10 },
        { "playedNote", v.playedNote, 0 }, { "articulation", v.articulation, 0 },
        { "noteShape", v.noteShape, 0 }, { "modWheelVibrato", v.modWheelVibrato, 0 },
        { "humanizeCents", v.humanizeCents, 0 }, { "autoStopSamples", v.autoStopSamples, 0 },
    };

    for (const auto& c : ints)
        EXPECT_EQ (c.value, c.expected) << c.name;

    struct RealCase { const char* name; double value, expected; };
    // Expected values written as 0.1f are float 0.1 widened to double, which differs from the
    // double 0.1, so those rows match a value that was stored as 0.1f.
    const RealCase reals[] = {
        { "velocity", v.velocity, 1.0 }, { "noteVelocity", v.noteVelocity, 1.0 },
        { "velocityGain", v.velocityGain, 0.0 }, { "noteReleaseTime", v.noteReleaseTime, 0.1f },
        { "muteReleaseFactor", v.muteReleaseFactor, 0.1f }, { "bpm", v.bpm, 120.0 },
        { "pickingStrength", v.pickingStrength, 1.0 }, { "stringNoiseVol", v.stringNoiseVol, 0.5 },
        { "strummingNoiseVol", v.strummingNoiseVol, 1.0 }, { "resonanceVol", v.resonanceVol, 1.0 },
        { "brightness", v.brightness, 0.5 }, { "humanizerSound", v.humanizerSound, 0.0 },
        { "downTuningRatio", v.downTuningRatio, 1.0 }, { "fineTuningRatio", v.fineTuningRatio, 1.0 },
        { "pitchBendRatio", v.pitchBendRatio, 1.0 }, { "slideRatio", v.slideRatio, 1.0 },
        { "driftRatio", v.driftRatio, 1.0 }, { "noteRatio", v.noteRatio, 1.0 },
        { "wavetableRatio", v.wavetableRatio, 1.0 }, { "wavetableShapedLevel", v.wavetableShapedLevel, 1.0 },
        { "humanizeTiming", v.humanizeTiming, 1.0 }, { "humanizeOffset", v.humanizeOffset, 1.0 },
        { "humanizeAttack", v.humanizeAttack, 1.0 }, { "humanizeStep", v.humanizeStep, 0.0 },
        { "humanizePitchRatio", v.humanizePitchRatio, 1.0 }, { "lastPitchRatio", v.lastPitchRatio, 1.0 },
        { "glideRatio", v.glideRatio, 0.0 }, { "lastGlideRatio", v.lastGlideRatio, 0.0 },
        { "sourceRatioA", v.sourceRatioA, 1.0 }, { "sourceRatioB", v.sourceRatioB, 1.0 },
        { "fadeSamples", v.fadeSamples, 0.0 }, { "fadeSeconds", v.fadeSeconds, 0.0 },
        { "sampleCounter", v.sampleCounter, 0.0 }, { "elapsedSamples", v.elapsedSamples, 0.0 },
        { "halfPi", v.halfPi, juce::MathConstants<double>::halfPi }, { "pi", v.pi, juce::MathConstants<double>::pi },
        { "twoPi", v.twoPi, juce::MathConstants<double>::twoPi }, { "piCopy", v.piCopy, juce::MathConstants<double>::pi },
    };

    for (const auto& c : reals)
        EXPECT_EQ (c.value, c.expected) << c.name;

    // One check covers all four flags; a failure here does not say which flag was set.
    EXPECT_FALSE (v.isChordMode || v.wasStrumPartner || v.isUnisonPartner || v.releasedAsMute);

    for (int k = 0; k < 15; ++k)
    {
        EXPECT_EQ (v.partialLevel[k], 1.0f) << k;
        EXPECT_EQ (v.partialPower[k], 1) << k;
        EXPECT_EQ (v.partialDivisor[k], 1.0f) << k;
    }

    for (int k = 0; k < 50; ++k)
    {
        // Only the first partial starts with a shaped level of 1, and only the last component
        // level, index 23, starts at 1.
        EXPECT_EQ (v.partialShapedLevel[k], k == 0 ? 1.0f : 0.0f) << k;
        EXPECT_EQ (v.partialGains[k], 0.0f) << k;
        EXPECT_EQ (v.partialPhase[k], 0.0) << k;
    }

    for (int k = 0; k < 24; ++k)
        EXPECT_EQ (v.componentEnvLevel[k], k == 23 ? 1.0f : 0.0f) << k;

    for (auto f : v.humanizeFactor)
        EXPECT_EQ (f, 1.0f);

    EXPECT_EQ (v.sourceGain[0], 1.0f);
    EXPECT_EQ (v.sourceGain[1], 1.0f);
}

TEST (SamplerVoice, EveryEnvelopeStartsIdleWithDefaultParameters)
{
    // Each envelope must be idle at level 0 with the default attack and release.
    SamplerVoice v;
    const MultiStageEnvelope::Parameters defaults;
    const auto envelopes = envelopesOf (v);
    EXPECT_EQ (envelopes.size(), 97u);

    for (const auto& e : envelopes)
    {
        EXPECT_EQ (e.envelope->state, MultiStageEnvelope::idle) << e.name;
        EXPECT_EQ (e.envelope->envelopeVal, 0.0f) << e.name;
        EXPECT_EQ (e.envelope->parameters.attack, defaults.attack) << e.name;
        EXPECT_EQ (e.envelope->parameters.release, defaults.release) << e.name;
    }
}

TEST (SamplerVoice, EveryFilterStartsPassingItsInput)
{
    SamplerVoice v;
    const auto filters = filtersOf (v);
    // Every filter starts with the pass-through coefficients and empty state, as
    // isConstructedFilter defines them.
    EXPECT_EQ (filters.size(), 105u);

    for (const auto& f : filters)
        EXPECT_TRUE (isConstructedFilter (*f.filter)) << f.name;
}

// The rate comes from the synthesiser when the voice is added, while msSamples keeps the 44 worked
// out for 44100 Hz until a note is started.
TEST (SamplerVoice, TakesItsSynthesisersRateButKeepsItsMillisecondUntilTheNextNote)
{
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (48000.0);
    auto* v = static_cast<SamplerVoice*> (synth.addVoice (new SamplerVoice()));

    EXPECT_EQ (v->getSampleRate(), 48000.0);
    EXPECT_EQ (v->msSamples, 44);
}

// Only a SamplerSound is accepted; both the other sound type and a null pointer are rejected.
TEST (SamplerVoice, PlaysOnlySamplerSounds)
{
    SamplerVoice v;
    SynthesiserSound::Ptr sampler (new SamplerSound (guitarNoteMask(), 0.001, 0.02));
    SynthesiserSound::Ptr other (new OtherSound());

    EXPECT_TRUE (v.canPlaySound (sampler.get()));
    EXPECT_FALSE (v.canPlaySound (other.get()));
    EXPECT_FALSE (v.canPlaySound (nullptr));
}

//==============================================================================
TEST (SamplerVoice, RandomSourcesDifferPerVoiceUnlessSeeded)
{
    // Eight draws are enough for two independent generators to be told apart.
    auto draws = [] (juce::Random& r)
    {
        std::vector<int> values;

        for (int i = 0; i < 8; ++i)
            values.push_back (r.nextInt());

        return values;
    };

    // Two unseeded voices must not share a sequence; after the same seed pair, the two sequences
    // must match draw for draw.
    SamplerVoice a, b;
    EXPECT_NE (draws (a.noiseRandom), draws (b.noiseRandom));
    EXPECT_NE (draws (a.humanizeRandom), draws (b.humanizeRandom));

    a.setRandomSeeds (11, 22);
    b.setRandomSeeds (11, 22);
    EXPECT_EQ (draws (a.noiseRandom), draws (b.noiseRandom));
    EXPECT_EQ (draws (a.humanizeRandom), draws (b.humanizeRandom));

    // The two sources are independent: noise draws do not move the humanize sequence.
    a.setRandomSeeds (11, 22);
    b.setRandomSeeds (11, 22);

    // Advancing only a's noise by 100 draws must leave its humanize sequence level with b's.
    for (int i = 0; i < 100; ++i)
        a.getNextNoiseSample();

    EXPECT_EQ (draws (a.humanizeRandom), draws (b.humanizeRandom));
}

// 200000 draws must all lie in [-1, 1), average within 0.01 of 0 and reach past ±0.999 at both
// ends, which a narrower or shifted range would fail.
TEST (SamplerVoice, NoiseIsUniformInTheHalfOpenRange)
{
    SamplerVoice v;
    v.setRandomSeeds (1234, 1);

    double sum = 0.0, lowest = 1.0, highest = -1.0;
    const int count = 200000;

    for (int i = 0; i < count; ++i)
    {
        const double x = v.getNextNoiseSample();
        ASSERT_GE (x, -1.0);
        ASSERT_LT (x, 1.0);
        sum += x;
        lowest = std::min (lowest, x);
        highest = std::max (highest, x);
    }

    EXPECT_NEAR (sum / count, 0.0, 0.01);
    EXPECT_LT (lowest, -0.999);
    EXPECT_GT (highest, 0.999);
}

TEST (SamplerVoice, SawRisesAndJumpsAtHalfThePeriod)
{
    const double pi = juce::MathConstants<double>::pi;

    // expected is the saw's value and storedPhase is what the phase variable holds after the call,
    // since the helper takes the phase by reference and may wrap it.
    struct Case { double phase; double expected; double storedPhase; double tolerance; };
    // The rows trace the value phase / pi below pi and phase / pi - 2 from pi on: pi/2 gives 0.5,
    // pi gives the jump to -1, and 1.5 pi gives 1.5 - 2 = -0.5.
    const Case cases[] = {
        { 0.0, 0.0, 0.0, 0.0 },
        { pi / 2, 0.5, pi / 2, 1e-12 },
        { pi - 1e-6, 1.0, pi - 1e-6, 1e-6 },
        { pi, -1.0, pi, 0.0 },
        { 1.5 * pi, -0.5, 1.5 * pi, 1e-12 },
        { 2 * pi, 0.0, 2 * pi, 1e-12 },                  // exactly 2 pi is not wrapped
        { 2 * pi + pi / 2, 0.5, pi / 2, 1e-6 },          // wrapped, in single precision
    };

    SamplerVoice v;

    for (const auto& c : cases)
    {
        double phase = c.phase;
        EXPECT_NEAR (v.getSawSample (phase), c.expected, c.tolerance) << "phase " << c.phase;
        EXPECT_NEAR (phase, c.storedPhase, 1e-6) << "phase " << c.phase;
    }
}

// A phase past 2 pi is wrapped back, so 3 pi becomes pi with a sine of 0, while pi/2 and exactly 2
// pi are left as they are.
TEST (SamplerVoice, SineWrapsLikeTheSaw)
{
    const double pi = juce::MathConstants<double>::pi;
    SamplerVoice v;

    double phase = 3.0 * pi;
    EXPECT_NEAR (v.getSineSample (phase), 0.0, 1e-6);
    EXPECT_NEAR (phase, pi, 1e-6);
    EXPECT_NE (phase, 3.0 * pi);

    phase = pi / 2;
    EXPECT_NEAR (v.getSineSample (phase), 1.0, 1e-7);
    EXPECT_EQ (phase, pi / 2) << "the caller advances the phase";

    phase = 2.0 * pi;
    v.getSineSample (phase);
    EXPECT_EQ (phase, 2.0 * pi);
}

//==============================================================================
TEST (SamplerVoice, ResetFiltersRestoresAllButTheCarriedOnes)
{
    SamplerVoice v;
    const auto filters = filtersOf (v);

    // A peak design plus one sample makes both the coefficients and the state differ from the
    // constructed values, so a reset shows on both.
    for (const auto& f : filters)
    {
        f.filter->setPeak (1000.0f, 1.0f, 6.0f, 48000.0f);
        f.filter->processSample (0.5f);
    }

    v.resetFilters();

    // The five filters resetFilters leaves alone; they still hold the peak design at 1000 Hz and
    // the last input, 0.5, in x1.
    const std::vector<std::string> untouched { "spareFilter", "toneFilters[4]", "toneFilters[21]",
                                               "toneFilters[22]", "toneFilters[23]" };

    for (const auto& f : filters)
    {
        const bool keeps = std::find (untouched.begin(), untouched.end(), f.name) != untouched.end();
        EXPECT_EQ (isConstructedFilter (*f.filter), ! keeps) << f.name;

        if (keeps)
        {
            EXPECT_EQ (f.filter->freq, 1000.0f) << f.name;
            EXPECT_EQ (f.filter->x1, 0.5f) << f.name;
        }
    }
}

// After resetFilter, a low-pass design with the reset values (440 Hz, 1.0, 44100 Hz) still returns
// each input exactly, so the pass-through coefficients survive that redesign.
TEST (SamplerVoice, ResetFilterPassesTheSignalEvenAfterARedesignWithTheResetValues)
{
    SamplerVoice v;
    auto& f = v.brightnessFilters[3];
    f.setHighShelf (3000.0f, 0.7f, 9.0f, 48000.0f);
    f.processSample (1.0f);

    v.resetFilter (f);
    f.setLowPass (440.0f, 1.0f, 44100.0f);

    for (float x : { 1.0f, -0.25f, 0.75f, 0.0f })
        EXPECT_EQ (f.processSample (x), x);
}

TEST (SamplerVoice, StopAllEnvelopesSilencesAllButFourEnvelopes)
{
    SamplerVoice v;
    auto envelopes = envelopesOf (v);

    MultiStageEnvelope::Parameters p;
    p.attack = 1.0f;
    p.release = 0.3f;

    // Every envelope gets the same parameters and the same 100 steps, so the front envelope's
    // level and attack rate stand for all of them.
    for (auto& e : envelopes)
    {
        e.envelope->setParameters (p);
        e.envelope->noteOn();

        for (int i = 0; i < 100; ++i)
            e.envelope->getNextSample();
    }

    const float runningLevel = envelopes.front().envelope->envelopeVal;
    const float attackRate = envelopes.front().envelope->attackRate;
    // Confirms the attack has moved off 0; otherwise kept and cleared envelopes would look alike.
    ASSERT_GT (runningLevel, 0.0f);

    v.stopAllEnvelopes();

    // These four keep their attack state and level through stopAllEnvelopes; every other envelope
    // drops to idle at 0, and for all of them the parameters and rates stay.
    const std::vector<std::string> kept { "partialEnvelopes[0]", "voiceEnvelope", "componentEnvelopes[7]",
                                          "sineEnvelopes[5]" };

    for (const auto& e : envelopes)
    {
        const bool keeps = std::find (kept.begin(), kept.end(), e.name) != kept.end();
        EXPECT_EQ (e.envelope->state, keeps ? (int) MultiStageEnvelope::attackState : (int) MultiStageEnvelope::idle) << e.name;
        EXPECT_EQ (e.envelope->envelopeVal, keeps ? runningLevel : 0.0f) << e.name;
        EXPECT_EQ (e.envelope->parameters.release, 0.3f) << e.name << ": parameters stay";
        EXPECT_EQ (e.envelope->attackRate, attackRate) << e.name << ": rates stay";
    }
}

//==============================================================================
TEST (SamplerVoice, StopWithoutTailFreesTheVoiceAtOnce)
{
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (44100.0);
    synth.addSound (new SamplerSound (guitarNoteMask(), 0.001, 0.02));
    auto* v = static_cast<SamplerVoice*> (synth.addVoice (new SamplerVoice()));
    // A default-built voice given to the note as its settings source.
    SamplerVoice settings;

    ASSERT_EQ (play (synth, &settings), v);
    ASSERT_TRUE (v->isVoiceActive());
    // Starts two envelopes, so their return to idle shows that stopNote clears them.
    v->componentEnvelopes[2].noteOn();
    v->partialEnvelopes[3].noteOn();

    // With these arguments the voice is freed within the call, with no release tail rendered.
    v->stopNote (0.0f, false, -1.0f);

    EXPECT_FALSE (v->isVoiceActive());
    EXPECT_EQ (v->getCurrentlyPlayingSound(), nullptr);
    EXPECT_EQ (v->componentEnvelopes[2].state, MultiStageEnvelope::idle);
    EXPECT_EQ (v->partialEnvelopes[3].state, MultiStageEnvelope::idle);
}

TEST (SamplerVoice, IdleVoiceIsFreedAboutAMillisecondLaterWithoutWriting)
{
    Synthesiser synth;
    synth.setCurrentPlaybackSampleRate (44100.0);
    synth.addSound (new SamplerSound (guitarNoteMask(), 0.001, 0.02));
    auto* v = static_cast<SamplerVoice*> (synth.addVoice (new SamplerVoice()));

    // Without a settings voice the note fails its checks: nothing starts the main envelope.
    ASSERT_EQ (play (synth, nullptr), v);
    ASSERT_TRUE (v->isVoiceActive());

    // A single marker sample at channel 0, index 10 shows whether rendering writes into the buffer
    // at all, by clearing or by adding.
    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    buffer.setSample (0, 10, 0.25f);

    // The count carries over between blocks: 45 samples counted, the 46th frees the voice.
    v->renderNextBlock (buffer, 0, 30);
    v->renderNextBlock (buffer, 30, 15);
    EXPECT_TRUE (v->isVoiceActive());
    EXPECT_EQ (v->msCounter, 45);

    // A zero-length range leaves the count at 45.
    v->renderNextBlock (buffer, 45, 0);
    EXPECT_TRUE (v->isVoiceActive()) << "an empty range counts nothing";

    // The 46th sample frees the voice.
    v->renderNextBlock (buffer, 45, 1);
    EXPECT_FALSE (v->isVoiceActive());
    EXPECT_EQ (v->getCurrentlyPlayingSound(), nullptr);

    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ (buffer.getSample (ch, i), (ch == 0 && i == 10) ? 0.25f : 0.0f);

    // Without a note the render returns at once.
    v->renderNextBlock (buffer, 0, 64);
    // The counter is not cleared when the voice is freed; it keeps its 45 because the render stops
    // before counting.
    EXPECT_EQ (v->msCounter, 45);
}
