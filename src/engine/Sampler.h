#pragma once

#include "engine/Glide.h"
#include "engine/MultiStageEnvelope.h"
#include "engine/Synthesiser.h"
#include "processor/BiquadFilter.h"
#include "processor/Wavetables.h"
#include "tone/DecayShelf.h"
#include "tone/FilterDesign.h"

#include <juce_audio_basics/juce_audio_basics.h>
#include <juce_core/juce_core.h>

#include <cmath>
#include <memory>

//==============================================================================
/**
    The instrument's only sound: a mask of the notes it answers, on every channel. It holds no
    audio data; the voices synthesise everything.
*/
class SamplerSound : public SynthesiserSound
{
public:
    SamplerSound (const juce::BigInteger& notes, double attackTimeSecs, double releaseTimeSecs);
    ~SamplerSound() override;

    /** True for a note whose bit is set in the mask (never for a negative note). */
    bool appliesToNote (int midiNoteNumber) override;
    bool appliesToChannel (int midiChannel) override;

    juce::String name;
    std::unique_ptr<juce::AudioBuffer<float>> data;
    juce::BigInteger midiNotes;
    int length = 0;
    int midiRootNote = 45;
    MultiStageEnvelope::Parameters params;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerSound)
};

//==============================================================================
/**
    One synthesised guitar note: a bank of sine partials, a band-limited wavetable layer,
    noise, saw and sine sources, their envelopes and filters, the note's identity and timing,
    and per-note random factors.

    The processor keeps one more instance that never plays, the settings voice: it carries the
    instrument's current playing settings, and every started voice reads them through its
    `audioP` pointer. Fields that matter only there are marked "settings voice".

    Every field is public: the tone model's set-ups and render stages and the processor work
    on them by name. The voice allocates nothing after construction.
*/
class SamplerVoice : public SynthesiserVoice
{
public:
    /** An empty voice: every envelope idle, every filter passing its input, both random
        sources seeded from the system. */
    SamplerVoice();
    ~SamplerVoice() override;

    //==============================================================================
    bool canPlaySound (SynthesiserSound*) override;

    void startNote (int midiNoteNumber, float velocity, SynthesiserSound* sound,
                    SynthesiserVoice* voice, int currentPitchWheelPosition,
                    float attackTime, float decayTime, float decayLevel, float releaseTime,
                    float startDelay, float spareTime, float autoStopTime, float fadeTime,
                    float startOffset, SynthesiserVoice* audioP, bool isUnisonPartner,
                    int stringNumber, int articulation, int noteOffset, int noteShape) override;

    void stopNote (float velocity, bool allowTailOff, float releaseTime) override;

    /** Pitch and controllers reach the voices through the settings voice, not through these. */
    void pitchWheelMoved (int) override {}
    void controllerMoved (int, int) override {}

    using SynthesiserVoice::renderNextBlock;
    void renderNextBlock (juce::AudioBuffer<float>& outputBuffer, int startSample, int numSamples) override;

    //==============================================================================
    /** White noise, uniform in [-1, 1). */
    double getNextNoiseSample();

    /** Naive saw in [-1, 1) that jumps at half the period. Wraps a phase above 2 pi (in single
        precision) and stores it back; the caller advances the phase. */
    double getSawSample (double& phase);

    /** Sine of the phase, with the same wrap as getSawSample. */
    double getSineSample (double& phase);

    /** Returns one filter to its constructed state: identity coefficients, default design
        cache, empty history. */
    void resetFilter (BiquadFilter& filter);

    /** Resets the voice's filter banks. toneFilters 4 (the comb of the harmonic-comb noise,
        which carries its state from note to note) and 21 to 23, and spareFilter, are left.
        The peak bank's design is given to its biquads again on the next sample. */
    void resetFilters();

    /** Resets every filter of the voice whose history is not finite, the ones that carry
        their state from note to note included. Run once per block. */
    void resetNonFiniteFilters() noexcept;

    /** Every envelope idle at level 0, parameters and rates untouched; partialEnvelopes[0],
        voiceEnvelope, componentEnvelopes[7] and sineEnvelopes[5] are left as they are. */
    void stopAllEnvelopes();

