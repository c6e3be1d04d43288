/*
 * Starts a note on a sampler voice. It stores the note's identity, rejects notes that fail a set
 * of range checks, and then fills in the pitch ratios, the wavetable row and the humanize draws.
 * It clears every phase and counter, and scales hard legato notes. It then runs the set-up chosen
 * by guitar type and articulation, restarts the main envelope with any overrides, and moves the
 * envelopes forward for a part-way start. The helpers read the settings voice `audioP`, so they
 * may only run after the checks have confirmed it exists.
 */
#include "engine/Sampler.h"
#include "tone/FretCurves.h"

#include <cmath>

namespace
{
using taliq::tone::openNoteOfString;

// Row of the upper-harmonic tables and partial count by the sounding note.
struct WavetableRow
{
    int index;
    int rootNote;
    int partialCount;
};

// Bands of 12 semitones. For example, note 60 falls in row 2 with root 57 and 8 partials, which
// gives a wavetableRatio of 2^((60−57−12)/12) ≈ 0.595.
WavetableRow wavetableRowFor (int playedNote) noexcept
{
    // Every note below 57 shares row 0, including the notes below its root of 33.
    if (playedNote < 57) return { 0, 33, 10 };
    if (playedNote < 69) return { 1, 45, 10 };
    if (playedNote < 81) return { 2, 57, 8 };
    if (playedNote < 93) return { 3, 69, 8 };
    return { 4, 81, 8 };
}

// Filter redesigns per second per unit of sound quality: the higher strings change faster.
int updateRateFactor (int string, int fret) noexcept
{
    // String 1 has the largest factor. String 5 doubles above fret 12, and string 6 or any other
    // number gets 20. A negative fret on string 5 counts as fret 12 or lower.
    switch (string)
    {
        case 1: return 120;
        case 2: return 80;
        case 3: return 60;
        case 4: return 40;
        case 5: return fret <= 12 ? 20 : 40;
        default: return 20;
    }
}

// A note the voice can play: a sounding note from two semitones below the open string (the
// open string itself for the release noise) to 24 semitones above it, a velocity of 0 to 2, a
// start offset of 0 to 5 s, a settings voice to read from, and a voice that has been given a
// sample rate (every envelope and filter time is divided by it). Every check runs, as they all
// would be reported together; the voice reports nothing, so no text is built for them.
bool passesNoteChecks (int playedNote, float velocity, bool voiceIsSampler, float startOffset,
                       int string, int noteOffset, bool hasSettingsVoice, int articulation,
                       double sampleRate) noexcept
{
    bool ok = true;

    if (taliq::tone::isValidString (string))
    {
        const int open = openNoteOfString (string);
        // For an open note of 40, the allowed range is 38 to 64, or 40 to 64 when the articulation
        // is 5.
        const int lowest = articulation == 5 ? open : open - 2;

        if (playedNote < lowest || playedNote > open + 24)
            ok = false;
    }
    else
    {
        ok = false;
    }

    if (velocity < 0.0f || velocity > 2.0f)   ok = false;
    if (! voiceIsSampler)                      ok = false;
    if (startOffset < 0.0f || startOffset > 5.0f) ok = false;
    // Only an upper bound is set, so any negative note offset passes.
    if (noteOffset > 12)                       ok = false;
    if (! hasSettingsVoice)                    ok = false;
    // Written as a negated comparison so that a NaN rate also fails.
    if (! (sampleRate > 0.0))                  ok = false;

    return ok;
}

int drawInRange (juce::Random& random, int a, int b) noexcept
{
    // Taking the min and max makes the argument order irrelevant. JUCE excludes the range's end,
    // so the draw lies in [min, max).
    return random.nextInt (juce::Range<int> (juce::jmin (a, b), juce::jmax (a, b)));
}
} // namespace

