#include "processor/PluginProcessor.h"
#include "TestSupport.h"
#include "SignalAnalysis.h"
#include "VoiceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

using taliq::test::NoteArgs;
using taliq::test::StandaloneVoice;
using taliq::tone::openNoteOfString;
using taliq::test::estimateFundamental;
using taliq::test::pitchRuleHz;
using taliq::test::rms;

namespace
{
//==============================================================================
class ProcessorRenderTest : public ::testing::Test
{
protected:
    static constexpr double rate = 48000.0;
    static constexpr int blockSize = 512;

    taliq::test::ScopedTempHome home;
    TaliqAudioProcessor processor;

    // A sustained electric note on one string, started as the performance logic starts one,
    // rendered through the processor; returns channel 0.
    std::vector<float> playSustainedNote (int string, int note, float velocity, double seconds)
    {
        processor.guitarType = 2;
        processor.stringSynths[2][string].noteOn (1, note, velocity, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f,
                                                  0.0f, 0.0f, &processor.settingsVoice, false, string, 1, 0, 1);

        std::vector<float> out;
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;

        for (int done = 0; done < (int) (seconds * rate); done += blockSize)
        {
            processor.processBlock (buffer, midi);
            out.insert (out.end(), buffer.getReadPointer (0), buffer.getReadPointer (0) + blockSize);
        }

        return out;
    }
};

// Every string at its open fret and at fret 12 sounds an octave below the MIDI pitch of its
// note, once the pick and string glides have settled (the longest lasts 2 s).
TEST_F (ProcessorRenderTest, SustainedNotesSoundAtThePitchRule)
{
    processor.prepareToPlay (rate, blockSize);

    // The start-up load's requests (the notes-off of its voice rebuild) are carried out by the
    // first block, before any note of this test starts.
    juce::AudioBuffer<float> first (2, blockSize);
    juce::MidiBuffer none;
    processor.processBlock (first, none);

    for (int string = 1; string <= 7; ++string)
    {
        for (int fret : { 0, 12 })
        {
            const int note = openNoteOfString (string) + fret;
            const auto signal = playSustainedNote (string, note, 0.8f, 3.2);
            const std::vector<float> settled (signal.begin() + (int) (2.1 * rate), signal.begin() + (int) (3.1 * rate));

            const double expected = pitchRuleHz (note);
            const double measured = estimateFundamental (settled, rate, 40.0);

            SCOPED_TRACE ("string " + std::to_string (string) + ", note " + std::to_string (note));
            EXPECT_TRUE (std::all_of (signal.begin(), signal.end(), [] (float x) { return std::isfinite (x); }));
            EXPECT_GT (rms (settled), 1.0e-3);
            EXPECT_NEAR (measured / expected, 1.0, 0.002) << measured << " Hz against " << expected << " Hz";

            // Stop the note before the next one.
            processor.stringSynths[2][string].allNotesOff (0, false);
        }
    }
}

TEST_F (ProcessorRenderTest, ABlockBeforePrepareIsSilent)
{
    // No tables and no voices yet: a note cannot start and the block stays silent.
    processor.stringSynths[2][1].noteOn (1, 76, 0.8f, -1.0f, -1.0f, -1.0f, -1.0f, 0.0f, 0.0f, -1.0f,
                                         0.0f, 0.0f, &processor.settingsVoice, false, 1, 1, 0, 1);
    juce::AudioBuffer<float> buffer (2, blockSize);
    buffer.setSample (0, 3, 0.5f);
    juce::MidiBuffer midi;
    processor.processBlock (buffer, midi);
    EXPECT_EQ (buffer.getMagnitude (0, blockSize), 0.0f);
}
} // namespace