    /** Reseeds both random sources, so that a test can replay a voice's draws. */
    void setRandomSeeds (juce::int64 noiseSeed, juce::int64 humanizeSeed);

    /** Settings voice only: takes the shared tables of this rate (built once per rate for the
        whole process) and sets every partial gain to 1. */
    void buildWavetables (double sampleRate);

    /** Settings voice only: the tables every voice reads (null until built). */
    std::shared_ptr<const taliq::Wavetables> wavetables;

    //==============================================================================
    // Note start, release and rendering

    /** The attack window of a time in seconds, in samples since note start: shortened by the
        note's onset offset and scaled by its velocity, so softer notes have shorter windows. */
    double attackWindow (double seconds) const noexcept;

    /** Note start, step by step. */
    void drawHumanizeValues();
    void applyStrongLegatoLevel();
    void runToneModelSetups();
    void applyMainEnvelopeOverrides (float attackTime, float decayTime, float decayLevel, float releaseTime);
    void advanceEnvelopesBy (float seconds);
    void setVelocityLowPass (float noteOnVelocity);

    /** Rendering, one sample each; false when the voice has ended itself. The pitch factors
        are the pitch wheel's, the vibrato's and the unison bend's, as they reach this voice. */
    bool renderTonalSample (double bend, double vibrato, double unisonBend, double unisonWheel, double unisonVibrato);

    /** A tonal sample in its three steps. The sources step the main envelope (false, without
        ending the voice, once it has come to rest at 0), the glides, the partial sum into `tone`
        and the raw upper harmonics into `upper`; the tone model's peak bank and decay shelves
        filter the upper harmonics; the output step adds them and renders the rest into `out`
        (false when the voice has ended itself). */
    bool renderTonalSources (double bend, double vibrato, double unisonBend, double unisonWheel,
                             double unisonVibrato, float& upper);
    float filterUpperHarmonics (float upper);
    bool renderTonalOutput (float upper);

    /** The output step over a run of at most tonalRunLength samples: adds the filtered upper
        harmonics to the partial sums in `tones` (which it overwrites on the way) and renders
        each sample's output into `outs`, with `mainLevels` as each sample's main level. Returns
        the number of samples rendered: fewer than `count` when the note reached its time limit
        on the sample after them, and the caller must then end the voice. */
    int renderTonalOutputRun (float* tones, const float* upper, const float* mainLevels, float* outs, int count);

    /** addToOutput over a run of outputs, into samples `from` on. */
    void addRunToOutput (float* left, float* right, int from, const float* outs, int count, float gain) noexcept
    {
        if (right != nullptr)
        {
            for (int i = from; i < from + count; ++i)
            {
                left[i] += gain * outs[i - from];
                right[i] = left[i];
            }
        }
        else
        {
            const float monoGain = 0.5f * gain;

            for (int i = from; i < from + count; ++i)
                left[i] += monoGain * outs[i - from];
        }
    }

    struct PitchFactors;

    /** The sources' steps. First, for up to `length` samples from sampleCounter on: the main
        envelope's level into runMainLevel, the pitch factor with the glides into runPitch, and
        whether the sample refreshes the partial shaping into runShapingRefresh. It stops before
        a sample on which the main envelope has come to rest at 0 (mainEnvelopeEnded; that
        level is left in componentEnvLevel[3]) and after the first sample whose elapsed count
        passes timeLimit; returns the number of samples stepped. sampleCounter is left as it
        was. Then the sine partials of a run of samples added into their sums, and the fifth
        partial over those sums with the raw upper harmonics of the run. */
    int stepTonalPitchRun (const PitchFactors& factors, int length, double timeLimit, bool& mainEnvelopeEnded);
    void addPartialsRun (const double* pitch, const bool* refresh, float* sums, int count);
    void addFifthAndUpperRun (const double* pitch, const bool* refresh, float* sums, float* upper, int count);