//==============================================================================
void SamplerVoice::startNote (int midiNoteNumber, float newVelocity, SynthesiserSound* sound,
                              SynthesiserVoice* voice, int /*currentPitchWheelPosition*/,
                              float attackTime, float decayTime, float decayLevel, float releaseTime,
                              float startDelay, float /*spareTime*/, float autoStopTime, float fadeTime,
                              float startOffset, SynthesiserVoice* settings, bool newIsUnisonPartner,
                              int newStringNumber, int newArticulation, int newNoteOffset, int newNoteShape)
{
    // A sound of any other type returns before any member is touched.
    if (dynamic_cast<SamplerSound*> (sound) == nullptr)
        return;

    // Identity, stored before any check.
    audioP = dynamic_cast<SamplerVoice*> (settings);
    // These fields are updated even when the checks below reject the note.
    stringNumber = newStringNumber;
    playedNote = midiNoteNumber + newNoteOffset;
    velocity = newVelocity;
    // `noteVelocity` keeps the incoming value, while `velocity` may be lowered by
    // applyStrongLegatoLevel.
    noteVelocity = newVelocity;
    articulation = newArticulation;
    wasStrumPartner = false;

    // The acoustic and classical guitars play the strum partner as a muted note.
    if (audioP != nullptr && audioP->guitarType >= 3 && audioP->guitarType <= 5 && articulation == 4)
    {
        // The conversion happens before the checks, so the checks, the set-ups and the low-pass
        // all see articulation 2.
        articulation = 2;
        wasStrumPartner = true;
    }

    noteOffset = newNoteOffset;
    noteShape = newNoteShape;

    // A rejected note returns here and leaves the phases, envelopes and filters as the previous
    // note left them.
    if (! passesNoteChecks (playedNote, velocity, dynamic_cast<SamplerVoice*> (voice) != nullptr, startOffset,
                            stringNumber, noteOffset, audioP != nullptr, articulation, getSampleRate()))
        return;

    // Wavetable row, partial count and pitch steps.
    noteRatio = std::pow (2.0, (playedNote - 45) / 12.0);
    // `noteRatio` is relative to note 45, so note 57 gives 2.0.
    const auto row = wavetableRowFor (playedNote);
    wavetableIndex = row.index;
    partialCount = row.partialCount;
    wavetableRatio = std::pow (2.0, (playedNote - row.rootNote - 12) / 12.0);

    // String values.
    fret = playedNote - openNoteOfString (stringNumber);
    // These ratios are fixed at 10 and 20 semitones, about 1.782 and 3.175, whatever the note.
    sourceRatioA = std::pow (2.0, 10.0 / 12.0);
    sourceRatioB = std::pow (2.0, 20.0 / 12.0);
    updateRate = audioP->soundQuality * updateRateFactor (stringNumber, fret);

    // Each draw advances `humanizeRandom`, so reordering the draws changes every later value.
    drawHumanizeValues();

    // Timing and counters.
    const double rate = getSampleRate();
    // A negative delay clamps to zero samples.
    startDelaySamples = juce::jmax (0, static_cast<int> (startDelay * rate));
    delayCounter = 0;
    isUnisonPartner = newIsUnisonPartner;
    releasedAsMute = false;
    autoStopSamples = static_cast<int> (autoStopTime * rate);
    autoStopCounter = 0;
    elapsedSamples = 0.0;
    fadeSamples = fadeTime > 0.0f ? static_cast<float> (fadeTime * rate) : 0.0f;
    fadeSeconds = fadeTime > 0.0f ? fadeTime : 0.0f;
    sampleCounter = 0.0f;
    fifthPhase = 0.0;

    // The loop runs up to partialCount inclusive, so partialCount + 1 entries are reset, index 0
    // included. With 10 partials, that is 11 entries.
    for (int k = 0; k <= partialCount; ++k)
        partialPhase[k] = 0.0;

    std::fill (std::begin (upperTablePhase), std::end (upperTablePhase), 0.0);

    for (auto& copies : upperTableCopyPhase)
        std::fill (std::begin (copies), std::end (copies), 0.0);

    sourcePhaseA = 0.0;
    sourcePhaseB = 0.0;
    fundamentalSinePhase = 0.0;
    // Samples per millisecond: 48 at 48 kHz.
    msSamples = static_cast<int> (rate * 0.001);
    msCounter = 0;
    sawPhase = 0.0;
    sawIncrement = 0.0;
    std::fill (std::begin (sinePhase), std::end (sinePhase), 0.0);
    velocityGain = velocity;

    // This can replace the `velocityGain` set just above, and can lower `velocity` to 110/127.
    applyStrongLegatoLevel();

    const int open = openNoteOfString (stringNumber);

    // The two notes below the open string pass the checks but get no tone-model set-up.
    if (playedNote >= open && playedNote <= open + 24)
        runToneModelSetups();

    // The overrides run after the set-ups, so an explicit time replaces the set-up's value.
    applyMainEnvelopeOverrides (attackTime, decayTime, decayLevel, releaseTime);

    const int type = audioP->guitarType;

    // Only articulations 1, 2 and 6 with a positive offset on guitar types 1 to 5 start part-way.
    if ((articulation == 1 || articulation == 2 || articulation == 6) && startOffset > 0.0f && type >= 1 && type <= 5)
        advanceEnvelopesBy (startOffset);

    resetFilters();
    // The low-pass uses the raw note-on velocity, not the legato-adjusted one.
    setVelocityLowPass (newVelocity);
}