namespace
{
//==============================================================================
// One voice rendered on its own.

NoteArgs sustainedNote (int string = 5, int fret = 3, int articulation = 1)
{
    NoteArgs a;
    a.string = string;
    a.fret = fret;
    a.articulation = articulation;
    return a;
}

TEST (VoiceRender, EmptyBlockTouchesNothing)
{
    StandaloneVoice v;
    v.start (sustainedNote());
    juce::AudioBuffer<float> buffer (2, 16);
    buffer.clear();
    const float mainLevel = v.voice->componentEnvelopes[2].envelopeVal;
    const float partialLevel = v.voice->partialEnvelopes[1].envelopeVal;

    v.render (buffer, 0, 0);
    EXPECT_EQ (v.voice->elapsedSamples, 0.0);
    EXPECT_EQ (v.voice->sampleCounter, 0.0f);
    EXPECT_EQ (v.voice->componentEnvelopes[2].envelopeVal, mainLevel);
    EXPECT_EQ (v.voice->partialEnvelopes[1].envelopeVal, partialLevel);

    // An idle voice does not count its idle samples either.
    v.voice->componentEnvelopes[2].state = MultiStageEnvelope::idle;
    v.render (buffer, 0, 0);
    EXPECT_EQ (v.voice->msCounter, 0);
    EXPECT_TRUE (v.voice->isVoiceActive());
}

TEST (VoiceRender, ChannelRule)
{
    constexpr int n = 6000;
    StandaloneVoice stereo, mono, wide;

    for (auto* v : { &stereo, &mono, &wide })
        v->start (sustainedNote());

    juce::AudioBuffer<float> stereoBuffer (2, n), monoBuffer (1, n), wideBuffer (3, n);
    stereoBuffer.clear();
    monoBuffer.clear();
    stereoBuffer.applyGain (0.0f);

    for (int i = 0; i < n; ++i)
    {
        stereoBuffer.setSample (1, i, 0.3f);    // replaced, not added to
        wideBuffer.setSample (0, i, 0.1f);      // added to
        wideBuffer.setSample (1, i, -0.2f);
        wideBuffer.setSample (2, i, 0.25f);     // never touched
    }

    stereo.render (stereoBuffer, 0, n);
    mono.render (monoBuffer, 0, n);
    wide.render (wideBuffer, 0, n);

    ASSERT_GT (stereoBuffer.getMagnitude (0, 0, n), 0.0f);

    for (int i = 0; i < n; ++i)
    {
        ASSERT_EQ (stereoBuffer.getSample (1, i), stereoBuffer.getSample (0, i)) << i;
        ASSERT_EQ (monoBuffer.getSample (0, i), 0.5f * stereoBuffer.getSample (0, i)) << i;
        ASSERT_EQ (wideBuffer.getSample (0, i), 0.1f + stereoBuffer.getSample (0, i)) << i;
        ASSERT_EQ (wideBuffer.getSample (1, i), wideBuffer.getSample (0, i)) << i;
        ASSERT_EQ (wideBuffer.getSample (2, i), 0.25f) << i;
    }
}

TEST (VoiceRender, StartDelayLeavesTheBufferAndHoldsTheCounters)
{
    StandaloneVoice v;
    v.start ([] { auto a = sustainedNote(); a.startDelay = 0.25f; return a; }());   // 12000 samples
    juce::AudioBuffer<float> buffer (2, 8000);

    for (int block = 0; block < 2; ++block)
    {
        buffer.clear();
        buffer.setSample (0, 7999, 0.5f);
        v.render (buffer, 0, block == 0 ? 8000 : 4000);

        EXPECT_EQ (buffer.getSample (0, 7999), 0.5f);
        EXPECT_EQ (buffer.getMagnitude (0, 0, 7999), 0.0f);
        EXPECT_EQ (v.voice->elapsedSamples, 0.0);
    }

    EXPECT_EQ (v.voice->delayCounter, 12000);

    buffer.clear();
    v.render (buffer, 0, 3000);
    EXPECT_EQ (v.voice->elapsedSamples, 3000.0);
    EXPECT_GT (buffer.getMagnitude (0, 0, 3000), 0.0f);
}

//==============================================================================
// Every sound kind ends itself at its time limit, counted in samples from note start.
TEST (VoiceRender, TimeLimits)
{
    constexpr double rate = 8000.0;

    struct LimitCase { const char* name; int type, articulation; float velocity; double limitSamples; bool inclusive; };
    const LimitCase cases[]
    {
        { "sustained", 2, 1, 0.8f, 60.0 * rate, false },
        { "muted", 2, 2, 0.8f, 3.0 * rate, false },
        { "pick attack, electric", 2, 0, 0.5f, (0.11 * rate - 0.0) * 0.5, false },
        { "pick attack up-stroke, electric", 2, 10, 1.0f, 0.11 * rate, false },
        { "pick attack, acoustic", 3, 0, 0.5f, (0.057 * rate - 0.0) * 0.5, true },
        { "pick attack, classical", 5, 10, 1.0f, 0.057 * rate, true },
        { "strum noise", 4, 6, 1.0f, 0.3 * rate, false },
        { "strum noise, electric (silent)", 2, 6, 0.5f, 0.3 * rate * 0.5, false },
        { "partner sines", 2, 3, 0.8f, 60.0 * rate, false },
        { "strum partner", 2, 4, 0.8f, 3.0 * rate, false },
        { "release noise", 2, 5, 0.8f, rate, false },
        { "release noise, ring-out", 3, 5, 0.8f, rate, false },
        { "chord-change noise", 5, 53, 0.8f, rate, false },
        { "chord-change noise, electric", 2, 53, 0.8f, rate, false },
        { "stop noise", 3, 52, 0.8f, 0.5 * rate, false },
        { "stop noise, electric", 2, 52, 0.8f, 0.5 * rate, false },
        { "noise mode: 4 s at 120 bpm, plus 1 s", 2, 7, 0.8f, 5.0 * rate, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        StandaloneVoice v (rate);
        v.settings->guitarType = c.type;
        auto args = sustainedNote (7, 3, c.articulation);
        args.velocity = c.velocity;
        args.noteShape = 4;
        v.start (args);
        v.holdMainEnvelope();

        // Ends on the first sample whose count passes (or, inclusive, reaches) the limit.
        const int lastAlive = c.inclusive ? (int) std::ceil (c.limitSamples) : (int) std::floor (c.limitSamples) + 1;

        v.renderSamples (lastAlive);
        EXPECT_TRUE (v.voice->isVoiceActive());
        EXPECT_EQ (v.voice->elapsedSamples, (double) lastAlive);

        v.renderSamples (1);
        EXPECT_FALSE (v.voice->isVoiceActive());
        EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle);
    }
}

TEST (VoiceRender, AnUnknownKindIsSilentAndHasNoLimit)
{
    StandaloneVoice v (8000.0);
    v.start (sustainedNote (7, 3, 8));
    v.holdMainEnvelope();

    juce::AudioBuffer<float> buffer (2, 4000);
    buffer.clear();
    v.render (buffer, 0, 4000);
    EXPECT_EQ (buffer.getMagnitude (0, 4000), 0.0f);

    v.renderSamples (80000);
    EXPECT_TRUE (v.voice->isVoiceActive());
}

TEST (VoiceRender, StartOffsetShortensTheAttackWindow)
{
    // An offset longer than the window: the pick attack ends on its first sample.
    StandaloneVoice v (8000.0);
    auto args = sustainedNote (2, 0, 0);
    args.fadeTime = 0.2f;
    v.start (args);
    v.holdMainEnvelope();
    v.renderSamples (1);
    EXPECT_FALSE (v.voice->isVoiceActive());
}

TEST (VoiceRender, EndsWhenTheMainEnvelopeComesToRestAtZero)
{
    for (float restingLevel : { 0.0f, 1.0e-6f })
    {
        StandaloneVoice v;
        v.start (sustainedNote());
        auto& main = v.voice->componentEnvelopes[2];
        main.setParameters ({ 0.0f, 0.0f, 0.001f, restingLevel, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.1f });
        main.envelopeVal = 0.0f;
        main.noteOn();

        // The sample on which a copy of the envelope first rests at its level.
        MultiStageEnvelope copy;
        copy.setParameters (main.parameters);
        copy.sampleRate = main.sampleRate;
        copy.setParameters (main.parameters);
        copy.noteOn();
        int restsAt = 0;

        for (;; ++restsAt)
        {
            const float level = copy.getNextSample();
            const int stage = copy.getStageCode();

            if (stage >= 21 && stage <= 24 && level == restingLevel)
                break;
        }

        v.renderSamples (restsAt);
        EXPECT_TRUE (v.voice->isVoiceActive());
        v.renderSamples (1);
        EXPECT_EQ (v.voice->isVoiceActive(), restingLevel != 0.0f) << restingLevel;
    }
}

TEST (VoiceRender, IdleVoiceIsFreedAboutAMillisecondLater)
{
    StandaloneVoice v;
    v.start (sustainedNote());
    v.voice->componentEnvelopes[2].state = MultiStageEnvelope::idle;

    // 48 samples in a millisecond: counted up over 49 samples, across blocks, freed on the 50th.
    v.renderSamples (20);
    v.renderSamples (29);
    EXPECT_TRUE (v.voice->isVoiceActive());
    v.renderSamples (1);
    EXPECT_FALSE (v.voice->isVoiceActive());
}

TEST (VoiceRender, AutoStopStartsAnExponentialRelease)
{
    StandaloneVoice v;
    auto args = sustainedNote();
    args.autoStopTime = 0.25f;          // 12000 samples
    args.releaseTime = 0.1f;
    v.start (args);
    auto& main = v.voice->componentEnvelopes[2];

    v.renderSamples (12000);
    EXPECT_NE (main.state, MultiStageEnvelope::releaseState);
    v.renderSamples (1);
    EXPECT_EQ (main.state, MultiStageEnvelope::releaseState);

    // Restarted on every sample, the fade keeps a fraction 1/e per release time instead of
    // reaching 0 after it.
    const float level = main.envelopeVal;
    v.renderSamples (4800);
    EXPECT_TRUE (v.voice->isVoiceActive());
    EXPECT_NEAR (main.envelopeVal / level, std::exp (-1.0f), 0.01f);
}

TEST (VoiceRender, VoiceWithoutUsableRateOrTablesIsLetGo)
{
    // A voice that was never given a rate starts no note and is freed by the idle count.
    StandaloneVoice v;
    v.voice->setCurrentPlaybackSampleRate (0.0);
    v.start (sustainedNote());
    EXPECT_EQ (v.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle);

    juce::AudioBuffer<float> buffer (2, 64);
    buffer.clear();
    v.render (buffer, 0, 64);
    EXPECT_FALSE (v.voice->isVoiceActive());
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);