    /** An envelope's next `count` levels through the shape of a tone table entry, refreshed on
        the samples that start a shaping period (on all of them when `allRefresh`) and held in
        `cache` in between. The levels come stepped already: only the first of them when
        `steady` (a sustaining or idle envelope, which keeps one level through the run). */
    void shapedLevelsRun (const float* levels, bool steady, int entry, float& cache, const bool* refresh, bool allRefresh,
                          float* shaped, int count) noexcept;

    /** True when sine partial k adds exactly 0 to every sample from now until its envelope is
        started again (which only a new note does): its envelope rests at level 0 and its held
        shaping gives 0. */
    bool partialIsSilentForGood (int k) const noexcept;

    /** The filters of the upper harmonics over a run of consecutive samples, in place. */
    void filterUpperHarmonicsRun (float* upper, int numSamples);

    struct PitchFactors
    {
        double bend = 1.0, vibrato = 1.0, unisonBend = 1.0, unisonWheel = 1.0, unisonVibrato = 1.0;
    };

    /** Renders a tonal note into numSamples samples from the pointers on (right may be null),
        exactly as renderTonalSample on each in turn would, a run of samples at a time: the
        sources of the run, its filters, its outputs. The automatic stop must not fall inside.
        False when the voice has ended. */
    bool renderTonalRun (float* left, float* right, int numSamples, float gain, const PitchFactors& pitch);

    /** Adds `out` to sample i of the output: every voice adds to channel 0 and copies the sum
        to channel 1, so both carry the same mono sum; a mono buffer gets half the level. */
    void addToOutput (float* left, float* right, int i, float gain) noexcept
    {
        if (right != nullptr)
        {
            left[i] += gain * out;
            right[i] = left[i];
        }
        else
        {
            left[i] += 0.5f * gain * out;
        }
    }
    bool renderSoundKindSample (double bend, double vibrato, double unisonBend, double unisonWheel, double unisonVibrato);

    /** Pick attack (kinds 0 and 10) and strum noise (kind 6). */
    bool renderPickAttackSample();
    bool renderStrumNoiseSample();

    /** Partner sines over a noise (kind 3), the electric strum partner's saw (kind 4), the
        release and chord-change noises (kinds 5 and 53), the stop noise (kind 52) and the noise
        mode's comb (kind 7). */
    bool renderPartnerSinesSample (double bend, double vibrato, double unisonBend, double unisonWheel, double unisonVibrato);
    bool renderSawPartnerSample();
    bool renderReleaseNoiseSample();
    bool renderStopNoiseSample();
    bool renderHarmonicCombSample();

    /** The release noise of the electric type and every chord-change noise: a noise through a
        250 Hz cut, a presence peak and a sweeping peak. */
    float sweptNoiseSample();

    /** The release noise of the acoustic and classical types: the body resonances and the
        string's fundamental ringing out under a noise. */
    float ringOutSample();

    /** One sample of body resonance 0 (source A) or 1 (source B) at the tuned pitch, times its
        envelope without shaping; advances the phase. */
    float readBodyResonance (int resonance);

    /** True when the main envelope has come to rest at exactly 0 on a decay level or the
        sustain (read after componentEnvLevel[3] has been taken). */
    bool mainEnvelopeHasDecayedToZero() const noexcept;

    /** Steps the main envelope into componentEnvLevel[3]; ends the voice and returns false once
        it has come to rest at exactly 0. */
    bool advanceMainEnvelope();

    /** Stops the voice without a tail, as the renderer does at the end of a note's life. */
    void endVoice();

    /** Reads a shared table at a phase that wraps at the voice's rate, then advances it. */
    float readTable (const float* table, double& phase, double step) const noexcept
    {
        return taliq::Wavetables::readAndAdvance (table, phase, step, getSampleRate());
    }

    //==============================================================================
    // Tone model: partial set-ups of the guitar types, release times and attack timing

    /** The note-on partial set-ups of the guitar types 2 to 5 (electric, acoustic finger,
        acoustic pick, classical): shape tables, accent gain and the envelopes that carry the
        note. Guitar type 1 never reaches a voice (the processor plays it as type 2). */
    void setupPartialsType2 (int string, int note, float velocity);
    void setupPartialsType3 (int string, int note, float velocity);
    void setupPartialsType4 (int string, int note, float velocity);
    void setupPartialsType5 (int string, int note, float velocity);
    void setupPartialsOfType (int guitarTypeOfTables, int string, int note, float velocity);