//==============================================================================
void SamplerVoice::drawHumanizeValues()
{
    auto& random = humanizeRandom;
    const float h = audioP->humanizerSound;

    // With h = 0, `humanizeTiming` lies in [0.7, 1.0), and a larger h lowers the floor by 0.01 per
    // unit.
    const int timingLow = static_cast<int> (700.0f - 10.0f * h);
    humanizeTiming = static_cast<float> (drawInRange (random, timingLow, 1000)) / 1000.0f;

    // The division is an integer one: h = 1 gives 50 / 3 = 16, a draw in [−16, 16). A range of 0
    // skips the draw and yields 0.
    const int offsetRange = static_cast<int> (50.0f * h) / 3;
    humanizeOffset = offsetRange != 0 ? static_cast<float> (drawInRange (random, -offsetRange, offsetRange)) : 0.0f;

    const float t = 1000.0f * humanizeTiming;
    // For example, t = 850 with h = 0 draws from [750, 1350) and gives 0.75 to 1.349.
    humanizeAttack = static_cast<float> (drawInRange (random, static_cast<int> (t - 100.0f - 5.0f * h),
                                                              static_cast<int> (t + 500.0f + 5.0f * h)))
                     / 1000.0f;

    // The +1 makes the top value reachable: with h = 0, the step is 0 to 5.
    humanizeStep = static_cast<float> (random.nextInt (static_cast<int> (h / 3.0f + 5.0f) + 1));

    // With h below 3 this is nextInt(1), so cents is 0 and the ratio is 1.
    const int cents = random.nextInt (static_cast<int> (h / 3.0f + 1.0f));
    humanizePitchRatio = std::pow (2.0, cents / 1200.0);

    // With h = 0, the bounds are 943 and 1414, so factors 0 and 1 lie between about 0.943 and
    // 1.413.
    const int sweepLow = static_cast<int> (1000.0 * std::pow (2.0, (-100.0 - 40.0 * h) / 1200.0));
    const int sweepHigh = static_cast<int> (1000.0 * std::pow (2.0, (40.0 * h + 600.0) / 1200.0));
    humanizeFactor[0] = static_cast<float> (drawInRange (random, sweepLow, sweepHigh)) / 1000.0f;
    humanizeFactor[1] = static_cast<float> (drawInRange (random, sweepLow, sweepHigh)) / 1000.0f;

    // Factors 2 and 3 lie in [0.65, 1.1), factor 4 in [0.8, 1.3) and factor 5 in [0.7, 1.2).
    humanizeFactor[2] = static_cast<float> (650 + random.nextInt (450)) / 1000.0f;
    humanizeFactor[3] = static_cast<float> (650 + random.nextInt (450)) / 1000.0f;
    humanizeFactor[4] = static_cast<float> (800 + random.nextInt (500)) / 1000.0f;
    humanizeFactor[5] = static_cast<float> (700 + random.nextInt (500)) / 1000.0f;

    // Draws −50 to 49 cents.
    humanizeCents = static_cast<int> (random.nextInt (100) - 50.0);
}

void SamplerVoice::applyStrongLegatoLevel()
{
    const int type = audioP->guitarType;

    // This only applies to guitar types 1 or 2 with note shape 1, a velocity of at least 111/127
    // and a fret of 19 or lower. Other articulations also pass through unchanged.
    if ((type != 1 && type != 2) || noteShape != 1 || velocity < 111.0f / 127.0f || fret > 19)
        return;

    const float v = velocity * 127.0f;
    const float alongNeck = static_cast<float> (fret) / 24.0f;

    if (articulation == 1)
    {
        // A hard legato note is played softer, fading out completely at full velocity.
        const auto a = static_cast<float> (static_cast<int> (60.0f - alongNeck * 45.0f));
        // At fret 0, a = 60, so v = 111 gives 60 × (16/17) / 127 ≈ 0.445. At fret 12, a falls to
        // 37.
        velocityGain = a * (1.0f - (v - 110.0f) / 17.0f) / 127.0f;
        // Clamping leaves the level in `velocityGain`, while later velocity-driven set-ups see
        // 110.
        velocity = 110.0f / 127.0f;
    }
    else if (articulation == 3)
    {
        // The gain rises linearly from k/127 at v = 110 to 1.0 at v = 127. At fret 0 (k = 30), v =
        // 111 gives about 0.281.
        const auto k = static_cast<float> (static_cast<int> (alongNeck * 70.0f + 30.0f));
        velocityGain = ((127.0f - k) / 17.0f * (v - 110.0f) + k) / 127.0f;
        velocity = 110.0f / 127.0f;
    }
}