    // A settings voice without tables (a rate the tables cannot serve): let go at once.
    StandaloneVoice noTables;
    noTables.settings->wavetables = nullptr;
    noTables.start (sustainedNote());
    EXPECT_NE (noTables.voice->componentEnvelopes[2].state, MultiStageEnvelope::idle);
    noTables.render (buffer, 0, 1);
    EXPECT_FALSE (noTables.voice->isVoiceActive());
    EXPECT_EQ (buffer.getMagnitude (0, 64), 0.0f);
}

//==============================================================================
// Pitch factors: a unison partner follows the unison-bend engine, vibrato reaches single
// notes only.
TEST (VoiceRender, PitchProduct)
{
    struct PitchCase { bool unison; int shape; double bend, vibrato, u1, u2, u3; };
    const PitchCase cases[]
    {
        { false, 1, 1.5, 1.25, 1.0, 1.0, 1.0 },
        { false, 4, 1.5, 1.0, 1.0, 1.0, 1.0 },
        { true, 1, 1.0, 1.0, 1.1, 1.2, 0.9 },
    };

    for (const auto& c : cases)
    {
        StandaloneVoice v;
        auto& s = *v.settings;
        s.pitchBendRatio = 1.5;
        s.vibratoRatio = 1.25;
        s.unisonBendRatio = 1.1;
        s.unisonWheelRatio = 1.2;
        s.unisonVibratoRatio = 0.9;
        s.slideRatio = 1.01;
        s.driftRatio = 0.99;
        s.downTuningRatio = 0.95;
        s.fineTuningRatio = 1.001;

        auto args = sustainedNote();
        args.isUnisonPartner = c.unison;
        args.noteShape = c.shape;
        v.start (args);
        v.renderSamples (1);

        const auto& voice = *v.voice;
        const double pitch = voice.humanizePitchRatio * voice.glideRatio * 0.95 * 1.001 * c.bend * c.vibrato
                           * c.u1 * c.u2 * c.u3 * 1.01 * 0.99;
        EXPECT_DOUBLE_EQ (voice.partialPhase[1], voice.noteRatio * pitch) << c.unison << "/" << c.shape;
        EXPECT_DOUBLE_EQ (voice.partialPhase[3], 3.0 * voice.noteRatio * pitch);
        EXPECT_DOUBLE_EQ (voice.upperTablePhase[voice.wavetableIndex], voice.wavetableRatio * pitch);
    }
}