    /** Release times that shorten towards the high frets, from a base time in seconds; also
        turns a sustained note into a muted one. velocityGain is not used. */
    void setReleaseTimes (int string, int note, double velocityGain, float baseTime);

    /** The attack timing envelope of a sustained note of guitar types 1 and 2. */
    void setupAttackType1And2 (int string, int note, float velocity);


    //==============================================================================
    // Tone model: note-on set-ups of the articulations
    //
    // Each writes envelope blocks at the voice's rate and starts the envelopes it sets; the ones
    // that take a string and a note write nothing for a note outside the string's 25 semitones.
    // Envelope roles: componentEnvelopes[2] the main level (idle ends the voice), [5] the second
    // level factor, [9] and [10] the noise filter and noise sweep envelopes; sourceEnvelopes[0]
    // and [1] the two resonance sines; brightnessEnvelopes[0] the pick brightness;
    // shelfEnvelopes the articulation EQ; sineEnvelopes[0..4] the chop harmonics.

    /** Pick attack of the electric guitar: a burst held for velocity x (0.05 - fadeSeconds)
        that falls in 5 ms, faded in by the second level factor over 0.1 s. */
    void setupArticulation0Type1And2();

    /** Pick-onset envelope of the acoustic types: 0.1, down to 0.06 in 50 ms, to 0 in 5 ms. */
    void setupOnsetEnvelopeType3And4 (int string, int note, float velocity = 0.0f);

    /** Pick-onset envelope of the classical type: rises over (0.05 - fadeSeconds) x velocity,
        holds 2 ms and falls in 2 ms. */
    void setupOnsetEnvelopeType5 (float velocity);

    /** Brightness depth of sustained and muted notes: from 1 to 0 in 1.4 s (1.0 s classical). */
    void setupPickBrightness();

    /** Levels and curve shapes of the two resonance sines (entries 12 and 13) and their
        envelopes, acoustic types and classical type. */
    void setupSourceLevelsType3And4 (int string, int note);
    void setupSourceLevelsType5 (int string, int note);

    /** The bass buzz envelope of the classical type's open low strings. */
    void setupLowStringEnvelopeType5 (int string);

    /** Mute partner: short main and shape envelopes by string and fret, a neutral accent gain
        and the articulation EQ envelopes. */
    void setupArticulation1And2 (int string, int note);

    /** Chop: the mute settings with a short attack and a fall of 50 to 100 ms. */
    void setupArticulation3 (int string, int note);

    /** Strum partner: the chop settings; a strum partner starting 50 ms or more late holds
        its shape at 0.8 instead. */
    void setupArticulation4 (int string, int note);

    /** Chop harmonics: five ringing sines chosen by string and fret (frets 0 to 19), and a
        main envelope as long as the longest of them. */
    void setupArticulation1And3 (int string, int note);

    /** Release noise of the acoustic types and of the classical type. */
    void setupArticulation5Type3And4 (int string, int note);
    void setupArticulation5Type5 (int string, int note);

    /** Chord-change noise (every type) and release noise of the electric type. */
    void setupArticulation53 (int string, int note);

    /** Stop noise of the electric type, and of the acoustic and classical types. */
    void setupArticulation52Type1And2();
    void setupArticulation52Type3To5();

    /** Strum noise of a chord-mode pluck. */
    void setupArticulation6 (int string, int note);

    /** Noise mode: held for articulation7Duration, then gone in 20 ms. */
    void setupArticulation7();

    //==============================================================================
    // Tone model: render filters
    //
    // The renderer calls these once per sample on the paths of the voice's articulation and
    // guitar type. Each sets its biquads for the voice's rate (the setters skip unchanged
    // designs), runs the sample through them in a fixed order and returns the result. Where a
    // string and note are taken, a string outside 1 to 7 or a note outside the string's 25
    // semitones returns the sample unchanged and touches no filter and no envelope (the click
    // filters of the acoustic types check only the string). Frequencies that follow the
    // down-tuning read it from the settings voice.