void SamplerVoice::runToneModelSetups()
{
    const int type = audioP->guitarType;
    const int s = stringNumber;
    const int n = playedNote;
    const float v = noteVelocity;

    // Guitar types outside 1 to 5 get no set-up, not even the articulation 7 duration.
    if (type < 1 || type > 5)
        return;

    // This is eight beats at the tempo, shortened by up to 87.5% by the mod wheel: 120 bpm gives 4
    // s with the wheel at 0 and 0.5 s at 127.
    if (articulation == 7)
        articulation7Duration = static_cast<float> ((1.0f - static_cast<float> (audioP->modWheelVibrato) / 127.0f * 0.875f)
                                                    * (60.0 / static_cast<double> (audioP->bpm) * 4.0 * 2.0));

    // The electric set-up serves guitar types 1 and 2: the processor plays type 1 as type 2
    // before any voice starts, so type 1 has no partial set-up of its own here.
    auto partials = [this, type, s, n, v]
    {
        switch (type)
        {
            case 2: setupPartialsType2 (s, n, v); break;
            case 3: setupPartialsType3 (s, n, v); break;
            case 4: setupPartialsType4 (s, n, v); break;
            case 5: setupPartialsType5 (s, n, v); break;
            default: break;
        }
    };

    // Type 1 counts as electric, since lower types have already returned.
    const bool electric = type <= 2;
    const bool acoustic = type == 3 || type == 4;

    // What sustained and muted notes set up after their partials: the onset, body resonances and
    // low-string buzz of the acoustic and classical guitars, and the pick brightness of all.
    auto bodyAndBrightness = [this, electric, acoustic, s, n]
    {
        if (acoustic)
        {
            setupOnsetEnvelopeType3And4 (s, n);
            setupSourceLevelsType3And4 (s, n);
        }
        else if (! electric)
        {
            // Reached only for type 5.
            setupOnsetEnvelopeType5 (noteVelocity);
            setupSourceLevelsType5 (s, n);
        }

        setupPickBrightness();

        if (! electric && ! acoustic)
            setupLowStringEnvelopeType5 (stringNumber);
    };

    // The order within each case follows the shown calls. Partials come before the body set-up, so
    // the body set-ups run after the partial ones.
    switch (articulation)
    {
        case 0:
        case 10:
            if (electric)
            {
                // Electric open notes (articulations 0 and 10) skip the partial set-up.
                setupArticulation0Type1And2();
            }
            else if (acoustic)
            {
                partials();
                setupOnsetEnvelopeType3And4 (s, n);
            }
            else
            {
                partials();
                setupOnsetEnvelopeType5 (noteVelocity);
            }
            break;

        case 1:
            setupArticulation1And2 (s, n);
            setupArticulation1And3 (s, n);
            partials();

            // Only the electric types add the attack set-up on top of the shared ones.
            if (electric)
                setupAttackType1And2 (s, n, v);

            bodyAndBrightness();
            break;

        case 2:
            partials();
            setupArticulation1And2 (s, n);

            bodyAndBrightness();
            break;

        case 3:
            // Articulation 3 sets up neither partials nor body and brightness.
            setupArticulation3 (s, n);
            setupArticulation1And3 (s, n);
            break;

        case 4:
            // Reaches here on the electric types only; the others play it as a muted note.
            if (electric)
                setupArticulation4 (s, n);
            break;

        case 5:
            if (electric)
            {
                // Electric articulation 5 shares the articulation 53 set-up.
                setupArticulation53 (s, n);
            }
            else if (acoustic)
            {
                setupSourceLevelsType3And4 (s, n);
                setupArticulation5Type3And4 (s, n);
            }
            else
            {
                setupSourceLevelsType5 (s, n);
                setupArticulation5Type5 (s, n);
            }
            break;

        case 53:
            setupArticulation53 (s, n);
            break;

        case 6:
            setupArticulation6 (s, n);
            break;

        case 7:
            setupArticulation7();
            break;

        case 52:
            if (electric)
            {
                setupArticulation52Type1And2();
            }
            else if (acoustic)
            {
                setupSourceLevelsType3And4 (s, n);
                // Types 3 to 5 share one articulation 52 set-up after their own source levels.
                setupArticulation52Type3To5();
            }
            else
            {
                setupSourceLevelsType5 (s, n);
                setupArticulation52Type3To5();
            }
            break;

        default:
            // Unlisted articulations set nothing up beyond the articulation 7 duration check.
            break;
    }
}