TEST (VoiceRender, GlidesStartSharpAndSettle)
{
    struct GlideCase { int articulation, string, shape, offset; float shortFactor; double shortSeconds; float longFactor; bool longUsesShortDepth; };
    const GlideCase cases[]
    {
        { 1, 5, 1, 0, 5.0f, 0.3, 20.0f, false },
        { 1, 2, 1, 0, 5.0f, 0.3, 0.0f, false },
        { 1, 5, 4, 0, 5.0f, 0.3, 10.0f, false },
        { 1, 5, 4, 7, 5.0f, 0.3, 7.0f, false },
        { 1, 5, 4, 12, 5.0f, 0.3, 4.0f, false },
        { 1, 5, 4, 5, 5.0f, 0.3, 0.0f, false },
        { 2, 5, 1, 7, 25.0f, 0.2, 25.0f, true },
        { 2, 5, 4, 0, 25.0f, 0.2, 25.0f, true },
        { 2, 5, 4, 7, 25.0f, 0.2, 17.0f, false },
        { 2, 5, 4, 12, 25.0f, 0.2, 9.0f, false },
        { 2, 5, 4, 3, 25.0f, 0.2, 0.0f, false },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (std::to_string (c.articulation) + "/" + std::to_string (c.string) + "/" + std::to_string (c.shape) + "/" + std::to_string (c.offset));
        StandaloneVoice v;
        auto args = sustainedNote (c.string, 18, c.articulation);   // 18 >= the offsets: stays on the string
        args.noteShape = c.shape;
        args.noteOffset = c.offset;
        v.start (args);
        v.renderSamples (1);

        const auto& voice = *v.voice;
        const float g = 1.0f - 18.0f / 24.0f;
        const float c0 = voice.humanizeStep + 5.0f;
        const float shortCents = 0.8f * c.shortFactor * g + c0;
        const float longCents = c.longFactor == 0.0f ? 0.0f : (c.longUsesShortDepth ? shortCents : 0.8f * c.longFactor * g + c0);

        EXPECT_NEAR (voice.glideRatio, std::pow (2.0, longCents / 1200.0) * std::pow (2.0, shortCents / 1200.0), 1.0e-12);
        EXPECT_EQ (v.settings->lastGlideRatio, voice.glideRatio);
        EXPECT_EQ (v.settings->lastPitchRatio, voice.humanizePitchRatio);

        if (c.longFactor == 0.0f)
        {
            // Only the short glide: on pitch once it has run.
            v.renderSamples ((int) (c.shortSeconds * 48000.0));
            EXPECT_EQ (v.voice->glideRatio, 1.0);
        }
    }
}