    // Harmonic peak bank of guitar types 2 to 5 on the wavetable layer (toneFilters 26 to 49,
    // low-pass 52).
    float applyHarmonicPeaksType2 (float x, int string, int note);
    float applyHarmonicPeaksType3 (float x, int string, int note);
    float applyHarmonicPeaksType4 (float x, int string, int note);
    float applyHarmonicPeaksType5 (float x, int string, int note);

    // The peak bank's design depends only on these inputs, so it is worked out once per note
    // instead of at every sample, and given to the biquads once: configuredRate is the rate the
    // biquads were last set for with this design (0 before that, and after resetFilters, since
    // nothing else writes the bank's slots during a note).
    struct HarmonicPeakDesign
    {
        int guitarType = -1, string = -1, note = -1;
        double downTuningRatio = 0.0;
        FilterChainDesign chain;
        float configuredRate = 0.0f;
    };

    HarmonicPeakDesign harmonicPeakDesign;

    // The note's decay shelves without their gains (row null outside the tone model), worked
    // out once per note instead of at every refresh, and the gains of the last redesign with the
    // envelope levels they came from (a level that has not moved gives the same gains).
    struct DecayShelfLookup
    {
        int guitarType = -1, string = -1, note = -1;
        DecayShelfNote shelves;
        bool gainsKnown = false;
        float decayLevel = 0.0f, boostLevel = 0.0f;
        float gainDb[3] {};
    };

    DecayShelfLookup decayShelfLookup;

    // Decay shelves of guitar types 2 to 5 after the peak bank (decayShelfFilters 2 to 4).
    // Advance shelfDecayEnvelope and shelfBoostEnvelope on every call; redesign on refresh
    // samples only.
    float applyDecayShelfType2 (float x, int string, int note);
    float applyDecayShelfType3 (float x, int string, int note);
    float applyDecayShelfType4 (float x, int string, int note);
    float applyDecayShelfType5 (float x, int string, int note);

    // Pick attack of the electric type; the voice's articulation tells down- (0) from
    // up-stroke (10).
    float filterPickNoiseType1And2 (float x, int string, int note);

    // Strum noise of chord plucks, fixed chains.
    float filterPickNoiseType3And4 (float x);
    float filterPickNoiseType5 (float x);

    // Pick attack of the acoustic and classical types: the onset low-pass (attackFilters[0]),
    // then the click filters (attackFilters 1 to 6).
    float applyStringResonanceType3 (float x, int string, int note);
    float applyStringResonanceType4 (float x, int string, int note);
    float applyStringResonanceType5 (float x, int string, int note);
    float applyAttackLowPassType3 (float x, int string, int note);
    float applyAttackLowPassType4 (float x, int string, int note);
    float applyAttackFiltersType5 (float x, int string, int note);

    // Chopped note: resonance bank, then shelves that follow shelfEnvelopes.
    float applyArticulation3Peaks (float x, int string, int note);
    float applyArticulation3Shelf (float x, int string, int note);

    // Strum-partner saw body EQ (electric), and the envelope shelves of the muted tone and
    // the strum partner.
    float applyArticulation4EqType1And2 (float x, int string, int note);
    float applyArticulation2And4Eq (float x, int string, int note);

    // Body EQ of the release and chord-change noises.
    float applyArticulation6Eq (float x, int string, int note);

    // Release-noise peak banks of guitar types 3 and 4, and 5.
    float applyNoisePeaksType3And4 (float x, int string, int note);
    float applyNoisePeaksType5 (float x, int string, int note);

    // Noise-mode comb gliding onto the note over articulation7Duration. A note outside the voice's
    // string range, or a voice without a noise-mode duration, passes unchanged.
    float applyHarmonicComb (float x, int note);

    // Stop-noise EQs: electric (with the note's random peak offset), and the bodies of the
    // acoustic and classical types, whose low peaks rise with the level.
    float applyNoiseEqArticulation52 (float x);
    float applyNoiseBodyEqType3And4 (float x, float level);
    float applyNoiseBodyEqType5 (float x, float level);