void SamplerVoice::applyMainEnvelopeOverrides (float attackTime, float decayTime, float decayLevel, float releaseTime)
{
    // Component envelope 2 is the one these overrides target and restart.
    auto& main = componentEnvelopes[2];
    auto p = main.parameters;

    // A negative or NaN override keeps the set-up's value.
    if (attackTime >= 0.0f)  p.attack = attackTime;
    if (decayTime >= 0.0f)   p.decay1 = decayTime;
    if (decayLevel >= 0.0f)  p.level1 = decayLevel;
    if (releaseTime >= 0.0f) p.release = releaseTime;

    main.sampleRate = getSampleRate();
    main.setParameters (p);
    // Resetting the level and state before noteOn makes the attack start from zero, not from where
    // the previous note left it.
    main.envelopeVal = 0.0f;
    main.state = MultiStageEnvelope::idle;
    main.noteOn();
}

void SamplerVoice::advanceEnvelopesBy (float seconds)
{
    // The rate is truncated to whole samples per second.
    const int rate = static_cast<int> (getSampleRate());

    // Only component envelopes 3, 4, 5 and 9 to 14 move forward. The main envelope (2), just
    // restarted, starts from its beginning.
    componentEnvelopes[5].advanceTime (seconds, rate);

    for (int i = 9; i <= 14; ++i)
        componentEnvelopes[i].advanceTime (seconds, rate);

    componentEnvelopes[4].advanceTime (seconds, rate);

    // Partial envelope 0 is not advanced.
    for (int k = 1; k <= partialCount; ++k)
        partialEnvelopes[k].advanceTime (seconds, rate);

    upperTableEnvelope.advanceTime (seconds, rate);
    shelfDecayEnvelope.advanceTime (seconds, rate);
    shelfBoostEnvelope.advanceTime (seconds, rate);
    spareToneEnvelope.advanceTime (seconds, rate);
    attackEnvelope.advanceTime (seconds, rate);

    for (auto& e : sourceEnvelopes)
        e.advanceTime (seconds, rate);

    onsetEnvelope.advanceTime (seconds, rate);

    // The pick brightness is always well into its course when a note starts part-way.
    brightnessEnvelopes[0].advanceTime (1.4f, rate);
    brightnessEnvelopes[1].advanceTime (1.0f, rate);

    componentEnvelopes[3].advanceTime (seconds, rate);
}

void SamplerVoice::setVelocityLowPass (float noteOnVelocity)
{
    float floor = 0.0f;

    // This uses the member articulation, so a strum partner converted to 2 gets the 1200 Hz floor.
    switch (articulation)
    {
        case 1:  floor = 800.0f; break;
        case 2:  floor = 1200.0f; break;
        case 5:
        case 52: floor = 300.0f; break;
        case 53: floor = 0.0f; break;   // no floor of its own: the line starts at 0 Hz
        // Other articulations leave `brightnessFilters[3]` as resetFilters set it.
        default: return;
    }

    const float v = noteOnVelocity * 127.0f;
    // Up to v = 100, the cutoff runs linearly from the floor at v = 1 to 6000 Hz. Above that, it
    // reaches 20000 Hz at v = 127. For example, articulation 2 at v = 50 gives 1200 + 49/99 × 4800
    // ≈ 3576 Hz.
    const float cutoff = (v > 100.0f && v <= 127.0f) ? 6000.0f + (v - 100.0f) / 27.0f * 14000.0f
                                                     : floor + (v - 1.0f) / 99.0f * (6000.0f - floor);

    brightnessFilters[3].setLowPass (cutoff, 0.7f, static_cast<float> (getSampleRate()));
}