// The per-sample glide follows the direct formula to far below float precision over the
// longest glide, and starts again from it when the counter jumps or the glide changes.
TEST (VoiceRender, GlideRampMatchesTheDirectGlide)
{
    constexpr double rate = 48000.0;

    for (float cents : { 5.0f, 37.5f, 75.0f })
    {
        taliq::GlideRamp ramp;
        double worst = 0.0;

        for (int c = 0; c < (int) (3.0 * rate) + 10; ++c)
        {
            const double expected = taliq::glideFactor ((float) c, rate, 3.0, cents);
            worst = std::max (worst, std::abs (ramp.factorAt ((float) c, rate, 3.0, cents) / expected - 1.0));
        }

        EXPECT_LT (worst, 1.0e-10) << cents;
        EXPECT_EQ (ramp.factorAt (3.0f * (float) rate, rate, 3.0, cents), 1.0);
    }

    taliq::GlideRamp ramp;
    ramp.factorAt (0.0f, rate, 1.0, 20.0f);
    ramp.factorAt (1.0f, rate, 1.0, 20.0f);
    EXPECT_EQ (ramp.factorAt (100.0f, rate, 1.0, 20.0f), taliq::glideFactor (100.0f, rate, 1.0, 20.0f));
    EXPECT_EQ (ramp.factorAt (101.0f, rate, 0.2, 20.0f), taliq::glideFactor (101.0f, rate, 0.2, 20.0f));
    EXPECT_EQ (ramp.factorAt (102.0f, rate, 0.2, 10.0f), taliq::glideFactor (102.0f, rate, 0.2, 10.0f));
}