    /** True on the samples where envelope-driven filters are redesigned: (int) sampleCounter
        is a multiple of (int) sample rate / updateRate (a period of at least one sample). */
    bool isFilterRefreshSample() const;

    //==============================================================================

    //==============================================================================
    // Settings pointer and settings record
    SamplerVoice* audioP = nullptr;
    double downTuningRatio = 1.0;        // settings voice: 2^(downTuning / 12)
    double fineTuningRatio = 1.0;        // settings voice: 2^(fineTuning / 1200)
    double pitchBendRatio = 1.0;         // settings voice: pitch-wheel factor outside a unison bend
    double vibratoRatio = 1.0;           // settings voice: upward vibrato factor
    double unisonBendRatio = 1.0;        // settings voice: automatic unison-bend factor
    double unisonWheelRatio = 1.0;       // settings voice: pitch-wheel factor during a unison bend
    double unisonVibratoRatio = 1.0;     // settings voice: downward-only vibrato during a unison bend
    double slideRatio = 1.0;             // settings voice: slide factor
    BiquadFilter spareFilter;
    float noteReleaseTime = 0.1f;        // settings voice: release the tone-model set-ups give
    float muteReleaseFactor = 0.1f;      // settings voice
    juce::int32 guitarType = 2;          // settings voice: 1 to 5
    bool isChordMode = false;            // settings voice

    //==============================================================================
    // Sine partial bank: index k = partial number 1 to partialCount; entry 0 never plays
    double partialPhase[50] = {};
    float partialSample[50] = {};
    MultiStageEnvelope partialEnvelopes[50];
    float partialEnvLevel[50] = {};
    float partialShapedLevel[50] = { 1.0f };
    juce::int32 partialCount = 10;
    float partialGains[50] = {};         // settings voice: gain of partial k
    double noteRatio = 1.0;              // sine table step of partial 1
    float partialLevel[15];              // 1 to 10 partials, 11 wavetable layer, 12 and 13 body
    juce::int32 partialPower[15];
    float partialDivisor[15];

    //==============================================================================
    // Band-limited wavetable layer, row wavetableIndex
    double upperTablePhase[8] = {};
    double upperTableCopyPhase[8][10] = {};
    float upperTableSample[8] = {};
    float upperTableCopySample[8][10] = {};
    MultiStageEnvelope upperTableEnvelope;
    MultiStageEnvelope shelfDecayEnvelope;
    MultiStageEnvelope shelfBoostEnvelope;
    MultiStageEnvelope spareToneEnvelope;
    float wavetableEnvLevel = 0.0f;
    float shelfDecayLevel = 0.0f;
    float shelfBoostLevel = 0.0f;
    float wavetableShapedLevel = 1.0f;
    BiquadFilter decayShelfFilters[8];
    double wavetableRatio = 1.0;
    juce::int32 wavetableIndex = 7;      // a row 0 to 4 once a note has started
    double fifthPhase = 0.0;

    //==============================================================================
    // Playing settings (settings voice)
    juce::int32 modWheelVibrato = 0;
    float bpm = 120.0f;
    float humanizerSound = 0.0f;
    float pickNoiseVolume = 0.0f;
    float pickingStrength = 1.0f;
    juce::int32 soundQuality = 10;
    float stringNoiseVol = 0.5f;
    float strummingNoiseVol = 1.0f;
    float resonanceVol = 1.0f;
    float brightness = 0.5f;

    //==============================================================================
    // Note state
    double elapsedSamples = 0.0;
    float velocityGain = 0.0f;
    MultiStageEnvelope voiceEnvelope;
    juce::int32 playedNote = 0;
    juce::int32 stringNumber = 7;
    float velocity = 1.0f;
    float noteVelocity = 1.0f;
    juce::int32 articulation = 0;
    bool wasStrumPartner = false;
    juce::int32 noteShape = 0;
    juce::int32 noteOffset = 0;
    bool isUnisonPartner = false;
    bool releasedAsMute = false;
    juce::int32 startDelaySamples = 0;
    juce::int32 delayCounter = 0;
    juce::int32 autoStopSamples = 0;
    juce::int32 autoStopCounter = 0;
    juce::int32 msSamples = 44;          // idle samples before an idle voice is freed
    juce::int32 msCounter = 0;
    juce::int32 fret = 0;