// Runs of glide factors match one factorAt call per sample bit for bit, with the count of the
// samples still gliding: a run from the start, one that crosses the end of the glide, one after
// it, one that starts part-way with a fresh ramp, and no glide at all.
TEST (VoiceRender, GlideRampRunsMatchSampleBySample)
{
    constexpr double rate = 48000.0;
    struct RunCase { const char* name; float from; double seconds; float cents; int count; int gliding; };
    const RunCase cases[] {
        { "from the start", 0.0f, 0.2, 25.0f, 128, 128 },
        { "across the end", 9550.0f, 0.2, 25.0f, 128, 50 },
        { "after the end", 9600.0f, 0.2, 25.0f, 64, 0 },
        { "part-way", 777.0f, 3.0, 10.0f, 7, 7 },
        { "without a glide", 0.0f, 3.0, 0.0f, 16, 0 },
    };

    for (const auto& c : cases)
    {
        taliq::GlideRamp single, runs;
        std::vector<double> factors ((size_t) c.count + 1, -1.0);

        // Two runs back to back, as consecutive blocks give them.
        for (int half = 0; half < 2; ++half)
        {
            const float from = c.from + (float) (half * c.count);
            EXPECT_EQ (runs.factorsFrom (from, rate, c.seconds, c.cents, factors.data(), c.count), half == 0 ? c.gliding : 0) << c.name;
            EXPECT_EQ (factors[(size_t) c.count], -1.0) << c.name;

            for (int n = 0; n < c.count; ++n)
                ASSERT_EQ (factors[(size_t) n], single.factorAt (from + (float) n, rate, c.seconds, c.cents)) << c.name << ", sample " << n;

            if (c.gliding == c.count)
                break;
        }
    }
}

TEST (VoiceRender, ShapingIsRefreshedAtTheQualityPeriod)
{
    for (int quality : { 10, 60 })
    {
        StandaloneVoice v;
        v.settings->soundQuality = quality;
        v.start (sustainedNote());
        v.renderSamples (1);
        const float first = v.voice->partialEnvLevel[1];

        v.renderSamples (200);
        EXPECT_EQ (v.voice->partialEnvLevel[1] == first, quality == 10) << quality;

        // At quality 25 and below the period is 251 samples.
        v.renderSamples (51);
        EXPECT_NE (v.voice->partialEnvLevel[1], first) << quality;
    }
}

TEST (VoiceRender, StringEntersAfterTheAttackWindow)
{
    // Before 50 ms (scaled by velocity) the tonal sound is held back; the partials already run.
    StandaloneVoice v;
    auto args = sustainedNote();
    args.velocity = 0.5f;
    v.start (args);

    juce::AudioBuffer<float> buffer (2, 1300);
    buffer.clear();
    v.render (buffer, 0, 1300);

    EXPECT_EQ (buffer.getMagnitude (0, 0, 1200), 0.0f);    // L(0.05) = 2400 x 0.5
    EXPECT_GT (buffer.getMagnitude (0, 1200, 100), 0.0f);
    EXPECT_LT (v.voice->partialEnvelopes[1].envelopeVal, 1.0f);
}
} // namespace

namespace
{
// A tonal note renders in runs of samples whose stages (the string's entry after the attack
// window, the classical buzz, the brightness filters that follow their envelopes, the time limit)
// start and stop inside a run. Split into blocks of any size, or rendered sample by sample on the
// path a note takes once its automatic stop falls inside the block, it must come out the same.
TEST (VoiceRender, TonalNotesRenderTheSameInAnyBlocksAndSampleBySample)
{
    // Hard notes open the pick-brightness filter, which follows its envelope sample by sample for
    // its first 1.4 s (1 s classical) and holds still after.
    struct TonalCase { const char* name; int type, string, fret, articulation; float velocity; double rate; int length; bool untilTimeLimit; };
    const TonalCase cases[]
    {
        { "electric, sustained, hard", 2, 5, 3, 1, 0.85f, 12000.0, 20000, false },
        { "electric, sustained, soft", 2, 2, 7, 1, 0.5f, 12000.0, 20000, false },
        { "electric, muted", 2, 6, 2, 2, 0.85f, 12000.0, 20000, false },
        { "acoustic finger, sustained", 3, 4, 0, 1, 0.95f, 12000.0, 20000, false },
        { "acoustic pick, muted", 4, 3, 5, 2, 0.9f, 12000.0, 20000, false },
        { "classical, open low string buzzing from 0.16 s", 5, 6, 0, 1, 1.0f, 12000.0, 20000, false },
        { "classical, muted, held to its 3 s limit", 5, 5, 1, 2, 0.9f, 8000.0, 24100, true },
    };

    static constexpr int irregularBlocks[] { 1, 3, 128, 7, 61, 200, 129, 2, 512 };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);

        auto render = [&c] (int mode)
        {
            const int length = c.length;
            StandaloneVoice v (c.rate);
            v.settings->guitarType = c.type;
            auto args = sustainedNote (c.string, c.fret, c.articulation);
            args.velocity = c.velocity;
            v.start (args);

            if (c.untilTimeLimit)
                v.holdMainEnvelope();

            juce::AudioBuffer<float> buffer (2, length);
            buffer.clear();

            if (mode == 0)
            {
                for (int done = 0; done < length; done += 512)
                    v.render (buffer, done, juce::jmin (512, length - done));
            }
            else if (mode == 1)
            {
                size_t b = 0;

                for (int done = 0; done < length; ++b)
                {
                    const int n = juce::jmin (irregularBlocks[b % std::size (irregularBlocks)], length - done);
                    v.render (buffer, done, n);
                    done += n;
                }
            }
            else
            {
                // The stop falls after the last sample, so every sample takes the per-sample path.
                v.voice->autoStopSamples = length;
                v.render (buffer, 0, length);
            }

            return std::make_pair (std::vector<float> (buffer.getReadPointer (0), buffer.getReadPointer (0) + length),
                                   v.voice->isVoiceActive());
        };

        const auto runs = render (0);
        EXPECT_GT (*std::max_element (runs.first.begin(), runs.first.end()), 1.0e-3f);

        EXPECT_EQ (runs.second, ! c.untilTimeLimit);

        for (int mode : { 1, 2 })
        {
            const auto other = render (mode);
            EXPECT_EQ (other.second, runs.second) << "mode " << mode;

            const auto mismatch = std::mismatch (runs.first.begin(), runs.first.end(), other.first.begin());
            EXPECT_EQ (mismatch.first, runs.first.end()) << "mode " << mode << ": first difference at sample "
                                                         << (mismatch.first - runs.first.begin());
        }
    }
}
} // namespace

// A sine partial is left out of the sum only while it adds exactly 0 for good: its envelope at
// rest at 0 (idle, or sustaining 0), its held shaping 0, and the shape of level 0 itself 0 with a
// finite level and gain. Anything else must keep it.
TEST (VoiceRender, OnlyPartialsSilentForGoodAreLeftOut)
{
    struct SilenceCase
    {
        const char* name;
        int state;
        float sustain, held, divisor;
        int power;
        float gain;
        bool silent;
    };

    const float inf = std::numeric_limits<float>::infinity();
    const SilenceCase cases[] {
        { "sustaining 0", MultiStageEnvelope::sustainState, 0.0f, 0.0f, 60.0f, 8, 1.0f, true },
        { "idle", MultiStageEnvelope::idle, 0.5f, 0.0f, 60.0f, 8, 1.0f, true },
        { "gain 0", MultiStageEnvelope::sustainState, 0.0f, 0.0f, 60.0f, 8, 0.0f, true },
        { "sustaining above 0", MultiStageEnvelope::sustainState, 0.2f, 0.0f, 60.0f, 8, 1.0f, false },
        { "still decaying", MultiStageEnvelope::decay2State, 0.0f, 0.0f, 60.0f, 8, 1.0f, false },
        { "a level reached on the way", MultiStageEnvelope::level2Reached, 0.0f, 0.0f, 60.0f, 8, 1.0f, false },
        { "shaping held above 0", MultiStageEnvelope::sustainState, 0.0f, 0.25f, 60.0f, 8, 1.0f, false },
        { "power 0 shapes 0 to 1", MultiStageEnvelope::sustainState, 0.0f, 0.0f, 60.0f, 0, 1.0f, false },
        { "divisor 0 shapes 0 to NaN", MultiStageEnvelope::sustainState, 0.0f, 0.0f, 0.0f, 8, 1.0f, false },
        { "infinite gain", MultiStageEnvelope::sustainState, 0.0f, 0.0f, 60.0f, 8, inf, false },
    };

    for (const auto& c : cases)
    {
        StandaloneVoice v;
        v.start (sustainedNote());
        auto& voice = *v.voice;
        constexpr int k = 3;
        voice.partialEnvelopes[k].state = c.state;
        voice.partialEnvelopes[k].parameters.sustain = c.sustain;
        voice.partialShapedLevel[k] = c.held;
        voice.partialDivisor[k] = c.divisor;
        voice.partialPower[k] = c.power;
        voice.partialLevel[k] = 0.5f;
        v.settings->partialGains[k] = c.gain;

        EXPECT_EQ (voice.partialIsSilentForGood (k), c.silent) << c.name;
    }
}