    //==============================================================================
    // Per-sample scratch, cleared at the start of every rendered sample
    float out = 0.0f;
    float kindValues[3] = {};
    float tone = 0.0f;
    float layerValues[10] = {};

    // Per-run scratch of renderTonalRun: partial sums, upper harmonics, main levels, pitch factors
    // and shaping refreshes. A longer run spreads each filter series' filling and emptying over
    // more samples; the run's scratch on the stack (about 16 kB at 256) is what bounds it.
    static constexpr int tonalRunLength = 256;
    float runTone[tonalRunLength] = {};
    float runUpper[tonalRunLength] = {};
    float runMainLevel[tonalRunLength] = {};
    double runPitch[tonalRunLength] = {};
    bool runShapingRefresh[tonalRunLength] = {};

    float articulation7Duration = 0.0f;
    float sourceSample[2] = {};
    MultiStageEnvelope sourceEnvelopes[3];
    float sourceEnvLevel[2] = {};
    float sourceGain[2] = { 1.0f, 1.0f };
    BiquadFilter spareFilters[10];
    double sourceRatioA = 1.0;
    double sourceRatioB = 1.0;
    double sourcePhaseA = 0.0;
    double sourcePhaseB = 0.0;
    MultiStageEnvelope onsetEnvelope;
    float onsetEnvLevel = 0.0f;
    BiquadFilter attackFilters[10];
    double fundamentalSinePhase = 0.0;
    MultiStageEnvelope brightnessEnvelopes[2];
    float brightnessEnvLevel[2] = {};
    BiquadFilter brightnessFilters[4];
    MultiStageEnvelope componentEnvelopes[23];   // [2] is the main envelope: idle frees the voice
    BiquadFilter toneFilters[66];
    float componentEnvLevel[24];
    MultiStageEnvelope lowStringEnvelope;
    float lowStringEnvLevel = 0.0f;
    BiquadFilter noiseFilters[6];
    MultiStageEnvelope attackEnvelope;
    MultiStageEnvelope shelfEnvelopes[5];
    float shelfEnvLevel[5] = {};
    MultiStageEnvelope sineEnvelopes[6];
    float sineEnvLevel[5] = {};
    float sineLevel[5] = {};

    //==============================================================================
    // Constants, random sources and humanize values
    juce::int32 updateRate = 2000;       // filter redesigns per second
    double halfPi = juce::MathConstants<double>::halfPi;
    double pi = juce::MathConstants<double>::pi;
    double twoPi = juce::MathConstants<double>::twoPi;
    juce::Random noiseRandom;
    juce::Random humanizeRandom;
    float humanizeTiming = 1.0f;
    float humanizeOffset = 1.0f;
    float humanizeAttack = 1.0f;
    float humanizeStep = 0.0f;
    double humanizePitchRatio = 1.0;
    double lastPitchRatio = 1.0;         // settings voice: written by the rendering voices
    float humanizeFactor[6];
    juce::int32 humanizeCents = 0;
    double piCopy = juce::MathConstants<double>::pi;
    double sawPhase = 0.0;
    double sawIncrement = 0.0;
    double sinePhase[10] = {};           // pairs per partner sine: [2i] phase, [2i + 1] step
    float sineRatio[5] = {};
    float fadeSamples = 0.0f;
    float fadeSeconds = 0.0f;
    float sampleCounter = 0.0f;
    double glideRatio = 0.0;
    taliq::GlideRamp pickGlide;          // the short glide of the tonal kinds, and the saw partner's
    taliq::GlideRamp stringGlide;        // the long glide of the tonal kinds
    double lastGlideRatio = 0.0;         // settings voice: written by the rendering voices
    double driftRatio = 1.0;             // settings voice

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SamplerVoice)
};
